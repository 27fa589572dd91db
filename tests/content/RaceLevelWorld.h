#pragma once
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "physics/BodyRigid.h"
#include "scripting/LuaState.h"
#include "tests/content/RaceLevelFile.h"
#include "tests/hexmoor/FixedStepDrive.h"
#include "tests/vehicle/CarSystems.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// The game's systems (the car's and the triggers') with a race level file entered through
// RaceLevelFile, run at a fixed step with the keyboard's control scheme: what
// `tarvic --fixed-step --input FILE` does on that level.
class RaceLevelWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        const CarSystems systems(*core, lua);
        factory = systems.factory;
        states = systems.states;
        physics = systems.physics;
        // The trigger zones of the levels (the tutorial's prompts) run after the car's systems.
        core->AddSystem(new Vo::TriggerManager, true);
        drive.emplace(*core);
        ASSERT_TRUE(Hx::LuaState::executeFile("ControlScheme_TriggerPedals_RollMode.lua"));
    }

    void TearDown() override
    {
        drive.reset();
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    // Enters the level file (a path under the data tree) and runs until it stands.
    void Enter(const std::string& layerFile)
    {
        level = new RaceLevelFile(layerFile);
        states->RegisterLevel(level, "RaceLevelFile");
        states->ChangeLevelTo("RaceLevelFile");
        for (int frame = 0; frame < 5 && states->GetState() != Hx::GameStateManager_::StateRunning; ++frame)
            drive->Run(1);
    }

    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    Hx::Core* core = nullptr;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    Vo::PhysicsManager_* physics = nullptr;
    RaceLevelFile* level = nullptr;
    std::optional<FixedStepDrive> drive;
};
