#include "audio/AudioLogic.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/RespawnPoint.h"

#include <cmath>

namespace
{

// The game's car driven by its keys at exactly 60 frames a second through two gates (the
// second resets the first) and a respawn box, then reset hard.
class CheckpointDrive : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        core->AddSystem(new Vo::TriggerManager, true);
    }

    std::vector<Vo::CheckpointLogic*> Gates()
    {
        std::vector<Vo::CheckpointLogic*> gates;
        for (const Hx::GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
            if (slot.object && slot.object->GetBlueprintName() == "Checkpoint")
                gates.push_back(static_cast<Vo::CheckpointLogic*>(
                    slot.object->GetComponent(Vo::CheckpointLogic::ComponentId)));
        return gates;
    }

    // Drives on with gas and boost until the gate is used (at most five seconds); the heat
    // just before and at that frame.
    void DriveThrough(Vo::CheckpointLogic* gate, float& heatBefore, float& heatAfter)
    {
        Hold({Hx::key_W, Hx::key_SHIFT});
        heatBefore = heatAfter = -1.0f;
        for (int frame = 0; frame < 300 && !gate->IsUsed(); ++frame)
        {
            heatBefore = car->GetHeat();
            Frame();
        }
        heatAfter = car->GetHeat();
    }

    Vo::AudioLogic audio;
};

TEST_F(CheckpointDrive, TheCarPassesTheGatesAndRespawnsAtTheLastOne)
{
    Enter(TARVIC_TEST_DATA "/levels/checkpoint_drive.xml");
    Drive({}, 30);
    const std::vector<Vo::CheckpointLogic*> gates = Gates();
    ASSERT_EQ(gates.size(), 2u);
    Vo::CheckpointLogic* first = gates[0]->resetsOthers ? gates[1] : gates[0];
    Vo::CheckpointLogic* lap = gates[0]->resetsOthers ? gates[0] : gates[1];

    // Through the first gate: the respawn point moves to it, the heat clears, the
    // announcer calls the checkpoint.
    float heatBefore = 0.0f, heatAfter = 0.0f;
    DriveThrough(first, heatBefore, heatAfter);
    ASSERT_TRUE(first->IsUsed());
    EXPECT_GT(heatBefore, 1.0f);
    EXPECT_LT(heatAfter, 0.5f);
    EXPECT_EQ(car->respawnPosition, Hx::Vec3(0, -40, 0));
    EXPECT_EQ(audio.CountQueuedLines(), 1u);
    EXPECT_EQ(car->pulse.green, 1.0f);
    EXPECT_NEAR(car->pulse.timeLeft, 1.5f, 0.05f);

    // Through the lap gate: the first is armed again.
    DriveThrough(lap, heatBefore, heatAfter);
    ASSERT_TRUE(lap->IsUsed());
    EXPECT_FALSE(first->IsUsed());
    EXPECT_EQ(car->respawnPosition, Hx::Vec3(0, -20, 0));
    EXPECT_LT(heatAfter, 0.5f);

    // A hard reset wrecks the car, which comes back at the last gate.
    Drive({{0, {}}, {10, {Hx::key_BACK}}, {12, {}}}, 60 * 4);
    EXPECT_NEAR(Position().x, 0.0f, 1.0f);
    EXPECT_NEAR(Position().y, -20.0f, 1.0f);

    // On through the respawn box: the respawn point is 5 units past it.
    Hold({Hx::key_W});
    for (int frame = 0; frame < 600 && Position().y < 10.0f; ++frame)
        Frame();
    EXPECT_EQ(car->respawnPosition, Hx::Vec3(0, 10, 0.75f));
}

// A level that puts respawn points at infinity, or gates with an all-zero orientation or
// an infinite or zero scale: each is reported once and left out, the good respawn trigger
// still counts, and a reset puts the car there, finite and upright.
TEST_F(CheckpointDrive, UnusableRespawnPointsAndGatesAreLeftOut)
{
    testing::internal::CaptureStderr();
    Enter(TARVIC_TEST_DATA "/levels/hostile_respawn.xml");
    Drive({}, 60);
    for (Vo::CheckpointLogic* gate : Gates())
        EXPECT_FALSE(gate->IsUsed());
    EXPECT_EQ(car->respawnPosition, Hx::Vec3(0, -62, 0.75f));

    Drive({{0, {}}, {10, {Hx::key_BACK}}, {12, {}}}, 60 * 4);
    const std::string log = testing::internal::GetCapturedStderr();
    const Hx::Vec3 position = Position();
    ASSERT_TRUE(RespawnPoint::Finite(position));
    EXPECT_NEAR(position.x, 0.0f, 1.0f);
    EXPECT_NEAR(position.y, -62.0f, 1.0f);
    EXPECT_GT(Axis(2).z, 0.9f);
    EXPECT_GT(Axis(1).y, 0.9f);
    int reports = 0;
    for (size_t at = log.find("is left out"); at != std::string::npos; at = log.find("is left out", at + 1))
        ++reports;
    EXPECT_EQ(reports, 6) << log;
}

} // namespace
