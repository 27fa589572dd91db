#include "audio/AudioLogic.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/TrickCompleteEvent.h"
#include "hexmoor/data/RandomStream.h"
#include "tests/vehicle/CarLogicFixture.h"
#include "vehicle/TrickCompleteMessage.h"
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
    // The running trick as it completed: its points, parts and wall ride.
    int trickPoints = 0;
    float parts = 0.0f;
    float wallMiles = 0.0f;
    float grindFeet = 0.0f;
    int expectedPoints = 0;
    // The car's heat in the frame before the landing and right after it.
    float heatBefore = 0.0f;
    float heatAfter = 0.0f;
    float flashGreen = 0.0f;
    bool operator==(const Landed& other) const
    {
        return phrase == other.phrase && points == other.points && heatAfter == other.heatAfter;
    }
};

// The points of the rides and postures of a running trick by the scoring table: a wall ride
// of more than 0.01 mile at 0.5 a foot, wheelies at 400, 600 and 500 a second over 0.15 s.
int RideAndPosturePoints(const Vo::TrickSystem2& tricks)
{
    int points = 0;
    if (tricks.wall.rideDistance > 0.01f)
        points += static_cast<int>(0.5f * tricks.wall.rideDistance * 5280.0f + 0.5f);
    const float perSecond[] = {400.0f, 600.0f, 500.0f, 500.0f};
    for (int i = 0; i < Vo::WheelieTracker::PostureCount; ++i)
        if (tricks.wheelies.times[i] > 0.15f)
            points += static_cast<int>(perSecond[i] * tricks.wheelies.times[i] + 0.5f);
    return points;
}

// Reads the car's trick as its trick-complete message goes out, before the trick is reset.
class TrickWatch
{
public:
    explicit TrickWatch(const Vo::TrickSystem2* watched) : tricks(watched)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &TrickWatch::OnTrick,
                                                     Vo::TrickCompleteMessage::Id);
    }
    ~TrickWatch() { Hx::Message_System::GetInstance()->Unsubscribe(this, Vo::TrickCompleteMessage::Id); }
    TrickWatch(const TrickWatch&) = delete;
    TrickWatch& operator=(const TrickWatch&) = delete;

    void OnTrick(Hx::IMessage* message)
    {
        auto* complete = dynamic_cast<Vo::TrickCompleteMessage*>(message);
        if (!complete)
            return;
        Landed trick;
        trick.phrase = static_cast<uint32_t>(complete->trick.id);
        trick.points = complete->points;
        trick.trickPoints = tricks->points;
        trick.parts = tricks->partCount;
        trick.wallMiles = tricks->wall.rideDistance;
        trick.grindFeet = tricks->grindDistance;
        trick.expectedPoints = RideAndPosturePoints(*tricks);
        landed.push_back(trick);
    }

    const Vo::TrickSystem2* tricks;
    std::vector<Landed> landed;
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
        TrickWatch watch(
            static_cast<Vo::TrickSystem2*>(car->GetOwner()->GetComponent(Vo::TrickSystem2::ComponentId)));
        if (!drive->LoadFile(std::string(TARVIC_TEST_DATA "/tricks/") + file))
            return {};
        for (int frame = 1; frame <= drive->GetRecording().GetLastFrame() + 120; ++frame)
        {
            const float heatBefore = car->heat;
            const size_t before = watch.landed.size();
            Run(1);
            for (size_t i = before; i < watch.landed.size(); ++i)
            {
                watch.landed[i].heatBefore = heatBefore;
                watch.landed[i].heatAfter = car->heat;
                watch.landed[i].flashGreen = car->pulse.green;
            }
            // Self-righting would turn the car through a roll of its own.
            EXPECT_LE(car->GetState(), CarLogic::StateDriving) << file << " frame " << frame;
        }
        return watch.landed;
    }

    // Replays the file twice, from a fresh level each time, and expects the same tricks; returns
    // those of the first run.
    std::vector<Landed> ReplayTwice(const char* file, float heat)
    {
        const std::vector<Landed> first = Replay(file, heat);
        TearDown();
        SetUp();
        EXPECT_EQ(Replay(file, heat), first) << file;
        return first;
    }
};

// A barrel roll off the kicker is one "Barrel Roll" of 150 points, the same on a second run.
// Landing it cools the car by 150 / 450 of its heat maximum of 50 (and the frame's own 2 a
// second) and flashes its lines green; the "Trick Complete" game event goes out once, and the
// player feedback queues the one announcer line of the phrase with the score.
TEST_F(TrickPark, BarrelRollOffTheKickerLandsTheSameTwice)
{
    Vo::GameEventDispatcher events;
    Vo::AudioLogic audio;
    Vo::PlayerFeedbackTracking feedback;
    int trickEvents = 0;
    events.AddListener(Vo::TrickCompleteEvent::Name, this,
                       [&trickEvents](Vo::GameEvent* event)
                       {
                           const auto* trick = static_cast<Vo::TrickCompleteEvent*>(event);
                           EXPECT_EQ(static_cast<uint32_t>(trick->trick.id),
                                     Vo::TrickPhrase::Id("Barrel Roll"));
                           EXPECT_TRUE(trick->announce);
                           EXPECT_EQ(trick->score, 150);
                           ++trickEvents;
                       });

    const std::vector<Landed> first = Replay("barrel_roll.txt", 30.0f);
    EXPECT_EQ(trickEvents, 1);
    ASSERT_EQ(audio.CountQueuedLines(), 1u);
    // The line's turn: it leaves the queue and holds the announcer.
    audio.VUpdate(0.0f);
    EXPECT_EQ(audio.GetCurrentAnnouncerEntry().eventId, Vo::TrickPhrase::Id("Barrel Roll"));
    EXPECT_EQ(audio.GetCurrentAnnouncerEntry().text, "Barrel Roll\n150 Points");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phrase, Vo::TrickPhrase::Id("Barrel Roll"));
    EXPECT_EQ(first[0].points, 150);
    EXPECT_NEAR(first[0].heatAfter, first[0].heatBefore - 50.0f / 3.0f, 2.0f / 60.0f + 1e-4f);
    EXPECT_EQ(first[0].flashGreen, 1.0f);

    TearDown();
    SetUp();
    EXPECT_EQ(Replay("barrel_roll.txt", 30.0f), first);
}

// A boosted backflip off the kicker is one "Backflip" of 300 points (one flip at 300 a flip),
// the same on a second run.
TEST_F(TrickPark, BackflipOffTheKickerLandsTheSameTwice)
{
    const std::vector<Landed> first = ReplayTwice("backflip.txt", 0.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phrase, Vo::TrickPhrase::Id("Backflip"));
    EXPECT_EQ(first[0].points, 300);
}

// Boosted, lined up with the rail and jumped onto it, the car grinds along it on its belly for
// more than the 100 feet that count: one "Grind" worth 2 points a foot, the same on a second run.
TEST_F(TrickPark, GrindAlongTheRailScoresTwoPointsAFoot)
{
    const std::vector<Landed> first = ReplayTwice("grind.txt", 0.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].phrase, Vo::TrickPhrase::Id("Grind"));
    EXPECT_GT(first[0].grindFeet, 100.0f);
    EXPECT_EQ(first[0].points, static_cast<int>(2.0f * first[0].grindFeet + 0.5f));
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

// Up the quarter pipe and along the wall for more than 60 feet, held there by the wall's pull,
// then steered back down onto its wheels: the wall ride (and any wheelie on the way) scores as
// the table says, and the score is its points times the kinds of part.
TEST_F(TrickPark, WallRideOverSixtyFeetScoresByTheTable)
{
    const std::vector<Landed> first = ReplayTwice("wall_ride.txt", 0.0f);
    ASSERT_EQ(first.size(), 1u);
    // Held on the wall by its pull, the car rides well clear of the 60 feet.
    EXPECT_GT(first[0].wallMiles * 5280.0f, 65.0f);
    EXPECT_EQ(first[0].trickPoints, first[0].expectedPoints);
    EXPECT_EQ(first[0].points, static_cast<int>(first[0].trickPoints * first[0].parts + 0.5f));
}

} // namespace
