#pragma once
#include "game/RegisterComponentTypes.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/Transformer_.h"
#include "scripting/LuaComponentManager.h"
#include "scripting/LuaState.h"
#include "scripting/bindings/HxComponentsPackage.h"

// The core as start-up builds it with the systems that objects, levels and Lua logic need, the
// game's component types and its blueprints; systems added after it run after these.
struct ObjectSystems
{
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;

    ObjectSystems(Hx::Core& core, Hx::LuaState& lua)
    {
        lua.initialize();
        Hx::LuaState::SetInstance(&lua);
        tolua_HxComponents_open(lua.GetState());
        lua.executeInitScript();
        core.AddSystem(Hx::Message_System::GetInstance(), false);
        core.AddSystem(new Hx::LevelLayerManager, true);
        core.AddSystem(new Hx::LuaComponentManager, true);
        factory = new Hx::Factory_;
        core.AddSystem(factory, true);
        states = new Hx::GameStateManager_;
        core.AddSystem(states, true);
        core.AddSystem(new Hx::ComponentManager_, true);
        core.AddSystem(new Hx::Transformer_, true);
        RegisterComponentTypes(*factory);
        factory->LoadBlueprintManifest("Objects/objects.manifest");
        factory->RebuildFastBlueprintLookupMap();
    }
};
