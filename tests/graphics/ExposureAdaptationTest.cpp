#include "graphics/ExposureAdaptation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using Vo::ExposureAdaptation;

void ExpectRelative(float actual, float expected)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 2e-6f);
}

// Black: ln 0 is minus infinity in both curves. What is negative or not a number is black.
TEST(ExposureAdaptation, ABlackSceneGivesTheLowestBranchesAndFullWeightToB)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float black[][3] = {{0, 0, 0}, {-1, -0.5f, -2}, {nan, 0, -1}};
    for (const auto& light : black)
    {
        const ExposureAdaptation::Targets targets = ExposureAdaptation::Measure(light[0], light[1], light[2]);
        ExpectRelative(targets.a, std::exp(0.72f));
        ExpectRelative(targets.b, std::exp(2.86f));
        EXPECT_EQ(targets.k, 1.0f);
    }
}

// Values worked out by hand (in double precision, with the exponents 2.7 and 2.18 as floats),
// covering the three branches of each curve.
TEST(ExposureAdaptation, EveryBranchOfBothCurves)
{
    const struct
    {
        float red, green, blue;
        float a, b, k;
    } cases[] = {
        // A lowest, B lowest.
        {0.0005f, 0.0005f, 0.0005f, 2.054433f, 17.46153f, 0.9998641f},
        // A lowest, B on its curve.
        {0.005f, 0.005f, 0.005f, 2.054433f, 11.00881f, 0.9986427f},
        // A on its curve, B straight.
        {0.05f, 0.05f, 0.05f, 1.753103f, 1.365579f, 0.9865586f},
        {0.2f, 0.1f, 0.05f, 1.327936f, 0.5581441f, 0.9676175f},
        // Both straight; a glaring scene gives B no weight.
        {1, 1, 1, 0.3131999f, 0.06827894f, 0.7767784f},
        {30, 30, 30, 0.01044f, 0.002275965f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.red);
        const ExposureAdaptation::Targets targets = ExposureAdaptation::Measure(c.red, c.green, c.blue);
        ExpectRelative(targets.a, c.a);
        ExpectRelative(targets.b, c.b);
        EXPECT_NEAR(targets.k, c.k, 1e-6f);
    }
    // An infinite brightness takes the limit of K, which clamps to 0.
    const float inf = std::numeric_limits<float>::infinity();
    const ExposureAdaptation::Targets glare = ExposureAdaptation::Measure(inf, 1, 1);
    EXPECT_EQ(glare.k, 0.0f);
    EXPECT_EQ(glare.a, 0.0f);
}

TEST(ExposureAdaptation, ExposuresApproachTheirTargetsAtTheirRatesAndMakeTheColour)
{
    ExposureAdaptation::Targets targets;
    targets.a = 2.1f;
    targets.b = 17.1f;
    float a = 0.1f;
    float b = 0.1f;
    ExposureAdaptation::Adapt(targets, 0.02f, a, b);
    EXPECT_FLOAT_EQ(a, 0.1f + 2.0f * 0.2f);
    EXPECT_FLOAT_EQ(b, 0.1f + 17.0f * 0.05f);
    // Downward as well, and a tenth of a second takes A all the way.
    targets.a = 0.5f;
    ExposureAdaptation::Adapt(targets, 0.1f, a, b);
    EXPECT_FLOAT_EQ(a, 0.5f);

    const Hx::Vec4 color = ExposureAdaptation::Color(0.5f, 2.0f, 4.0f, 0.25f);
    EXPECT_FLOAT_EQ(color.x, 0.5f * 2.0f * 1.75f);
    EXPECT_EQ(color.x, color.y);
    EXPECT_EQ(color.x, color.z);
    EXPECT_FLOAT_EQ(color.w, 0.5f * 4.0f * 0.25f);
}

} // namespace
