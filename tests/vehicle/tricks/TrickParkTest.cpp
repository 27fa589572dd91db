#include "hexmoor/data/RandomStream.h"
#include "hexmoor/input/InputRecording.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "tests/vehicle/tricks/TrickInbox.h"
#include "vehicle/tricks/TrickPhrase.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr const char* TrickParkLevel = "Levels/trickpark.xml";

struct Landed
{
    uint32_t phrase = 0;
    int points = 0;
    // The car's heat in the frame before the landing and right after it.
    float heatBefore = 0.0f;
    float heatAfter = 0.0f;
    float flashGreen = 0.0f;
    bool operator==(const Landed& other) const
    {
        return phrase == other.phrase && points == other.points && heatAfter == other.heatAfter;
    }
};

class TrickPark : public CarLogicFixture
{
protected:
    // Replays a recorded input file of tests/data/tricks in the trick park, with the random
    // stream as a fresh run starts it and the car at the heat given, until two seconds after
    // the file's last line; returns the tricks landed.
    std::vector<Landed> Replay(const char* file, float heat)
    {
        RandomSeed(123456789, 362436069, 521288629, 88675123);
        Enter(TrickParkLevel);
        car->heat = heat;
        Hx::InputRecording recording;
        std::string error;
        EXPECT_TRUE(recording.LoadFile(std::string(TARVIC_TEST_DATA "/tricks/") + file, error)) << error;
        TrickInbox inbox;
        std::vector<Landed> landed;
        Hx::Input_::SetReplay(&recording);
        for (int frame = 1; frame <= recording.GetLastFrame() + 120; ++frame)
        {
            const float heatBefore = car->heat;
            Frame();
            for (size_t i = landed.size(); i < inbox.received.size(); ++i)
                landed.push_back({static_cast<uint32_t>(inbox.received[i].trick.id), inbox.received[i].points,
                                  heatBefore, car->heat, car->pulse.green});
        }
        Hx::Input_::SetReplay(nullptr);
        EXPECT_EQ(car->GetState(), CarLogic::StateDriving) << "the car did not land on its wheels";
        return landed;
    }
};

// A barrel roll off the kicker is one "Barrel Roll" of 150 points, the same on a second run.
// Landing it cools the car by 150 / 450 of its heat maximum of 50 (and the frame's own 2 a
// second) and flashes its lines green.
TEST_F(TrickPark, BarrelRollOffTheKickerLandsTheSameTwice)
{
    const std::vector<Landed> first = Replay("barrel_roll.txt", 30.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phrase, Vo::TrickPhrase::Id("Barrel Roll"));
    EXPECT_EQ(first[0].points, 150);
    EXPECT_NEAR(first[0].heatAfter, first[0].heatBefore - 50.0f / 3.0f, 2.0f / 60.0f + 1e-4f);
    EXPECT_EQ(first[0].flashGreen, 1.0f);

    TearDown();
    SetUp();
    EXPECT_EQ(Replay("barrel_roll.txt", 30.0f), first);
}

// A car whose heat maximum is 0 holds no heat to share out: the trick cools it by nothing and
// its trick-heat share reads 0, never a division by zero.
TEST_F(TrickPark, ACarThatHoldsNoHeatIsCooledByNothing)
{
    Enter(TrickParkLevel);
    auto* tricks =
        static_cast<Vo::TrickSystem2*>(car->GetOwner()->GetComponent(Vo::TrickSystem2::ComponentId));
    ASSERT_NE(tricks, nullptr);
    car->heatMax = 0.0f;
    car->heat = 5.0f;
    tricks->rotations[Vo::RotationClassifier::Backflip] = 1;
    tricks->ComputeScore();
    tricks->CompleteTrick();
    EXPECT_EQ(car->heat, 5.0f);
    EXPECT_EQ(car->pulse.green, 1.0f);
    EXPECT_FALSE(tricks->IsTrickRunning());
}

} // namespace
