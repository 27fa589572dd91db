#pragma once
#include "frontend/LocalScores.h"
#include "frontend/MenuManager_.h"
#include "game/RegisterLevelTypes.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/BaseLevel.h"
#include "scripting/LuaState.h"
#include "tests/hexmoor/FixedStepDrive.h"
#include "tests/vehicle/CarSystems.h"
#include "vehicle/CarLogic.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// The game's systems and level classes with the test level set "Race Test"
// (tests/data/LevelSets/race_test.xml) as the catalogue, run as `tarvic --fixed-step --input`
// runs, with the stand-ins of the menus and the score tables the race calls.
class RaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        logger.SetVerbose(true);
        const CarSystems systems(*core, lua);
        factory = systems.factory;
        states = systems.states;
        RegisterLevelTypes(*states);
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/race_test.xml");
        ASSERT_TRUE(levels.SetCurrentLevelSet("Race Test"));
        drive.emplace(*core);
    }

    void TearDown() override
    {
        StopLog();
        drive.reset();
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    // Starts level n of the set through the catalogue, replaying the recording from the
    // first frame of the load.
    void StartLevel(int n, const std::string& recording)
    {
        ASSERT_TRUE(levels.SetCurrentLevelNumber(n));
        ASSERT_TRUE(levels.StartCurrentLevel());
        ASSERT_TRUE(drive->LoadFile(std::string(TARVIC_SOURCE_DIR) + "/tests/levels/drives/" + recording));
    }

    Vo::BaseLevel* Race() const { return dynamic_cast<Vo::BaseLevel*>(states->GetCurrentLevel()); }
    int RaceState() const { return Race() ? Race()->GetRaceState() : -1; }
    CarLogic* Car() const { return Race() ? Race()->GetCarLogic() : nullptr; }

    // Runs until the condition holds, at most that many frames; whether it came to hold.
    template <typename Condition> bool RunUntil(Condition condition, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (condition())
                return true;
            drive->Run(1);
        }
        return condition();
    }

    // What the finish switch in the end tunnel does: the race ends once the car is in it.
    bool DriveIntoEndTunnel()
    {
        const bool arrived = RunUntil(
            [this] {
                const CarLogic* car = Car();
                return car && car->GetState() == CarLogic::StateDriving &&
                       car->GetOwner()->GetTransform().GetPos().y > EndTunnelMouthY;
            },
            1200);
        if (arrived)
        {
            Vo::LevelFinishedMessage finished(true);
            Hx::Message_System::GetInstance()->Send(&finished);
        }
        return arrived;
    }

    void StartLog()
    {
        testing::internal::CaptureStdout();
        logging = true;
    }
    // The captured log holds the reports of the assertions that failed while it ran.
    std::string StopLog()
    {
        if (!logging)
            return "";
        logging = false;
        std::string log = testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::fputs(log.c_str(), stdout);
        return log;
    }

    static constexpr float EndTunnelMouthY = 62.0f;

    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    Vo::AllLevelData levels;
    Vo::LocalScores scores;
    MenuManager_ menus;
    Hx::Core* core = nullptr;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    std::optional<FixedStepDrive> drive;
    bool logging = false;
};
