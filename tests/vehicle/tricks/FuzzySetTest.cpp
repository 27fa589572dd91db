/*
 * Checks fuzzy set membership at hand-picked inputs: first the two basic shapes with their default
 * corners, alone and combined, then the same shapes with corners moved together so that a slope
 * has no width.
 */
#include "vehicle/tricks/FuzzySetGradeMembership.h"
#include "vehicle/tricks/FuzzySetIntersection.h"
#include "vehicle/tricks/FuzzySetTriangleMembership.h"
#include "vehicle/tricks/FuzzySetUnion.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using namespace Hx::Fuzzy;

TEST(FuzzySet, DefaultShapesAndTheirCombinations)
{
    const FuzzySetGradeMembership grade;
    const FuzzySetTriangleMembership triangle;
    const FuzzySetIntersection both(&triangle, &grade);
    const FuzzySetUnion either(&triangle, &grade);
    const FuzzySet universe;
    // The values fit a grade rising from 1 to 5 and a triangle with corners 2.5, 5 and 7. At 3
    // they give 2 / 4 = 0.5 and 0.5 / 2.5 = 0.2; the intersection takes the smaller, the union the
    // larger.
    const struct
    {
        float x, grade, triangle, both, either;
    } cases[] = {
        {-3.0f, 0.0f, 0.0f, 0.0f, 0.0f},    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {2.5f, 0.375f, 0.0f, 0.0f, 0.375f}, {3.0f, 0.5f, 0.2f, 0.2f, 0.5f},
        {3.5f, 0.625f, 0.4f, 0.4f, 0.625f}, {5.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {6.0f, 1.0f, 0.5f, 0.5f, 1.0f},     {7.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        {40.0f, 1.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(grade.Membership(c.x), c.grade) << c.x;
        EXPECT_FLOAT_EQ(triangle.Membership(c.x), c.triangle) << c.x;
        EXPECT_FLOAT_EQ(both.Membership(c.x), c.both) << c.x;
        EXPECT_FLOAT_EQ(either.Membership(c.x), c.either) << c.x;
        EXPECT_EQ(universe.Membership(c.x), 1.0f);
    }
}

// Owners write the corners; corners that meet make steps, never a division by zero.
TEST(FuzzySet, CornersThatMeetGiveStepsNotNaN)
{
    FuzzySetGradeMembership step;
    step.start = step.end = 2.0f;
    // The shared corner itself still belongs to the low side.
    EXPECT_EQ(step.Membership(2.0f), 0.0f);
    EXPECT_EQ(step.Membership(2.0001f), 1.0f);

    FuzzySetTriangleMembership spike;
    spike.left = spike.peak = 1.0f;
    spike.right = 3.0f;
    EXPECT_EQ(spike.Membership(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(spike.Membership(2.0f), 0.5f);
    // The left corner stays at 1, so 2 is now halfway up the rising side; at 3 any number will do.
    spike.peak = spike.right = 3.0f;
    EXPECT_FLOAT_EQ(spike.Membership(2.0f), 0.5f);
    EXPECT_FALSE(std::isnan(spike.Membership(3.0f)));
}

} // namespace
