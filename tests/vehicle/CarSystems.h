/*
 * Brings up a working set of game systems in one constructor call, on a core and a Lua state that
 * the caller provides. The scripting state is prepared first, then the systems are added to the
 * core, then the factory gets its component types and blueprints, and only then are the systems
 * configured and initialised together. The pointers left in the struct are shortcuts to systems
 * handed to the core; the struct releases nothing itself, so it may go out of scope while they are
 * in use.
 */
#pragma once
#include "game/RegisterComponentTypes.h"
#include "graphics/animation/AnimationManager_.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/Transformer_.h"
#include "levels/ReplayManager_.h"
#include "physics/PhysicsManager_.h"
#include "scripting/LuaState.h"
#include "scripting/bindings/HxComponentsPackage.h"

// The systems a car needs, in the game's order, with the game's component types and
// blueprints, configured and initialised: what the car's tests and benchmarks drive.
struct CarSystems
{
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    Vo::PhysicsManager_* physics = nullptr;

    // The address of lua is handed on as the shared instance, so the caller has to keep lua alive
    // for as long as scripts may run.
    CarSystems(Hx::Core& core, Hx::LuaState& lua)
    {
        lua.initialize();
        Hx::LuaState::SetInstance(&lua);
        // Opened before the init script runs, so that the script can already use these bindings.
        tolua_HxComponents_open(lua.GetState());
        lua.executeInitScript();
        core.AddSystem(Hx::Message_System::GetInstance(), false);
        core.AddSystem(new Hx::LevelLayerManager, true);
        core.AddSystem(new Hx::Input_, true);
        factory = new Hx::Factory_;
        core.AddSystem(factory, true);
        states = new Hx::GameStateManager_;
        core.AddSystem(states, true);
        physics = new Vo::PhysicsManager_;
        core.AddSystem(physics, true);
        core.AddSystem(new Vo::ReplayManager_, true);
        core.AddSystem(new Hx::ComponentManager_, true);
        core.AddSystem(new Hx::Transformer_, true);
        core.AddSystem(new Hx::AnimationManager_, true);
        core.AddSystem(new Hx::ResourceManager_, true);
        RegisterComponentTypes(*factory);
        factory->LoadBlueprintManifest("Objects/objects.manifest");
        // Follows the loading of the manifest, so that the lookup map covers the blueprints just
        // added.
        factory->RebuildFastBlueprintLookupMap();
        Hx::ConfigFile config("core_config");
        core.ConfigureSystems(config);
        core.InitializeSystems();
    }
};
