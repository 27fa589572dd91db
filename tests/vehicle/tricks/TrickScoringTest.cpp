#include "hexmoor/math/Vec3.h"
#include "platform/sound/NameHash.h"
#include "vehicle/tricks/RotationClassifier.h"
#include "vehicle/tricks/RotationCurve.h"
#include "vehicle/tricks/TrickPhrase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using Vo::RotationClassifier;
using Vo::RotationCurve;

// Worked by hand from the table: n x the fixed value up to 5; base + slope x n up to 7; then
// each segment's slope from the previous breakpoint (7, 9, 12, 15, 20, 50); 1 a rotation after 50.
TEST(RotationCurve, SixCurvesAtTheirBreakpoints)
{
    const int counts[] = {0, 1, 5, 6, 7, 8, 9, 10, 12, 15, 20, 50, 51};
    const struct
    {
        const char* name;
        const RotationCurve& curve;
        int points[13];
    } curves[] = {
        {"barrel roll",
         RotationCurve::BarrelRoll,
         {0, 150, 750, 875, 1000, 1100, 1200, 1275, 1425, 1575, 1700, 2000, 2001}},
        {"backflip",
         RotationCurve::Backflip,
         {0, 300, 1500, 1750, 2000, 2200, 2400, 2550, 2850, 3150, 3400, 4000, 4001}},
        {"frontflip",
         RotationCurve::Frontflip,
         {0, 400, 2000, 2325, 2650, 2900, 3150, 3300, 3600, 3825, 3975, 4275, 4276}},
        {"frisbee",
         RotationCurve::Frisbee,
         {0, 500, 2500, 2900, 3300, 3625, 3950, 4200, 4700, 5150, 5525, 6425, 6426}},
        {"front twist",
         RotationCurve::FrontTwist,
         {0, 550, 2750, 3175, 3600, 3950, 4300, 4575, 5125, 5650, 6100, 7150, 7151}},
        {"back twist",
         RotationCurve::BackTwist,
         {0, 450, 2250, 2600, 2950, 3250, 3550, 3775, 4225, 4675, 5050, 5950, 5951}},
    };
    for (const auto& c : curves)
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(c.curve.Points(counts[i]), c.points[i]) << c.name << " x" << counts[i];
    EXPECT_EQ(RotationCurve::BarrelRoll.Points(-3), 0);
}

// The cones: c1 = cos(0.55 x 30 degrees) = cos(16.5 degrees) = 0.9588 for rolls and flips,
// c2 = cos(30 degrees) = 0.8660 for frisbees; 16 degrees off an axis is inside, 17 outside.
TEST(RotationClassifier, ConesAndTwists)
{
    const float s16 = std::sin(16.0f * 3.14159265f / 180.0f), c16 = std::cos(16.0f * 3.14159265f / 180.0f);
    const float s17 = std::sin(17.0f * 3.14159265f / 180.0f), c17 = std::cos(17.0f * 3.14159265f / 180.0f);
    const float s29 = std::sin(29.0f * 3.14159265f / 180.0f), c29 = std::cos(29.0f * 3.14159265f / 180.0f);
    const float s31 = std::sin(31.0f * 3.14159265f / 180.0f), c31 = std::cos(31.0f * 3.14159265f / 180.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Hx::Vec3 v;
        RotationClassifier::Kind kind;
    } cases[] = {
        {{0, 6.5f, 0}, RotationClassifier::RightBarrelRoll},
        {{0, -6.5f, 0}, RotationClassifier::LeftBarrelRoll},
        {{6.5f, 0, 0}, RotationClassifier::Backflip},
        {{-6.5f, 0, 0}, RotationClassifier::Frontflip},
        {{0, 0, 6.5f}, RotationClassifier::LeftFrisbee},
        {{0, 0, -6.5f}, RotationClassifier::RightFrisbee},
        {{0, c16, s16}, RotationClassifier::RightBarrelRoll},
        {{s16 * 7, -c16 * 7, 0}, RotationClassifier::LeftBarrelRoll},
        {{-c16, 0, -s16}, RotationClassifier::Frontflip},
        // 17 degrees off the forward axis towards the up axis: no cone, and no x for a twist.
        {{0, c17, s17}, RotationClassifier::None},
        {{s17, c17, 0}, RotationClassifier::BackTwistA},
        {{-s17, c17, 0}, RotationClassifier::FrontTwistA},
        {{-s17, -c17, 0}, RotationClassifier::FrontTwistB},
        {{s17, -c17, 0}, RotationClassifier::BackTwistB},
        {{c17, s17, 0}, RotationClassifier::BackTwistA},
        {{s29, 0, c29}, RotationClassifier::LeftFrisbee},
        {{0, -s29, -c29}, RotationClassifier::RightFrisbee},
        {{s31, 0, c31}, RotationClassifier::None},
        {{0.5f, 0.5f, 0.7071f}, RotationClassifier::BackTwistA},
        {{0, 0, 0}, RotationClassifier::None},
        {{nan, 1, 0}, RotationClassifier::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotationClassifier::Classify(c.v, 0.55f, 1.0f), c.kind)
            << c.v.x << ", " << c.v.y << ", " << c.v.z;

    // With an ease of 1 the roll cone is 30 degrees wide too.
    EXPECT_EQ(RotationClassifier::Classify(Hx::Vec3(0, c17, s17), 1.0f, 1.0f),
              RotationClassifier::RightBarrelRoll);
}

// The phrase ids are the announcer bank's events: "Play_" and the title's letters and digits.
TEST(TrickPhrase, IdsAreTheAnnouncerBankEvents)
{
    EXPECT_EQ(Vo::TrickPhrase::Id("Barrel Roll"), 0xC4129ECBu);
    EXPECT_EQ(Vo::TrickPhrase::Id("Twist And Shout"), 0xA202A329u);
    EXPECT_EQ(Vo::TrickPhrase::Id("Cool!!"), Snd::HashName("Play_Cool"));
    EXPECT_STREQ(Vo::TrickPhrase::ForDistance(0.07f), "Yeah");
    EXPECT_STREQ(Vo::TrickPhrase::ForDistance(0.1f), "Yeah!");
    EXPECT_STREQ(Vo::TrickPhrase::ForDistance(0.2f), "Yeah!!");
    EXPECT_STREQ(Vo::TrickPhrase::ForRotations(0, 0, 0, 0, 0, 0, 2, 0), "Twist And Shout");
    EXPECT_STREQ(Vo::TrickPhrase::ForRotations(0, 2, 1, 0, 0, 0, 0, 0), "Backflip");
    EXPECT_EQ(Vo::TrickPhrase::ForRotations(2, 0, 0, 0, 0, 0, 3, 0), nullptr);
}

} // namespace
