#include "tests/vehicle/tricks/TrickCar.h"
#include "vehicle/tricks/TrickPhrase.h"
#include "vehicle/tricks/TrickPoints.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using Vo::FuzzyCarAnalyzer;
using Vo::RotationClassifier;
using Vo::TrickPoints;

constexpr float Pi = 3.14159265f;

using FuzzyTrickTest = TrickCar;

TEST(TrickPoints, RecordScoresRotationsRidesAndGrinds)
{
    const struct
    {
        int frontflips, backflips;
        float wallMiles, grindFeet;
        float points, parts;
    } cases[] = {
        {0, 0, 0.0f, 100.0f, 200.0f, 1.0f},
        {0, 0, 0.0f, 80.0f, 0.0f, 0.0f},
        // 2 x 400 + int(90 x 2 + 0.5).
        {2, 0, 0.0f, 90.0f, 980.0f, 2.0f},
        {0, 6, 0.0f, 0.0f, 1750.0f, 1.0f},
        // The fuzzy wall minimum is 60 feet (0.0113636 mile); 0.02 mile is int(52.8 + 0.5).
        {0, 0, 0.0113f, 0.0f, 0.0f, 0.0f},
        {0, 0, 0.02f, 0.0f, 53.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        TrickPoints record;
        for (int i = 0; i < c.frontflips; ++i)
            record.AddRotation(RotationClassifier::Frontflip);
        for (int i = 0; i < c.backflips; ++i)
            record.AddRotation(RotationClassifier::Backflip);
        record.AddRotation(RotationClassifier::None);
        record.AddWallRide(c.wallMiles);
        record.AddGrind(c.grindFeet);
        EXPECT_EQ(record.GetPoints(), c.points) << c.points;
        EXPECT_EQ(record.GetPartCount(), c.parts) << c.points;
    }
}

TEST_F(FuzzyTrickTest, ScorerCompletesWithThePhraseAndNothingWithoutPoints)
{
    scorer->CompleteTrick();
    EXPECT_TRUE(inbox.received.empty());

    scorer->ClassifyRotation(Hx::Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(scorer->IsTrickRunning());
    scorer->ClassifyRotation(Hx::Vec3(-6.5f, 0.0f, 0.0f));
    scorer->ClassifyRotation(Hx::Vec3(-6.5f, 0.0f, 0.0f));
    // 90 feet of grind: 90 / 3.423 world units.
    scorer->AddGrind(90.0f / 3.423f);
    EXPECT_EQ(scorer->GetTrickScore(), 1960);
    EXPECT_EQ(scorer->GetTrickMeter(), 1.0f);
    scorer->CompleteTrick();
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 1960);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), Vo::TrickPhrase::RandomPraise);
    EXPECT_FALSE(scorer->IsTrickRunning());
}

// Smoothing at rate 0.8: 10 rad/s of roll is a recent rate of 8 after one frame, wholly
// rolling, so the degree goes 0.8, 0.96, 0.992. On four wheels the "at least" degrees follow
// at the full rate; in the air they lose 0.05 x 0.8 = 4 % a frame.
TEST_F(FuzzyTrickTest, DegreesFollowTheirTargetsAtTheirRates)
{
    AllWheels();
    FuzzyFrames(12);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::FourWheels], 1.0f, 1e-6f);
    EXPECT_EQ(analyzer->degrees[FuzzyCarAnalyzer::ZeroWheels], 0.0f);
    EXPECT_EQ(analyzer->degrees[FuzzyCarAnalyzer::OrientedTowardsGround], 1.0f);

    NoWheels();
    Spin(Hx::Vec3(0.0f, 10.0f, 0.0f));
    FuzzyFrames(1);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::RollingRight], 0.8f, 1e-5f);
    EXPECT_EQ(analyzer->degrees[FuzzyCarAnalyzer::RollingLeft], 0.0f);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::OneWheel], 0.96f, 1e-5f);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::ZeroWheels], 0.04f, 1e-5f);
    FuzzyFrames(1);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::RollingRight], 0.96f, 1e-5f);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::OneWheel], 0.96f * 0.96f, 1e-5f);
}

// Half a turn is a quarter of a full rotation's squared length: "Performed Full Rotation"
// settles near 0.25 and nothing is classified.
TEST_F(FuzzyTrickTest, HalfATurnIsNoRotation)
{
    NoWheels();
    FuzzyFrames(30);
    Spin(Hx::Vec3(Pi / (30.0f * Dt), 0.0f, 0.0f));
    FuzzyFrames(30);
    Spin(Hx::Vec3());
    FuzzyFrames(20);
    EXPECT_NEAR(analyzer->degrees[FuzzyCarAnalyzer::PerformedFullRotation], 0.25f, 1e-3f);
    EXPECT_FALSE(scorer->IsTrickRunning());
}

// A scripted backflip: half a second on the ground, half in the air, one whole turn about
// the car's right axis in half a second, a moment more in the air, and down on four wheels.
TEST_F(FuzzyTrickTest, ScriptedBackflipScoresOnce)
{
    AllWheels();
    FuzzyFrames(30);
    NoWheels();
    FuzzyFrames(30);
    Spin(Hx::Vec3(2.0f * Pi / (30.0f * Dt), 0.0f, 0.0f));
    FuzzyFrames(30);
    Spin(Hx::Vec3());
    FuzzyFrames(20);
    EXPECT_EQ(scorer->record.GetRotations(TrickPoints::Backflips), 1.0f);
    EXPECT_TRUE(inbox.received.empty());
    AllWheels();
    FuzzyFrames(30);
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].points, 300);
    EXPECT_EQ(static_cast<uint32_t>(inbox.received[0].trick.id), Vo::TrickPhrase::Id("Backflip"));
    EXPECT_EQ(inbox.received[0].trick.flags, 1);
}

// A NaN spin or body speed, and tunings of zero that would divide by zero, leave every degree
// a number in 0..1 and the record's points finite.
TEST_F(FuzzyTrickTest, NonFiniteInputsAndZeroTuningsStayInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    analyzer->minAirTimeToLand = 0.0f;
    analyzer->fullTravelSpeedSquared = 0.0f;
    analyzer->grindGradeStart = analyzer->grindGradeEnd = 0.0f;
    NoWheels();
    collector->Add(Vo::CollectedCollision());
    body->GetLinearVelocity() = Hx::Vec3(nan, 1.0f, 0.0f);
    Spin(Hx::Vec3(nan, 0.0f, 3.0f));
    FuzzyFrames(40);
    analyzer->VUpdate(nan);
    for (int i = 0; i < FuzzyCarAnalyzer::DegreeCount; ++i)
    {
        EXPECT_GE(analyzer->degrees[i], 0.0f) << FuzzyCarAnalyzer::DegreeNames[i];
        EXPECT_LE(analyzer->degrees[i], 1.0f) << FuzzyCarAnalyzer::DegreeNames[i];
    }
    EXPECT_TRUE(std::isfinite(analyzer->rotationAccumulator.LengthSq()));
    EXPECT_TRUE(std::isfinite(scorer->record.GetPoints()));
    scorer->AddGrind(nan);
    scorer->AddWallRide(nan, nan);
    EXPECT_TRUE(std::isfinite(scorer->record.GetPoints()));
    EXPECT_TRUE(std::isfinite(scorer->record.GetGrindFeet()));
}

} // namespace
