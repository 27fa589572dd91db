#include "frontend/PlayerFeedbackTracking.h"
#include "tests/vehicle/tricks/TrickCar.h"
#include "vehicle/tricks/LifetimeRideDistances.h"
#include "vehicle/tricks/TrickPhrase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

using Vo::RotationClassifier;
using Vo::TrickPhrase;
using Vo::WheelieTracker;

constexpr float Pi = 3.14159265f;
constexpr float Degrees = Pi / 180.0f;

using TrickSystem2Test = TrickCar;

// Spins the airborne car about one world axis through the angle in 30 frames, then lands it.
void FlipAndLand(TrickCar& car, const Hx::Vec3& axis, float angle)
{
    car.NoWheels();
    car.Spin(axis * (angle / (30.0f * TrickCar::Dt)));
    car.Frames(30);
    car.Spin(Hx::Vec3());
    car.AllWheels();
    car.Frames(1);
}

TEST_F(TrickSystem2Test, ABarrelRollLandsAsBarrelRollFor150)
{
    AllWheels();
    Frames(10);
    NoWheels();
    Spin(Hx::Vec3(0.0f, 7.0f, 0.0f));
    Frames(60);
    // 7 rad a second: one full roll (2 pi) counts in the air, and the rest is less than 255 degrees.
    EXPECT_EQ(tricks->rotations[RotationClassifier::RightBarrelRoll], 1);
    EXPECT_EQ(tricks->points, 150);
    std::string text;
    tricks->BuildTrickText(text);
    EXPECT_EQ(text, "Right Barrel Roll x1|");
    EXPECT_TRUE(inbox.received.empty());

    Spin(Hx::Vec3());
    AllWheels();
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    const Vo::TrickCompleteMessage& done = inbox.received[0];
    EXPECT_EQ(done.points, 150);
    EXPECT_EQ(static_cast<uint32_t>(done.trick.id), TrickPhrase::Id("Barrel Roll"));
    EXPECT_EQ(done.trick.flags, 1);
    EXPECT_TRUE(done.trick.Equals(Vo::Trick()));
    EXPECT_FALSE(tricks->IsTrickRunning());
    Frames(30);
    EXPECT_EQ(inbox.received.size(), 1u);
}

// Landing counts a rotation of more than (2 pi)^2 / 2 squared, about 255 degrees.
TEST_F(TrickSystem2Test, ALandingCounts300DegreesButDrops250)
{
    FlipAndLand(*this, Hx::Vec3(1.0f, 0.0f, 0.0f), 300.0f * Degrees);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 300);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), TrickPhrase::Id("Backflip"));

    FlipAndLand(*this, Hx::Vec3(-1.0f, 0.0f, 0.0f), 250.0f * Degrees);
    EXPECT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(tricks->rotations[RotationClassifier::Frontflip], 0);
    EXPECT_EQ(tricks->rotation.LengthSq(), 0.0f);
}

// The rotation is taken in the car's own axes: for a car facing backwards a roll about the
// world's forward axis is a roll to its left.
TEST_F(TrickSystem2Test, RotationIsMeasuredInTheCarsAxes)
{
    Orient(Hx::Mtx33::RotateZ(Pi));
    NoWheels();
    Spin(Hx::Vec3(0.0f, 300.0f * Degrees / (30.0f * Dt), 0.0f));
    Frames(30);
    EXPECT_NEAR(tricks->rotation.y, -300.0f * Degrees, 1e-3f);
    Spin(Hx::Vec3());
    AllWheels();
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), TrickPhrase::Id("Barrel Roll"));
}

TEST_F(TrickSystem2Test, ScoresMultiplyByTheKindsOfParts)
{
    const struct
    {
        int rightRolls, backflips, frontTwistsA, frontTwistsB;
        float wheelie, wallMiles, grindFeet;
        int points;
        float parts;
    } cases[] = {
        {1, 0, 0, 0, 0.0f, 0.0f, 0.0f, 150, 1.0f},
        // 300 + int(400 x 0.5 + 0.5) = 500.
        {2, 0, 0, 0, 0.5f, 0.0f, 0.0f, 500, 2.0f},
        {0, 5, 0, 0, 0.0f, 0.0f, 0.0f, 1500, 1.0f},
        {0, 6, 0, 0, 0.0f, 0.0f, 0.0f, 1750, 1.0f},
        // A and B twists are one count: 6 front twists are 625 + 425 x 6.
        {0, 0, 4, 2, 0.0f, 0.0f, 0.0f, 3175, 1.0f},
        // A wheelie of the minimum 0.15 s does not count; the wall ride minimum is 0.01 mile.
        {0, 0, 0, 0, 0.15f, 0.01f, 100.0f, 0, 0.0f},
        // 0.02 mile is 105.6 feet, at 0.5 a foot 53; 150 feet of grind at 2 a foot 300.
        {0, 1, 0, 0, 0.0f, 0.02f, 150.0f, 300 + 53 + 300, 3.0f},
    };
    for (const auto& c : cases)
    {
        tricks->ResetTricks();
        tricks->rotations[RotationClassifier::RightBarrelRoll] = c.rightRolls;
        tricks->rotations[RotationClassifier::Backflip] = c.backflips;
        tricks->rotations[RotationClassifier::FrontTwistA] = c.frontTwistsA;
        tricks->rotations[RotationClassifier::FrontTwistB] = c.frontTwistsB;
        tricks->wheelies.times[WheelieTracker::Wheelie] = c.wheelie;
        tricks->wall.rideDistance = c.wallMiles;
        tricks->grindDistance = c.grindFeet;
        tricks->ComputeScore();
        EXPECT_EQ(tricks->points, c.points) << c.points;
        EXPECT_EQ(tricks->partCount, c.parts) << c.points;
        int parts = -1;
        EXPECT_EQ(tricks->GetTrickScore(&parts), static_cast<int>(c.points * c.parts + 0.5f));
        EXPECT_EQ(parts, static_cast<int>(c.parts));
    }
}

// Two barrel rolls and a wheelie: 1000 points with the random praise, not announced as such.
TEST_F(TrickSystem2Test, TwoPartTrickCompletesWithThePraisePhrase)
{
    tricks->rotations[RotationClassifier::RightBarrelRoll] = 2;
    tricks->wheelies.times[WheelieTracker::Wheelie] = 0.5f;
    AllWheels();
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 1000);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), TrickPhrase::RandomPraise);
    EXPECT_EQ(inbox.received[0].trick.flags, 0);
}

// A wheelie needs the car to lean away from the ground: pitched up by 0.5 rad, up . normal is
// cos 0.5 = 0.878, below 0.95.
TEST_F(TrickSystem2Test, WheelieBreaksShorterThanTheGraceAreBridged)
{
    const struct
    {
        int hopFrames;
        float expected;
    } cases[] = {{18, 2.3f}, {30, 2.0f}};
    for (const auto& c : cases)
    {
        tricks->ResetTricks();
        Orient(Hx::Mtx33::RotateX(0.5f));
        Speed(30.0f);
        Wheels(false, false, true, true);
        Frames(60);
        EXPECT_TRUE(tricks->IsWheelieActive());
        NoWheels();
        Frames(c.hopFrames);
        EXPECT_FALSE(tricks->IsWheelieActive());
        Wheels(false, false, true, true);
        Frames(60);
        EXPECT_NEAR(tricks->wheelies.times[WheelieTracker::Wheelie], c.expected, 1e-3f) << c.hopFrames;
    }
    EXPECT_TRUE(inbox.received.empty());
    // Three wheels down completes it at once: int(400 x 2.0 + 0.5).
    Wheels(false, true, true, true);
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 800);
}

TEST_F(TrickSystem2Test, PosturesNeedSpeedAndALean)
{
    Orient(Hx::Mtx33::RotateX(0.5f));
    Speed(15.0f);
    Wheels(false, false, true, true);
    Frames(30);
    EXPECT_EQ(tricks->wheelies.times[WheelieTracker::Wheelie], 0.0f);
    Orient(Hx::Mtx33::Identity());
    Speed(30.0f);
    Frames(30);
    EXPECT_EQ(tricks->wheelies.times[WheelieTracker::Wheelie], 0.0f);
    // Rolled 0.5 rad to the right on the left wheels: up . normal = cos 0.5, below 0.88.
    Orient(Hx::Mtx33::RotateY(0.5f));
    Wheels(true, false, true, false);
    Frames(30);
    EXPECT_NEAR(tricks->wheelies.times[WheelieTracker::LeftSideWheelie], 0.5f, 1e-4f);
    std::string text;
    tricks->BuildTrickText(text);
    EXPECT_EQ(text, "Left Side Wheelie (0.50s)|");
}

// At 60 mph a frame covers 1/60 / 3600 x 60 = 1/3600 mile, 1.4667 feet; the pending distance
// passes 180 feet in the 123rd frame, which adds its distance once more as the ride starts.
// A shorter ride stays pending and scores nothing; touching again within 0.4 s of leaving a
// ride resumes it at once (a hop under 0.08 s, so the car was not airborne with points).
TEST_F(TrickSystem2Test, CeilingRideCountsFrom180FeetAndResumesWithinTheOverlook)
{
    AllWheels();
    Speed(60.0f);
    Frames(30);
    Orient(Hx::Mtx33::RotateY(Pi));
    Frames(60);
    EXPECT_TRUE(tricks->ceiling.pending);
    EXPECT_FALSE(tricks->ceiling.riding);
    EXPECT_EQ(tricks->points, 0);
    Frames(63);
    EXPECT_FALSE(tricks->ceiling.pending);
    ASSERT_TRUE(tricks->ceiling.riding);
    EXPECT_NEAR(tricks->ceiling.rideDistance, 124.0f / 3600.0f, 1e-6f);
    // int(0.5 x 181.87 + 0.5) = 91.
    EXPECT_EQ(tricks->points, 91);
    EXPECT_TRUE(inbox.received.empty());

    NoWheels();
    Frames(3);
    EXPECT_FALSE(tricks->ceiling.riding);
    AllWheels();
    Frames(1);
    EXPECT_TRUE(tricks->ceiling.riding);
    EXPECT_TRUE(inbox.received.empty());

    // Off the ceiling onto the ground: the ride is over and the landing completes it.
    const double ceilingBefore = Vo::LifetimeRideDistances::GetCeiling();
    Orient(Hx::Mtx33::Identity());
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    const auto phrase = static_cast<uint32_t>(inbox.received[0].trick.id);
    EXPECT_TRUE(phrase == TrickPhrase::Id("Ceiling Ride") || phrase == TrickPhrase::Id("Yeah")) << phrase;
    EXPECT_NEAR(Vo::LifetimeRideDistances::GetCeiling() - ceilingBefore, 125.0 / 3600.0, 1e-6);
}

// Wall rides count from 0.01 mile (52.8 feet); 47 frames at 60 mph ride 48 x 1.4667 = 70.4 feet
// (the starting frame counts twice), at 0.5 a foot int(35.2 + 0.5) = 35 points.
TEST_F(TrickSystem2Test, WallRideOver60FeetScoresHalfAPointAFoot)
{
    AllWheels();
    Speed(60.0f);
    Frames(30);
    Orient(Hx::Mtx33::RotateY(Pi / 2.0f));
    Frames(47);
    EXPECT_TRUE(tricks->wall.riding);
    EXPECT_EQ(tricks->points, 35);
    std::string text;
    tricks->BuildTrickText(text);
    EXPECT_EQ(text, "Wall Ride (70 ft)|");
    Orient(Hx::Mtx33::Identity());
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 35);
}

// The body speed of 30 covers 30 x 3.423 / 60 = 1.7115 feet a frame while the body scrapes
// something with no wheel down. A break of under 10 feet is bridged; the first grind is not.
TEST_F(TrickSystem2Test, GrindsBridgeShortBreaks)
{
    const float frame = 30.0f * 3.423f / 60.0f;
    const struct
    {
        int breakFrames;
        float expected;
    } cases[] = {{3, 63 * frame}, {7, 60 * frame}};
    for (const auto& c : cases)
    {
        tricks->ResetTricks();
        NoWheels();
        body->GetLinearVelocity() = Hx::Vec3(30.0f, 0.0f, 0.0f);
        collector->Add(Vo::CollectedCollision());
        Frames(30);
        collector->Clear();
        Frames(c.breakFrames);
        collector->Add(Vo::CollectedCollision());
        Frames(30);
        collector->Clear();
        EXPECT_NEAR(tricks->grindDistance, c.expected, 1e-2f) << c.breakFrames;
    }
    EXPECT_EQ(tricks->points, static_cast<int>(2.0f * 60 * frame + 0.5f));
    AllWheels();
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), TrickPhrase::Id("Grind"));
}

// A wheelie longer than 5 s, a wall ride longer than 3 s and a ceiling ride longer than 1.5 s
// award achievements 37, 9 and 10 in the frame they pass their time; exactly the time is not
// enough.
TEST_F(TrickSystem2Test, LongWheeliesAndRidesAwardTheirAchievements)
{
    struct Case
    {
        float wheelie, wall, ceiling;
        bool wheelieOfFortune, wallRide, gravityNoCare;
    };
    const Case cases[] = {
        {5.0f, 3.0f, 1.5f, false, false, false},
        {5.01f, 0.0f, 0.0f, true, false, false},
        {0.0f, 3.01f, 0.0f, false, true, false},
        {0.0f, 0.0f, 1.51f, false, false, true},
    };
    for (const Case& c : cases)
    {
        Vo::PlayerFeedbackTracking tracking;
        tricks->wheelies.times[WheelieTracker::Wheelie] = c.wheelie;
        tricks->wall.rideTime = c.wall;
        tricks->ceiling.rideTime = c.ceiling;
        tricks->AwardRideAchievements();
        EXPECT_EQ(c.wheelieOfFortune, tracking.IsAwarded(37)) << c.wheelie;
        EXPECT_EQ(c.wallRide, tracking.IsAwarded(9)) << c.wall;
        EXPECT_EQ(c.gravityNoCare, tracking.IsAwarded(10)) << c.ceiling;
    }
}

TEST_F(TrickSystem2Test, ATrickIdleForFiveSecondsIsDroppedWithoutAMessage)
{
    tricks->rotations[RotationClassifier::Backflip] = 1;
    NoWheels();
    Frames(300);
    EXPECT_TRUE(tricks->IsTrickRunning());
    Frames(2);
    EXPECT_FALSE(tricks->IsTrickRunning());
    AllWheels();
    Frames(1);
    EXPECT_TRUE(inbox.received.empty());
}

// A body thrown into NaN or infinity, and a frame of no time, never reach the score, the
// rotation or the lifetime distances.
TEST_F(TrickSystem2Test, NonFiniteInputsNeverReachTheScore)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AllWheels();
    Speed(60.0f);
    Frames(30);
    Orient(Hx::Mtx33::RotateY(Pi / 2.0f));
    Frames(47);
    const double wallBefore = Vo::LifetimeRideDistances::GetWall();
    body->GetLinearVelocity() = Hx::Vec3(nan, inf, nan);
    Spin(Hx::Vec3(nan, inf, 0.0f));
    Frames(5);
    tricks->VUpdate(nan);
    tricks->VUpdate(0.0f);
    EXPECT_TRUE(std::isfinite(tricks->wall.rideDistance));
    EXPECT_TRUE(std::isfinite(tricks->rotation.LengthSq()));
    EXPECT_TRUE(std::isfinite(tricks->odometer));
    EXPECT_EQ(tricks->points, 35);
    Orient(Hx::Mtx33::Identity());
    Frames(1);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 35);
    EXPECT_TRUE(std::isfinite(Vo::LifetimeRideDistances::GetWall()));
    EXPECT_NEAR(Vo::LifetimeRideDistances::GetWall() - wallBefore, 48.0 / 3600.0, 1e-6);
}

// With the physics passes doing the flying: dropped from 10 up, the car falls for about 0.85 s
// while its spin decays (by about 55 % over the fall with the test body's damping), so a roll
// started at 11.4 rad/s turns it once and it lands on its wheels: one barrel roll.
TEST_F(TrickSystem2Test, AFallingCarThatRollsOnceLandsABarrelRoll)
{
    Ground();
    Spin(Hx::Vec3(0.0f, 11.4f, 0.0f));
    for (int frame = 0; frame < 150; ++frame)
    {
        Passes(4);
        tricks->VUpdate(4 * Vo::PhysicsManager_::DefaultFixedStep);
    }
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 150);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), TrickPhrase::Id("Barrel Roll"));
    EXPECT_GT(object->GetTransform().GetOrient().GetColumn(2).z, 0.9f);
}

} // namespace
