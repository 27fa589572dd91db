#pragma once
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "scripting/LuaState.h"
#include "tests/hexmoor/FixedStepDrive.h"
#include "tests/vehicle/CarSystems.h"
#include "tests/vehicle/CarTestLevel.h"
#include "vehicle/CarLogic.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The systems a drive needs, in the game's order, with the game's component types and
// blueprints and the advanced control scheme, run as `tarvic --fixed-step --input FILE` runs:
// every frame exactly 1/60 s, input from the recordings in tests/vehicle/drives/.
class CarLogicFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        logger.SetVerbose(true);
        const CarSystems systems(*core, lua);
        factory = systems.factory;
        states = systems.states;
        drive.emplace(*core);
        ASSERT_TRUE(Hx::LuaState::executeFile("ControlScheme_TriggerPedals_RollMode.lua"));
    }

    void TearDown() override
    {
        // The captured log holds the failure reports of the assertions made while it ran.
        const std::string log = StopLog();
        if (HasFailure())
            std::fputs(log.c_str(), stdout);
        drive.reset();
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    // Enters the level of that layer file and runs until the car stands in it.
    void Enter(const std::string& layerFile)
    {
        states->RegisterLevel(new CarTestLevel(layerFile), "CarTestLevel");
        states->ChangeLevelTo("CarTestLevel");
        for (int frame = 0; frame < 5 && states->GetState() != Hx::GameStateManager_::StateRunning; ++frame)
            Run(1);
        car = CarTestLevel::Car();
        ASSERT_NE(car, nullptr);
        body = car->GetBody();
        ASSERT_NE(body, nullptr);
    }

    // Replays the recording from its first frame for that many frames.
    void Play(const std::string& recording, int frames)
    {
        ASSERT_TRUE(drive->LoadFile(std::string(TARVIC_SOURCE_DIR) + "/tests/vehicle/drives/" + recording));
        Run(frames);
    }
    // More frames of the recording playing (its last line holds on), or of no input.
    void Run(int frames) { drive->Run(frames); }
    void Frame() { Run(1); }

    // Keys held by hand, for drives that steer by what the car does (no recording loaded):
    // from each listed frame of the `count` run on, the listed codes are held.
    struct InputStep
    {
        int frame;
        std::vector<int> held;
    };
    void Drive(const std::vector<InputStep>& script, int count)
    {
        size_t next = 0;
        for (int frame = 0; frame < count; ++frame)
        {
            while (next < script.size() && script[next].frame == frame)
                Hold(script[next++].held);
            Run(1);
        }
    }
    void Hold(const std::vector<int>& codes)
    {
        const std::set<int> wanted(codes.begin(), codes.end());
        for (int code : held)
            if (!wanted.count(code))
                Hx::Input_::HandleKey(code, false);
        for (int code : wanted)
            if (!held.count(code))
                Hx::Input_::HandleKey(code, true);
        held = wanted;
    }

    // The car at that place, upright facing +Y, with that velocity; its respawn point stays.
    void Place(const Hx::Vec3& position, const Hx::Vec3& velocity)
    {
        body->SetOrientation(Hx::Quat(1, 0, 0, 0));
        body->SetPosition(position);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(Hx::Vec3());
        body->SaveState();
        car->GetOwner()->GetTransform().SetPos(position);
        car->GetOwner()->GetTransform().SetOrient(Hx::Mtx33::Identity());
    }

    void StartLog()
    {
        testing::internal::CaptureStdout();
        logging = true;
    }
    std::string StopLog()
    {
        if (!logging)
            return "";
        logging = false;
        return testing::internal::GetCapturedStdout();
    }

    Hx::Vec3 Position() const { return body->GetPosition(); }
    Hx::Vec3 Velocity() const { return body->GetLinearVelocity(); }
    Hx::Vec3 Axis(int column) const { return body->GetOrientation().GetColumn(column); }

    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    Hx::Core* core = nullptr;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    CarLogic* car = nullptr;
    Vo::BodyRigid* body = nullptr;
    std::optional<FixedStepDrive> drive;
    std::set<int> held;
    bool logging = false;
};
