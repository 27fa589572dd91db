/*
 * Checks the two, three and four component vectors and the scalar helpers on small tables and
 * hand-worked values. The tests share no state, and each builds its own vectors. Many later checks
 * compare vectors with operator==, which allows a small distance, so the first test fixes that
 * tolerance; EXPECT_EQ on single floats is used where the result must be exact. Printing and the
 * DirectX conversions are covered last.
 */
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{

using Hx::Vec2;
using Hx::Vec3;
using Hx::Vec4;

// Equality goes by the distance between the vectors, not by each component. Two differences of
// 0.00006 give a distance of about 0.000085 and pass; two of 0.00008 give about 0.000113 and fail,
// though each alone is below 0.0001.
TEST(VectorTest, EqualityIsWithinOneTenThousandth)
{
    const struct
    {
        Vec3 a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1.00005f, 2, 3}, true},
        {{1, 2, 3}, {1.0002f, 2, 3}, false},
        {{0, 0, 0}, {0.00006f, 0.00006f, 0}, true},
        {{0, 0, 0}, {0.00008f, 0.00008f, 0}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    EXPECT_TRUE(Vec4(1, 2, 3, 4) == Vec4(1, 2, 3, 4.00005f));
    EXPECT_FALSE(Vec2(1, 2) == Vec2(1, 2.0002f));
}

// Unlike operator==, this looks at each component by itself: three components of size 0.0001 have
// a length of about 0.00017 and still count as zero. The xyzZero column is the answer for a Vec3
// without w, which differs where only w is large.
TEST(VectorTest, IsZeroTestsEveryComponent)
{
    const struct
    {
        Vec4 v;
        bool zero;
        bool xyzZero;
    } cases[] = {
        {{0.00009f, 0, 0, 0}, true, true},
        {{0.0002f, 0, 0, 0}, false, false},
        // The float nearest 0.0001 lies just below the double 0.0001.
        {{0.0001f, -0.0001f, 0.0001f, 0}, true, true},
        {{0, 0, 0, -0.0002f}, false, true},
        {{0, 0, 0.00011f, 0}, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.v.IsZero(), c.zero);
        EXPECT_EQ(Vec3(c.v.x, c.v.y, c.v.z).IsZero(), c.xyzZero);
    }
    EXPECT_TRUE(Vec2(0.0001f, 0).IsZero());
}

TEST(VectorTest, ScalarHelpers)
{
    // The allowed difference grows with the values: about 0.1 at 1000 and about 100 at 1e6, so 101
    // is too much there. Near zero it does not shrink to nothing, since 0.00005 still equals 0.
    EXPECT_TRUE(IsEqual(1000.0f, 1000.05f));
    EXPECT_FALSE(IsEqual(0.5f, 0.50011f));
    EXPECT_TRUE(IsEqual(0.0, 0.00005));
    EXPECT_FALSE(IsEqual(1e6, 1e6 + 101.0));
    EXPECT_TRUE(IsEqual(Vec3(1000, 1, 0), Vec3(1000.05f, 1.00005f, 0.00005f)));
    EXPECT_FALSE(IsEqual(Vec3(1, 1, 1), Vec3(1, 1, 1.0002f)));

    // Wrap moves a value by one range width at most: -1 + 10 = 9, but 25 only comes down to 15,
    // still outside the range. The upper bound itself stays as it is. Callers must not expect a
    // full modulo.
    EXPECT_EQ(Wrap(-1, 0, 10), 9);
    EXPECT_EQ(Wrap(25, 0, 10), 15);
    EXPECT_EQ(Wrap(12, 0, 10), 2);
    EXPECT_EQ(Wrap(10, 0, 10), 10);
    // With the bounds reversed the first bound wins: 5 is below 10, so the result is 10.
    EXPECT_EQ(Clamp(5, 10, 0), 10);
    EXPECT_EQ(Clamp(-5, 0, 10), 0);
    EXPECT_EQ(Clamp(15, 0, 10), 10);
    EXPECT_TRUE(InRange(1, 1, 2));
    EXPECT_TRUE(InRange(2, 1, 2));
    EXPECT_TRUE(InRange(5, 5, 5));
    EXPECT_FALSE(InRange(2.0001f, 1, 2));
    EXPECT_EQ(Min(1.0f, 2.0f), 1.0f);
    EXPECT_EQ(Max(1.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(DegToRad(180), 3.1415927f);
    EXPECT_FLOAT_EQ(RadToDeg(Hx::Pi), 180.0f);

    // Zero has no bit set and needs its own rejection, because the usual test x & (x - 1) gives 0
    // for it too. The unsigned form must also accept the top bit, which a signed int would read as
    // negative.
    EXPECT_FALSE(IsPowOf2(0));
    EXPECT_FALSE(IsPowOf2(0u));
    EXPECT_FALSE(IsPowOf2(-8));
    EXPECT_TRUE(IsPowOf2(1));
    EXPECT_FALSE(IsPowOf2(6));
    EXPECT_TRUE(IsPowOf2(1 << 30));
    EXPECT_TRUE(IsPowOf2(0x80000000u));
    EXPECT_FALSE(IsPowOf2(0x80000001u));
}

TEST(VectorTest, DotAngleIsExactAtTheEnds)
{
    // Rounding can push the cosine of a vector with itself slightly past 1, where acos returns a
    // not-a-number. The ends must therefore come out as exactly 0 and Pi, also for vectors that
    // are not of unit length.
    const Vec3 unit = Vec3(1, 2, 3).Normalize();
    EXPECT_EQ(unit.DotAngleRadians(unit), 0.0f);
    EXPECT_EQ(Vec3(0, 0, 1).DotAngleRadians(Vec3(0, 0, 1)), 0.0f);
    EXPECT_EQ(Vec3(3, -4, 12).DotAngleRadians(Vec3(3, -4, 12)), 0.0f);
    EXPECT_EQ(unit.DotAngleRadians(-unit), Hx::Pi);
    EXPECT_EQ(Vec3(1, 0, 0).DotAngleRadians(Vec3(-5, 0, 0)), Hx::Pi);
    EXPECT_FLOAT_EQ(Vec3(1, 0, 0).DotAngleRadians(Vec3(0, 7, 0)), Hx::Pi / 2);
    EXPECT_FLOAT_EQ(Vec3(1, 0, 0).DotAngleRadians(Vec3(1, 1, 0)), Hx::Pi / 4);
}

TEST(VectorTest, Arithmetic)
{
    // Division by a scalar multiplies by its reciprocal; by a vector it divides.
    const Vec3 v(1, 2, 3);
    const float half = 1.0f / 3.0f;
    EXPECT_EQ((v / 3.0f).y, 2.0f * half);
    EXPECT_EQ((v / Vec3(3, 3, 3)).y, 2.0f / 3.0f);
    EXPECT_TRUE(v + 1.0f == Vec3(2, 3, 4));
    EXPECT_TRUE(v - Vec3(1, 1, 1) == Vec3(0, 1, 2));
    EXPECT_TRUE(v * Vec3(2, 3, 4) == Vec3(2, 6, 12));
    EXPECT_TRUE(-v == Vec3(-1, -2, -3));
    EXPECT_TRUE(Vec3(1, 0, 0).Cross(Vec3(0, 1, 0)) == Vec3(0, 0, 1));
    // In two dimensions the cross product is a single number, here 1 * 1 - 0 * 0 = 1.
    EXPECT_EQ(Vec2(1, 0).Cross(Vec2(0, 1)), 1.0f);
    EXPECT_EQ(Vec4(1, 2, 3, 4).Dot(Vec4(1, 1, 1, 1)), 10.0f);
    EXPECT_FLOAT_EQ(Vec4(1, 1, 1, 1).Length(), 2.0f);
    EXPECT_FLOAT_EQ(Vec3(3, 4, 12).Normalize().Length(), 1.0f);

    // The steps give (2, 3, 4), then (2, 2, 4), then (1, 1, 2).
    Vec3 w(1, 2, 3);
    w += Vec3(1, 1, 1);
    w -= Vec3(0, 1, 0);
    w /= 2.0f;
    EXPECT_TRUE(w == Vec3(1, 1, 2));
    // NormalizeThis changes the vector in place and returns a reference to it, so calls can be
    // chained.
    EXPECT_EQ(&w.NormalizeThis(), &w);
    EXPECT_FLOAT_EQ(w.Length(), 1.0f);
    w.ZeroThis();
    EXPECT_TRUE(w == Vec3());

    // Min and Max choose per component, so the result can be a mix that equals neither argument.
    EXPECT_TRUE(Min(Vec3(1, 5, 3), Vec3(2, 4, 3)) == Vec3(1, 4, 3));
    EXPECT_TRUE(Max(Vec4(1, 5, 3, 0), Vec4(2, 4, 3, -1)) == Vec4(2, 5, 3, 0));
    EXPECT_TRUE(Min(Vec2(1, 5), Vec2(2, 4)) == Vec2(1, 4));
}

TEST(VectorTest, Constructors)
{
    const Vec2 a(1, 2);
    const Vec2 b(3, 4);
    const Vec3 v(5, 6, 7);
    // Parts fill the components from left to right in argument order. Components left over become
    // 0, while a single number fills all four.
    const struct
    {
        Vec4 made;
        Vec4 expected;
    } cases[] = {
        {Vec4(), {0, 0, 0, 0}},        {Vec4(2), {2, 2, 2, 2}},       {Vec4(v, 8), {5, 6, 7, 8}},
        {Vec4(8, v), {8, 5, 6, 7}},    {Vec4(a, 8, 9), {1, 2, 8, 9}}, {Vec4(8, a, 9), {8, 1, 2, 9}},
        {Vec4(8, 9, a), {8, 9, 1, 2}}, {Vec4(a, b), {1, 2, 3, 4}},    {Vec4(a), {1, 2, 0, 0}},
        {Vec4(v), {5, 6, 7, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.made == c.expected);
    EXPECT_TRUE(Vec3(a, 9) == Vec3(1, 2, 9));
    EXPECT_TRUE(Vec3(9, a) == Vec3(9, 1, 2));
    EXPECT_TRUE(Vec3(a) == Vec3(1, 2, 0));
    EXPECT_TRUE(Vec3(4) == Vec3(4, 4, 4));
    // Converting to a shorter vector keeps the leading components and drops the rest.
    EXPECT_TRUE(Vec2(Vec4(1, 2, 3, 4)) == a);
    EXPECT_TRUE(Vec3(Vec4(5, 6, 7, 8)) == v);
    EXPECT_TRUE(Vec2(v) == Vec2(5, 6));
    EXPECT_STREQ(Vec3::TypeName(), "Vec3");
}

TEST(VectorTest, CheckedAccessRejectsIndicesOutsideTheVector)
{
    Vec4 v(1, 2, 3, 4);
    float value = -1;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(v.TryGetComponent(i, value));
        EXPECT_EQ(value, i + 1.0f);
    }
    // An index equal to the component count is already outside, as is a negative one; both must be
    // refused before memory is touched.
    EXPECT_FALSE(v.TryGetComponent(4, value));
    EXPECT_FALSE(v.TryGetComponent(-1, value));
    EXPECT_FALSE(v.TrySetComponent(4, 9));
    EXPECT_TRUE(v.TrySetComponent(3, 9));
    EXPECT_EQ(v.w, 9.0f);

    Vec3 u;
    EXPECT_FALSE(u.TrySetComponent(3, 1));
    EXPECT_TRUE(u.TrySetComponent(2, 1));
    EXPECT_EQ(u.z, 1.0f);
    Vec2 p;
    EXPECT_FALSE(p.TryGetComponent(2, value));
    EXPECT_TRUE(p.TrySetComponent(1, 5));
    EXPECT_EQ(p.y, 5.0f);

    // The number is cut toward zero before use, so -0.5 gives 0 and 2.9 gives 2, while 3 of 3 is
    // one past the end. 1e300 and the not-a-number must be refused before the conversion, because
    // converting them to int is undefined.
    const struct
    {
        double number;
        int count;
        bool valid;
        int index;
    } numbers[] = {
        {0, 3, true, 0},
        {2.9, 3, true, 2},
        {-0.5, 3, true, 0},
        {3, 3, false, 0},
        {-1, 3, false, 0},
        {1e300, 16, false, 0},
        {std::numeric_limits<double>::quiet_NaN(), 16, false, 0},
        {15.99, 16, true, 15},
    };
    for (const auto& n : numbers)
    {
        // The marker -7 shows that a refused number leaves the output untouched; the index column
        // is ignored in those rows.
        int index = -7;
        EXPECT_EQ(Hx::IndexFromNumber(n.number, n.count, index), n.valid) << n.number;
        EXPECT_EQ(index, n.valid ? n.index : -7);
    }
}

TEST(VectorTest, PrintForms)
{
    // All five prints land in one captured string, so their order is part of the check. A null
    // name leaves out the attribute and puts a tab in its place.
    testing::internal::CaptureStdout();
    Vec3(1, 2.5f, -3).Print();
    Vec3(1, 2, 3).PrintXml("offset");
    Vec3(0, 0, 0).PrintXml(nullptr);
    Vec2(1, 2).Print();
    Vec4(1, 2, 3, 4).Print();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "  1.000000   2.500000  -3.000000\n"
              "<Vector3 name=\"offset\" >\n\t<Float value=\"1.000000\" />\n\t<Float value=\"2.000000\" />\n"
              "\t<Float value=\"3.000000\" />\n</Vector3>\n"
              "<Vector3\t>\n\t<Float value=\"0.000000\" />\n\t<Float value=\"0.000000\" />\n"
              "\t<Float value=\"0.000000\" />\n</Vector3>\n"
              "  1.000000   2.000000\n"
              "  1.000000   2.000000   3.000000   4.000000\n");
}

TEST(VectorTest, DirectXConversions)
{
    const D3DXVECTOR3 a = static_cast<D3DXVECTOR3>(Hx::Vec3(1, 2, 3));
    // A w of 1 lets the translation of a 4x4 matrix act on the point; with w = 0 it has no effect.
    const D3DXVECTOR4 point = static_cast<D3DXVECTOR4>(Hx::Vec3(1, 2, 3));
    const D3DXVECTOR4 b = static_cast<D3DXVECTOR4>(Hx::Vec4(1, 2, 3, 4));
    EXPECT_EQ(a.z, 3.0f);
    EXPECT_EQ(point.w, 1.0f); // a Vec4 made from the same Vec3 has w = 0
    EXPECT_EQ(Hx::Vec4(Hx::Vec3(1, 2, 3)).w, 0.0f);
    EXPECT_EQ(b.w, 4.0f);
}

} // namespace
