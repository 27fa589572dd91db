#pragma once
#include "frontend/MenuManager_.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/frontend/MenuFactory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

// The menu manager on the game's menu blueprints, without a device: the renderer only lends
// its window size. Frames run the input system, the menu manager and the factory's deletions
// with a chosen frame time; input comes from a recording of per-frame states, or from the
// device calls of the input system for the mouse.
class MenuWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        core = Hx::Core::Create();
        input.VInitialize();
        SetUpMenuFactory(factory);
        factory.AddBlueprint("Objects/menus.xml");
        SetWindow(1280, 720);
        menus.VInitialize();
    }
    void TearDown() override
    {
        Hx::Input_::SetReplay(nullptr);
        menus.ClearAllMenus();
        factory.DestroyAllGameObjects();
        factory.VShutdown();
        Hx::Core::Destroy();
        std::filesystem::current_path(previous);
    }

    void SetWindow(float width, float height)
    {
        graphics.backBufferSize[0] = width;
        graphics.backBufferSize[1] = height;
    }

    // Frame n of the text is the input of the n-th Frame() after this call.
    void Replay(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(recording.Parse(text, "menu input", error)) << error;
        Hx::Input_::SetReplay(&recording);
    }

    void Frame(float dt = 0.04f)
    {
        input.VUpdate(dt);
        menus.VUpdate(dt);
        factory.VUpdate(dt);
    }

    static MenuButton* Button(Hx::GameObject* object) { return MenuButton::Of(object); }
    MenuPage& Top() { return *menus.GetTopPage(); }
    // The index of the top page's focus among its items, -1 for none.
    int FocusIndex()
    {
        const MenuPage& page = Top();
        for (size_t i = 0; i < page.items.size(); ++i)
            if (page.focus == page.items[i] && page.focus.get())
                return static_cast<int>(i);
        return -1;
    }
    Hx::GameObject* Item(int index) { return Top().items.at(static_cast<size_t>(index)).getNonConst(); }

    std::filesystem::path previous;
    Hx::Core* core = nullptr;
    Hx::Input_ input;
    Hx::Factory_ factory;
    Vo::GraphicsManager_ graphics;
    MenuManager_ menus;
    Hx::InputRecording recording;
};
