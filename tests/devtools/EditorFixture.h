/*
 * Puts a window, graphics, GUI, tweak bars and level editor on top of the systems of
 * CarLogicFixture, and gives tests helpers to place objects and play recorded input. SetUp builds
 * these in order of need and switches the editor on through the "EditorMode" variable; TearDown
 * undoes the static state and takes the parts down around the base fixture. Most helpers work
 * through the editor's cursor, so they can be used only after SetUp has fetched it.
 */
#pragma once
#include "devtools/AtbManager.h"
#include "devtools/EditorLogic.h"
#include "devtools/LevelEditor.h"
#include "frontend/GuiManager.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Window_.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <memory>
#include <string>

// The game's systems with the tweak bars and the level editor in edit mode in an 800 x 600 window: the
// editor's camera 20 south of the origin looks north (+Y) with Z up, and input comes from recordings whose
// lines carry the pointer, one editor frame per recorded frame.
class EditorFixture : public CarLogicFixture
{
protected:
    // A derived fixture has to call this before placing anything. If an assertion fails here,
    // gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        window = std::make_unique<Hx::Window_>("EditorTest");
        window->SetClientSize(800, 600);
        graphics = std::make_unique<Vo::GraphicsManager_>();
        gui = std::make_unique<Vo::GuiManager>();
        gui->VInitialize();
        bars = std::make_unique<Vo::AtbManager>();
        bars->VInitialize();
        Hx::Input_::SetDevKeysEnabled(true);
        editor = std::make_unique<Vo::LevelEditor>();
        editor->VInitialize();
        // The editor learns of the mode from this variable, so one update of zero length follows
        // before the cursor is fetched, and no time passes in it.
        Hx::NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0")->SetText("1");
        editor->VUpdate(0.0f);
        logic = Vo::LevelEditor::GetViewerCursor();
        ASSERT_NE(logic, nullptr);
        Hx::GameObject* viewer = logic->GetCameraObject().getNonConst();
        ASSERT_NE(viewer, nullptr);
        // The world matrix is computed after position and orientation are set, and the view after
        // that, so the chosen camera starts from the new place.
        viewer->GetTransform().SetPos(Hx::Vec3(0.0f, -20.0f, 0.0f));
        viewer->GetTransform().SetOrient(LookingNorth());
        viewer->GetTransform().ComputeWorldMatrix();
        auto* camera = static_cast<Camera*>(viewer->GetComponent(Camera::ComponentId));
        // The aspect ratio repeats the 800 x 600 client size set above; change both together, or
        // pointer positions and the view no longer match.
        camera->SetProjection(60.0f, 800.0f / 600.0f);
        camera->ComputeView();
        graphics->ChooseCamera(0.0f);
    }

    void TearDown() override
    {
        // The input system was given a pointer to this fixture's recording, which dies with the
        // fixture.
        Hx::Input_::SetReplay(nullptr);
        Hx::NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0")->SetText("0");
        // The editor goes before the base systems. The bars stay until those are down, then the
        // rest goes in reverse order of creation.
        editor.reset();
        CarLogicFixture::TearDown();
        bars->VShutdown();
        bars.reset();
        gui.reset();
        graphics.reset();
        window.reset();
    }

    static Hx::Mtx33 LookingNorth()
    {
        // The third vector is the cross product of the first two, (1, 0, 0) x (0, 0, 1) = (0, -1,
        // 0), so this is a rotation without mirroring. It points south, opposite to the view.
        return Hx::Mtx33(Hx::Vec3(1.0f, 0.0f, 0.0f), Hx::Vec3(0.0f, 0.0f, 1.0f), Hx::Vec3(0.0f, -1.0f, 0.0f));
    }

    // An initialised object of the blueprint there, in the cursor's pick list.
    Hx::GameObject* Place(const char* blueprint, const Hx::Vec3& at)
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and null returned for the caller to check.
        EXPECT_NE(object, nullptr) << blueprint;
        if (!object)
            return nullptr;
        // Set before Initialize, so that components start with the object already in its place.
        object->GetTransform().SetPos(at);
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        logic->AddToPickList(object->GetHandle());
        return object;
    }

    // Plays the recording from its first frame for that many frames: the input system, then the
    // editor cursor, as the main loop orders them.
    void Play(const std::string& text, int frames)
    {
        std::string error;
        // A failed parse leaves only this function; the calling test goes on.
        ASSERT_TRUE(recording.Parse(text, "editor", error)) << error;
        Hx::Input_::SetReplay(&recording);
        for (int frame = 0; frame < frames; ++frame)
        {
            // Input comes first so that the cursor sees the keys of the same frame. Neither the
            // editor nor the factory is updated here; a test that needs them calls them itself.
            Hx::Input_::GetInstance()->VUpdate(1.0f / 60.0f);
            logic->VUpdate(1.0f / 60.0f);
        }
    }

    static Hx::Vec3 PositionOf(const Hx::GameObject* object)
    {
        // The cast is there because handles give const objects while GetTransform needs a
        // non-const one; the position is only read.
        return const_cast<Hx::GameObject*>(object)->GetTransform().GetPos();
    }

    std::unique_ptr<Hx::Window_> window;
    std::unique_ptr<Vo::GraphicsManager_> graphics;
    std::unique_ptr<Vo::GuiManager> gui;
    std::unique_ptr<Vo::AtbManager> bars;
    std::unique_ptr<Vo::LevelEditor> editor;
    // Borrowed from the editor and not deleted here; not to be used once TearDown has reset the
    // editor.
    EditorLogic* logic = nullptr;
    Hx::InputRecording recording;
};

#ifndef EXPECT_VEC3_NEAR
// Both vectors are copied first, so each argument is evaluated once. The loop makes the macro a
// single statement, usable as the body of an unbraced "for", and all three components are reported
// even if the first differs.
#define EXPECT_VEC3_NEAR(expected, actual, tolerance)                                                        \
    do                                                                                                       \
    {                                                                                                        \
        const Hx::Vec3 e_ = (expected), a_ = (actual);                                                       \
        EXPECT_NEAR(e_.x, a_.x, tolerance);                                                                  \
        EXPECT_NEAR(e_.y, a_.y, tolerance);                                                                  \
        EXPECT_NEAR(e_.z, a_.z, tolerance);                                                                  \
    } while (0)
#endif
