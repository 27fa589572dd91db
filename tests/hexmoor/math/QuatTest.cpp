#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Mtx33.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using Hx::Mtx33;
using Hx::Quat;
using Hx::Vec3;

void ExpectNear(const Quat& a, const Quat& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.w, b.w, tolerance);
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const Mtx33& a, const Mtx33& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(QuatTest, HamiltonProducts)
{
    const Quat one(1, 0, 0, 0), i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    const struct
    {
        Quat a, b, product;
    } cases[] = {
        {i, j, k},
        {j, k, i},
        {k, i, j},
        {j, i, Quat(0, 0, 0, -1)},
        {i, i, Quat(-1, 0, 0, 0)},
        {one, Quat(1, 2, 3, 4), Quat(1, 2, 3, 4)},
        {Quat(1, 2, 3, 4), Quat(5, 6, 7, 8), Quat(-60, 12, 30, 24)},
    };
    for (const auto& c : cases)
        ExpectNear(c.a * c.b, c.product, 0);

    // The pure-vector product is the full product with w = 0.
    const Quat q(0.5f, -1, 2, 0.25f);
    ExpectNear(Quat::MulVec3(Vec3(3, -1, 2), q), Quat(0, 3, -1, 2) * q, 0);

    // a * b turns by b first, then by a: the same order as matrices.
    const Quat a = Quat::FromAxisAngle(0.7f, Vec3(1, 0, 0));
    const Quat b = Quat::FromAxisAngle(-1.3f, Vec3(0, 0, 1));
    ExpectNear(Quat::ToMtx33(a * b), Quat::ToMtx33(a) * Quat::ToMtx33(b));

    ExpectNear(Quat(1, 2, 3, 4) + Quat(1, 1, 1, 1), Quat(2, 3, 4, 5), 0);
    ExpectNear(Quat::Scale(Quat(1, 2, 3, 4), 2), Quat(2, 4, 6, 8), 0);
    EXPECT_FLOAT_EQ(Quat::Length(Quat(1, 1, 1, 1)), 2.0f);
    Quat n(0, 3, 0, 4);
    ExpectNear(n.NormalizeThis(), Quat(0, 0.6f, 0, 0.8f));
    Quat identity(5, 5, 5, 5);
    identity.SetIdentity();
    ExpectNear(identity, Quat::Identity(), 0);
    ExpectNear(Quat(), Quat::Identity(), 0);
}

TEST(QuatTest, MatrixConversions)
{
    const Vec3 axes[] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 2, -2).Normalize(),
                         Vec3(-0.3f, 0.1f, 0.9f).Normalize()};
    const float angles[] = {0.0f, 1e-4f, -1e-4f, 0.5f, -2.0f, 3.0f, Hx::Pi, -Hx::Pi + 1e-3f};
    for (const Vec3& axis : axes)
        for (float angle : angles)
        {
            SCOPED_TRACE(testing::Message()
                         << "angle " << angle << " axis " << axis.x << " " << axis.y << " " << axis.z);
            const Quat q = Quat::FromAxisAngle(angle, axis);
            const Mtx33 m = Mtx33::Rotate(axis.x, axis.y, axis.z, angle);
            ExpectNear(Quat::ToMtx33(q), m);

            // Back from the matrix: the same rotation, of unit length, with no not-a-number.
            const Quat back = Quat::FromMtx33(m);
            ASSERT_FALSE(std::isnan(back.w) || std::isnan(back.x) || std::isnan(back.y) ||
                         std::isnan(back.z));
            EXPECT_NEAR(Quat::Length(back), 1.0f, 1e-5f);
            ExpectNear(Quat::ToMtx33(back), m, 2e-5f);
        }

    // Rounding noise on the identity must not turn into a half turn.
    const Mtx33 noisy(0.9999999f, 0, 0, 0, 1.0000001f, 0, 0, 0, 1);
    ExpectNear(Quat::ToMtx33(Quat::FromMtx33(noisy)), Mtx33::Identity(), 1e-5f);

    ExpectNear(Quat::FromMtx33(Mtx33::Identity()), Quat(1, 0, 0, 0), 0);
    ExpectNear(Quat::FromMtx33(Mtx33(1, 0, 0, 0, -1, 0, 0, 0, -1)), Quat(0, 1, 0, 0), 0);
    ExpectNear(Quat::FromMtx33(Mtx33(-1, 0, 0, 0, 1, 0, 0, 0, -1)), Quat(0, 0, 1, 0), 0);
    ExpectNear(Quat::FromMtx33(Mtx33(-1, 0, 0, 0, -1, 0, 0, 0, 1)), Quat(0, 0, 0, 1), 0);
}

TEST(QuatTest, FromMtx33KeepsTheSignOfTheLargestAxisComponent)
{
    // The largest-diagonal form makes the vector component of the largest diagonal term
    // non-negative; the w branch keeps that, so blends of converted matrices take the arcs
    // they always took.
    const struct
    {
        float angle;
        Vec3 axis;
        Quat expected;
    } cases[] = {
        {0.5f, Vec3(1, 0, 0), Quat(std::cos(0.25f), std::sin(0.25f), 0, 0)},
        {-0.5f, Vec3(1, 0, 0), Quat(-std::cos(0.25f), std::sin(0.25f), 0, 0)},
        {-0.5f, Vec3(0, 1, 0), Quat(-std::cos(0.25f), 0, std::sin(0.25f), 0)},
        {2.5f, Vec3(0, 0, -1), Quat(-std::cos(1.25f), 0, 0, std::sin(1.25f))},
    };
    for (const auto& c : cases)
        ExpectNear(Quat::FromMtx33(Mtx33::Rotate(c.axis.x, c.axis.y, c.axis.z, c.angle)), c.expected);
}

TEST(QuatTest, BlendsReachTheirEnds)
{
    const Quat a = Quat::FromAxisAngle(0.4f, Vec3(0, 0, 1));
    const Quat b = Quat::FromAxisAngle(1.6f, Vec3(0, 1, 0));
    ExpectNear(Quat::Slerp(a, b, 0), b);
    ExpectNear(Quat::Slerp(a, b, 1), a);
    ExpectNear(Quat::Nlerp(a, b, 0), b);
    ExpectNear(Quat::Nlerp(a, b, 1), a);
    ExpectNear(Quat::Lerp(a, b, 0), b);
    ExpectNear(Quat::Lerp(a, b, 1), a);
    for (float t : {0.0f, 0.3f, 1.0f})
        ExpectNear(Quat::Slerp(a, a, t), a, 0);

    // Slerp keeps unit length and turns at an even rate.
    const Quat mid = Quat::Slerp(Quat::FromAxisAngle(1.0f, Vec3(0, 0, 1)), Quat::Identity(), 0.25f);
    ExpectNear(mid, Quat::FromAxisAngle(0.25f, Vec3(0, 0, 1)));

    // Opposite signs: Nlerp takes the short way to the same rotation, Lerp's weights cancel.
    ExpectNear(Quat::Nlerp(a, Quat::Scale(a, -1), 0.5f), Quat::Scale(a, -1));
    ExpectNear(Quat::Lerp(a, Quat::Scale(a, -1), 0.5f), a);
    // Slerp does not flip: it reaches the far end the long way without failing.
    ExpectNear(Quat::Slerp(a, Quat::Scale(a, -1), 0.0f), Quat::Scale(a, -1));
}

} // namespace
