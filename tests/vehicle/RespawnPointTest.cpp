#include "vehicle/RespawnPoint.h"
#include "vehicle/CarLogic.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using Hx::Mtx33;
using Hx::Vec3;

// Level data hands orientations in: a rotation, even skewed or scaled a little, can be made
// one; zero, flat, mirrored or non-finite matrices cannot.
TEST(RespawnPoint, OnlyNearRotationsAreRotationLike)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        Mtx33 m;
        bool expected;
    } cases[] = {
        {"identity", Mtx33::Identity(), true},
        {"a rotation", Mtx33::RotateX(0.3f) * Mtx33::RotateZ(2.5f), true},
        {"upside down", Mtx33::RotateY(3.14159f), true},
        {"skewed and scaled", Mtx33(Vec3(2, 0.3f, 0.1f), Vec3(0.2f, 0.5f, -0.4f), Vec3(0.1f, 0.2f, 3)), true},
        {"all zero", Mtx33(), false},
        {"one axis zero", Mtx33(Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 1)), false},
        {"flat", Mtx33(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(1, 1, 0)), false},
        {"mirrored", Mtx33::Scale(-1, 1, 1), false},
        {"infinite", Mtx33(Vec3(inf, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)), false},
        {"not a number", Mtx33(Vec3(1, 0, 0), Vec3(0, std::nanf(""), 0), Vec3(0, 0, 1)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RespawnPoint::RotationLike(c.m), c.expected) << c.what;
}

// A point the car can take replaces the last one, its orientation made orthonormal; one at
// infinity or with an all-zero orientation leaves the last one as it was.
TEST(RespawnPoint, OnlyAFiniteUprightPointIsTaken)
{
    const float inf = std::numeric_limits<float>::infinity();
    CarLogic car;
    ASSERT_TRUE(RespawnPoint::Set(car, Vec3(1, 2, 3), Mtx33(Vec3(2, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 2))));
    EXPECT_EQ(car.respawnPosition, Vec3(1, 2, 3));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(car.respawnOrientation.m[i], Mtx33::Identity().m[i], 1e-6f);

    EXPECT_FALSE(RespawnPoint::Set(car, Vec3(0, inf, 0), Mtx33::Identity()));
    EXPECT_FALSE(RespawnPoint::Set(car, Vec3(0, std::nanf(""), 0), Mtx33::Identity()));
    EXPECT_FALSE(RespawnPoint::Set(car, Vec3(5, 5, 5), Mtx33()));
    EXPECT_EQ(car.respawnPosition, Vec3(1, 2, 3));
    EXPECT_NEAR(car.respawnOrientation.m[0], 1.0f, 1e-6f);
}

} // namespace
