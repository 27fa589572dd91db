#pragma once
#include "devtools/AtbManager.h"
#include "frontend/GuiManager.h"
#include "game/RegisterComponentTypes.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "platform/tweakbar/TweakBarLibrary.h"
#include "tests/hexmoor/TempFolder.h"

#include <string>

// The tweak bars as the game starts them (without a device), on a 1280x720 window, with the
// game's component types and blueprints of the test's own. The factory goes first, while the
// bars still exist.
struct BarWorld
{
    BarWorld()
    {
        window.SetClientSize(1280, 720);
        RegisterComponentTypes(factory);
        factory.VInitialize();
        gui.VInitialize();
        bars.VInitialize();
    }
    ~BarWorld()
    {
        factory.VShutdown();
        bars.VShutdown();
    }

    void AddBlueprints(const std::string& text)
    {
        folder.Write("config/core_config.ini", "[Factory]\nObjectInFormat=xml\n");
        folder.Write("Objects/bars.xml", text);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.AddBlueprint("Objects/bars.xml");
    }

    // A left click at (x, y) on the bars, a frame for each step.
    static void Click(int x, int y)
    {
        TwMouseMotion(x, y);
        TwDraw();
        TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT);
        TwDraw();
        TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT);
        TwDraw();
    }

    TempFolder folder;
    Debug::GlobalLogger logger;
    Hx::Window_ window{"BarWorld"};
    Vo::GuiManager gui;
    Vo::AtbManager bars;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
};
