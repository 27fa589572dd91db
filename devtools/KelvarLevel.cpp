/*
 * Runs a small test level in which objects can be picked with the mouse and opened in a tweak bar.
 * Loading builds the camera and a list of test objects; each update keeps that camera active,
 * draws a box round the selected object and reacts to the pick button and Tab. selected is an
 * index into testObjects, with -1 for none, and links picking, highlighting and the tweak bar.
 */
#include "devtools/KelvarLevel.h"

#include "devtools/TweakBar.h"
#include "frontend/GuiManager.h"
#include "gameplay/cameras/CameraPanLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/LevelVariable.h"
#include "platform/tweakbar/TweakBarLibrary.h"

#include <cstdio>

using Vo::GraphicsManager_;

namespace
{

// Larger than any squared miss an object in view can have.
constexpr float NoMissYet = 283490.0f;

// Called on load, on transition in and on unload, so no radial effect or capture mix carries over
// between levels.
void ResetTint()
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
    {
        graphics->ClearRadialEffect();
        graphics->frameCaptureMix = 0.0f;
    }
}

// Passes null through, so callers can hand over the result of a failed lookup and test only the
// camera.
Camera* CameraOf(Hx::GameObject* object)
{
    return object ? static_cast<Camera*>(object->GetComponent(Camera::ComponentId)) : nullptr;
}

} // namespace

void KelvarLevel::VLoad()
{
    Vo::EditorModeVariable.Set("1");
    // The index has to go together with the list it points into, which is emptied below.
    selected = -1;
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    // The old handles refer to objects that have just been destroyed.
    camera = Hx::GameObjectHandle();
    testObjects.clear();

    if (Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("kelvar_camera") : nullptr)
    {
        camera = object->GetHandle();
        object->Initialize(0);
        if (auto* pan = static_cast<CameraPanLogic*>(object->GetComponent(CameraPanLogic::ComponentId)))
            pan->StartPan();
        if (Camera* own = CameraOf(object))
            own->Activate();
    }
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->frameCaptureFlag = true;
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->SetActiveState(2);
    // Tweak bars draw only in the editor's GUI mode: without it Tab would open a bar nobody sees.
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
        layers->LoadLayerFile("Levels/kelvarlevel.xml");
    for (const char* name : {"kip", "crow", "salamander"})
        AddTestObject(name);
    ResetTint();
    TwDeleteAllBars();
}

int KelvarLevel::VTransitionIn(float)
{
    ResetTint();
    return 1;
}

void KelvarLevel::VUnload()
{
    ResetTint();
}

// An object that can't be created adds no entry, so the ones after it move down by one index.
void KelvarLevel::AddTestObject(const char* blueprintName)
{
    if (Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(blueprintName) : nullptr)
    {
        testObjects.push_back(object->GetHandle());
        object->Initialize(0);
    }
}

void KelvarLevel::VOnUpdate(float)
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // Takes the view back whenever another object has become the active camera.
    if (graphics && !(graphics->GetCameraObject() == camera))
        if (Camera* own = CameraOf(camera.getNonConst()))
            own->Activate();
    // The camera and the highlight work without the dev keys; picking and the tweak bar need them.
    if (selected >= 0 && selected < static_cast<int>(testObjects.size()))
    {
        DebugSetShapeColor(Hx::Vec3(0.6f, 1.0f, 0.6f));
        if (Hx::IDebugDraw* drawer = Hx::IDebugDraw::GetCurrent())
            drawer->VDrawSelectBox(testObjects[selected]);
    }
    if (!Hx::Input_::GetDevKeysEnabled())
        return;
    if (Hx::Input_::GetKeyStateTriggered(Hx::mouse_BUTTON2))
        PickObjectUnderCursor();
    // Comes after picking, so a click and Tab in the same frame open the bar for the new object.
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_TAB))
        OpenTweakBar();
}

// Builds a world ray through the cursor from the camera in use and selects the object nearest to
// it.
void KelvarLevel::PickObjectUnderCursor()
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    Hx::GameObject* viewer = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    Camera* lens = CameraOf(viewer);
    const Hx::Window_* window = Hx::Window_::GetInstance();
    // A non-null lens implies that graphics and viewer exist, so they need no test of their own.
    // The sizes are divisors below.
    if (!lens || !window || graphics->backBufferSize[0] <= 0.0f || graphics->backBufferSize[1] <= 0.0f)
        return;
    const Hx::Mtx44 unproject = lens->projection.Inverse();
    const Hx::Vec2 cursor = window->GetCursorPosition();
    // Maps the back buffer to -1..1 with y pointing up: in 1280 by 720, the cursor at (320, 180)
    // gives (-0.5, 0.5).
    const float a = cursor.x / graphics->backBufferSize[0] * 2.0f - 1.0f;
    const float b = 1.0f - cursor.y / graphics->backBufferSize[1] * 2.0f;
    // Any depth on the line through the pixel would do, as the direction is normalized afterwards.
    const Hx::Vec4 point = unproject * Hx::Vec4(a, b, 0.9f, 1.0f);
    if (point.w == 0.0f)
        return;
    const Hx::Vec3 local(point.x / point.w, point.y / point.w, point.z / point.w);
    const Hx::Vec3 from = viewer->GetTransform().GetPos();
    Hx::Vec3 direction = viewer->GetTransform().GetWorld().MultVec(local) - from;
    direction.NormalizeThis();
    // Passing the present selection as skipped makes repeated clicks move on to another object. If
    // no other object qualifies, the result is -1 and the selection is cleared.
    selected = NearestToRay(testObjects, selected, from, direction);
    const Hx::GameObject* picked = selected >= 0 ? testObjects[selected].get() : nullptr;
    Debug::Verbose("[kelvar] picked %s", picked ? picked->GetBlueprintName().c_str() : "nothing");
}

// Expects a unit direction. Scales each offset to length 1 along the ray and compares the sideways
// rest, so the angle counts and not the distance: 2 aside at 10 ahead scores 0.04, 3 aside at 30
// ahead scores 0.01 and wins.
int KelvarLevel::NearestToRay(const std::vector<Hx::GameObjectHandle>& objects, int skipped,
                              const Hx::Vec3& from, const Hx::Vec3& direction)
{
    int nearest = -1;
    float best = NoMissYet;
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
    {
        Hx::GameObject* object = objects[i].getNonConst();
        if (!object || i == skipped)
            continue;
        const Hx::Vec3 d = object->GetTransform().GetPos() - from;
        const float z = d.Dot(direction);
        // A negative value means the object is behind the camera.
        if (z < 0.0f)
            continue;
        const Hx::Vec3 miss = direction - d / z;
        const float m = miss.Dot(miss);
        // The strict test keeps the lower index on a tie.
        if (m < best)
        {
            nearest = i;
            best = m;
        }
    }
    return nearest;
}

// Closes the open bars first, so Tab with nothing selected just clears the screen of them.
void KelvarLevel::OpenTweakBar()
{
    TwDeleteAllBars();
    // The object may have gone since it was picked, so both the index and the handle are checked.
    Hx::GameObject* object = selected >= 0 && selected < static_cast<int>(testObjects.size())
                                 ? testObjects[selected].getNonConst()
                                 : nullptr;
    if (!object)
        return;
    Vo::TweakBar bar(object);
    char definition[256];
    // The bar is addressed by its name, so it must exist before this definition is sent.
    std::snprintf(definition, sizeof definition, "'%s' position='%d %d'", bar.GetName(), 0, 300);
    TwDefine(definition);
    bar.RefreshContained();
}
