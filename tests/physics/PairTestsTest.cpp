#include "physics/narrowphase/BoxFeatures.h"
#include "physics/narrowphase/BoxSeparatingAxes.h"
#include "physics/narrowphase/ClosedFormTests.h"
#include "physics/narrowphase/MPRIntersector.h"
#include "physics/shapes/ShapeSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

// Distinct stand-ins for the colliders, never dereferenced: the tests check which one
// became a and which b.
Vo::ColliderAbstract* const First = reinterpret_cast<Vo::ColliderAbstract*>(0x1000);
Vo::ColliderAbstract* const Second = reinterpret_cast<Vo::ColliderAbstract*>(0x2000);

Vo::SphereShape Sphere(Vo::ColliderAbstract* who, const Hx::Vec3& p, float r = 1.0f)
{
    Vo::SphereShape s;
    s.collider = who;
    s.position = p;
    s.radius = r;
    return s;
}

Vo::AlignedBoxShape Aligned(Vo::ColliderAbstract* who, const Hx::Vec3& p, const Hx::Vec3& h = Hx::Vec3(1.0f))
{
    return Vo::AlignedBoxShape{who, p, h};
}

Vo::OrientedBoxShape Oriented(Vo::ColliderAbstract* who, const Hx::Vec3& p,
                              const Hx::Vec3& h = Hx::Vec3(1.0f), const Hx::Mtx33& r = Hx::Mtx33::Identity())
{
    return Vo::OrientedBoxShape{who, p, r, h};
}

const Vo::GroundPlaneShape Plane{First, Hx::Vec3()};

// A record full of values no test writes, so that every field is seen to be written.
Vo::CollisionInfo Stale()
{
    Vo::CollisionInfo info;
    info.depth = -99.0f;
    info.normal = info.pointOnA = info.pointOnB = Hx::Vec3(-99.0f);
    return info;
}

void ExpectContact(const Vo::CollisionInfo& out, Vo::ColliderAbstract* a, Vo::ColliderAbstract* b,
                   float depth, const Hx::Vec3& normal, const Hx::Vec3& pointOnA, const Hx::Vec3& pointOnB)
{
    EXPECT_EQ(out.a, a);
    EXPECT_EQ(out.b, b);
    EXPECT_NEAR(out.depth, depth, 1e-5f);
    EXPECT_EQ(out.normal, normal) << out.normal.x << " " << out.normal.y << " " << out.normal.z;
    EXPECT_EQ(out.pointOnA, pointOnA) << out.pointOnA.x << " " << out.pointOnA.y << " " << out.pointOnA.z;
    EXPECT_EQ(out.pointOnB, pointOnB) << out.pointOnB.x << " " << out.pointOnB.y << " " << out.pointOnB.z;
}

TEST(BoxFeatures, SelectBoxFeatureFreesAxesBelowTheTolerance)
{
    const struct
    {
        Hx::Vec3 d;
        int count;
        int corners[4];
    } cases[] = {{{1, 1, 1}, 1, {7}},
                 {{-1, 0.5f, -0.2f}, 1, {2}},
                 {{0, 0, -1}, 4, {0, 1, 2, 3}},
                 {{0.005f, 1, 0}, 4, {2, 3, 6, 7}},
                 {{1, 0, 1}, 2, {5, 7}},
                 {{0, 0, 0}, 4, {0, 1, 2, 3}},
                 {{0, 0.001f, 0.001f}, 4, {4, 5, 6, 7}}};
    for (const auto& c : cases)
    {
        int corners[4] = {-1, -1, -1, -1};
        ASSERT_EQ(Vo::SelectBoxFeature(c.d, corners), c.count) << c.d.x << " " << c.d.y << " " << c.d.z;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(corners[i], c.corners[i]);
    }
}

TEST(ClosedFormTests, GroundPlane)
{
    Vo::CollisionInfo out = Stale();
    ASSERT_TRUE(Vo::CollidePlaneSphere(out, Plane, Sphere(Second, Hx::Vec3(3, 4, 0.4f))));
    ExpectContact(out, First, Second, 0.6f, Hx::Vec3(0, 0, 1), Hx::Vec3(3, 4, 0), Hx::Vec3(3, 4, 0.4f));
    EXPECT_FALSE(Vo::CollidePlaneSphere(out, Plane, Sphere(Second, Hx::Vec3(3, 4, 1.0f))));

    out = Stale();
    ASSERT_TRUE(Vo::CollidePlaneAlignedBox(out, Plane, Aligned(Second, Hx::Vec3(1, 2, 0.25f))));
    ExpectContact(out, Second, First, 0.75f, Hx::Vec3(0, 0, -1), Hx::Vec3(1, 2, 0.25f), Hx::Vec3(1, 2, 0));
    EXPECT_FALSE(Vo::CollidePlaneAlignedBox(out, Plane, Aligned(Second, Hx::Vec3(1, 2, 1.0f))));

    // Flat: the four bottom corners; tilted onto an edge: the middle of that edge. A tilt
    // below about 0.57 degrees still counts as flat.
    out = Stale();
    const Hx::Vec3 half(1, 2, 0.5f);
    ASSERT_TRUE(Vo::CollidePlaneOrientedBox(out, Plane, Oriented(Second, Hx::Vec3(5, 6, 0.3f), half)));
    ExpectContact(out, First, Second, 0.2f, Hx::Vec3(0, 0, 1), Hx::Vec3(5, 6, -0.2f), Hx::Vec3(5, 6, -0.2f));

    const Hx::Mtx33 tilt = Hx::Mtx33::RotateX(0.5f);
    const Vo::OrientedBoxShape onEdge = Oriented(Second, Hx::Vec3(0, 0, 0.9f), half, tilt);
    ASSERT_TRUE(Vo::CollidePlaneOrientedBox(out, Plane, onEdge));
    float lowest = 1e9f;
    for (int k = 0; k < 8; ++k)
        lowest = Min(lowest, onEdge.Corner(k).z);
    Hx::Vec3 sum;
    int count = 0;
    for (int k = 0; k < 8; ++k)
        if (onEdge.Corner(k).z < lowest + 1e-4f)
        {
            sum += onEdge.Corner(k);
            ++count;
        }
    ASSERT_EQ(count, 2);
    const Hx::Vec3 edgeMiddle = sum * 0.5f;
    EXPECT_EQ(out.pointOnA, edgeMiddle);
    EXPECT_NEAR(out.depth, -edgeMiddle.z, 1e-5f);

    const Vo::OrientedBoxShape almostFlat =
        Oriented(Second, Hx::Vec3(0, 0, 0.3f), half, Hx::Mtx33::RotateX(0.009f));
    ASSERT_TRUE(Vo::CollidePlaneOrientedBox(out, Plane, almostFlat));
    EXPECT_EQ(out.pointOnA, almostFlat.position + almostFlat.orientation * Hx::Vec3(0, 0, -0.5f));
    EXPECT_FALSE(Vo::CollidePlaneOrientedBox(out, Plane, Oriented(Second, Hx::Vec3(0, 0, 0.5f), half)));
}

TEST(ClosedFormTests, Spheres)
{
    Vo::CollisionInfo out = Stale();
    ASSERT_TRUE(
        Vo::CollideSpheres(out, Sphere(First, Hx::Vec3(0, 0, 0)), Sphere(Second, Hx::Vec3(0, 1.5f, 0), 2)));
    ExpectContact(out, First, Second, 1.5f, Hx::Vec3(0, 1, 0), Hx::Vec3(0, 1, 0), Hx::Vec3(0, -0.5f, 0));
    EXPECT_FALSE(
        Vo::CollideSpheres(out, Sphere(First, Hx::Vec3(0, 0, 0)), Sphere(Second, Hx::Vec3(2, 0, 0))));
    // The radius as stored: the scale does not count here.
    Vo::SphereShape scaled = Sphere(Second, Hx::Vec3(2.5f, 0, 0));
    scaled.scaleX = 3.0f;
    EXPECT_FALSE(Vo::CollideSpheres(out, Sphere(First, Hx::Vec3(0, 0, 0)), scaled));

    // Coincident centres push along +X rather than spreading a NaN normal.
    out = Stale();
    ASSERT_TRUE(
        Vo::CollideSpheres(out, Sphere(First, Hx::Vec3(1, 1, 1)), Sphere(Second, Hx::Vec3(1, 1, 1), 0.5f)));
    ExpectContact(out, First, Second, 1.5f, Hx::Vec3(1, 0, 0), Hx::Vec3(2, 1, 1), Hx::Vec3(0.5f, 1, 1));
}

TEST(ClosedFormTests, SphereAgainstBoxes)
{
    const Vo::SphereShape outside = Sphere(First, Hx::Vec3(1.5f, 0.5f, 0));
    Vo::CollisionInfo out = Stale();
    ASSERT_TRUE(Vo::CollideSphereAlignedBox(out, outside, Aligned(Second, Hx::Vec3())));
    ExpectContact(out, First, Second, 0.5f, Hx::Vec3(-1, 0, 0), Hx::Vec3(0.5f, 0.5f, 0),
                  Hx::Vec3(1, 0.5f, 0));
    out = Stale();
    ASSERT_TRUE(Vo::CollideSphereOrientedBox(out, outside, Oriented(Second, Hx::Vec3())));
    ExpectContact(out, First, Second, 0.5f, Hx::Vec3(-1, 0, 0), Hx::Vec3(0.5f, 0.5f, 0),
                  Hx::Vec3(1, 0.5f, 0));
    EXPECT_FALSE(
        Vo::CollideSphereAlignedBox(out, Sphere(First, Hx::Vec3(2, 0, 0)), Aligned(Second, Hx::Vec3())));

    // A centre inside the box measures toward the box centre, for both kinds alike: the
    // depth may be negative. On the box centre itself the normal is +X.
    const Vo::SphereShape inside = Sphere(First, Hx::Vec3(0, 0, 1.5f));
    const Hx::Vec3 tall(1, 1, 2);
    for (const bool aligned : {true, false})
    {
        out = Stale();
        ASSERT_TRUE(aligned ? Vo::CollideSphereAlignedBox(out, inside, Aligned(Second, Hx::Vec3(), tall))
                            : Vo::CollideSphereOrientedBox(out, inside, Oriented(Second, Hx::Vec3(), tall)));
        ExpectContact(out, First, Second, -0.5f, Hx::Vec3(0, 0, -1), Hx::Vec3(0, 0, 0.5f), Hx::Vec3(0, 0, 0));
        out = Stale();
        const Vo::SphereShape centred = Sphere(First, Hx::Vec3(4, 4, 4));
        ASSERT_TRUE(aligned
                        ? Vo::CollideSphereAlignedBox(out, centred, Aligned(Second, Hx::Vec3(4, 4, 4)))
                        : Vo::CollideSphereOrientedBox(out, centred, Oriented(Second, Hx::Vec3(4, 4, 4))));
        ExpectContact(out, First, Second, 1.0f, Hx::Vec3(1, 0, 0), Hx::Vec3(5, 4, 4), Hx::Vec3(4, 4, 4));
    }

    // The oriented box is met in its own axes.
    const Vo::OrientedBoxShape turned =
        Oriented(Second, Hx::Vec3(), Hx::Vec3(2, 0.5f, 0.5f), Hx::Mtx33::RotateZ(Hx::Pi / 2));
    ASSERT_TRUE(Vo::CollideSphereOrientedBox(out, Sphere(First, Hx::Vec3(0, 2.5f, 0)), turned));
    EXPECT_NEAR(out.depth, 0.5f, 1e-5f);
    EXPECT_EQ(out.normal, Hx::Vec3(0, -1, 0));
}

TEST(ClosedFormTests, AlignedBoxesWriteAWholeRecord)
{
    // Overlaps 0.3, 0.3 and 1.5: x and y tie and the later axis wins.
    Vo::CollisionInfo out = Stale();
    ASSERT_TRUE(Vo::CollideAlignedBoxes(out, Aligned(First, Hx::Vec3()),
                                        Aligned(Second, Hx::Vec3(1.7f, 1.7f, 0.5f))));
    ExpectContact(out, First, Second, 0.3f, Hx::Vec3(0, 1, 0), Hx::Vec3(0.85f, 1.0f, 0.25f),
                  Hx::Vec3(0.85f, 0.7f, 0.25f));

    const struct
    {
        Hx::Vec3 offset;
        Hx::Vec3 normal;
        float depth;
    } cases[] = {{{1.8f, 0, 0}, {1, 0, 0}, 0.2f},
                 {{-1.8f, 0.5f, 0}, {-1, 0, 0}, 0.2f},
                 {{0, 0.2f, -1.6f}, {0, 0, -1}, 0.4f},
                 {{0, 0, 0}, {0, 0, -1}, 2.0f},
                 {{0.5f, 0.5f, 0.5f}, {0, 0, 1}, 1.5f}};
    for (const auto& c : cases)
    {
        out = Stale();
        const Vo::AlignedBoxShape a = Aligned(First, Hx::Vec3(3, 3, 3));
        const Vo::AlignedBoxShape b = Aligned(Second, Hx::Vec3(3, 3, 3) + c.offset);
        ASSERT_TRUE(Vo::CollideAlignedBoxes(out, a, b)) << c.offset.x;
        EXPECT_EQ(out.normal, c.normal);
        EXPECT_NEAR(out.depth, c.depth, 1e-5f);
        // Each point on its own box's face toward the other, the depth apart along the normal.
        EXPECT_NEAR((out.pointOnA - out.pointOnB).Dot(out.normal), out.depth, 1e-5f);
        EXPECT_TRUE(a.Bounds().Grown(1e-5f).Contains(Hx::AABB{out.pointOnA, out.pointOnA}));
        EXPECT_TRUE(b.Bounds().Grown(1e-5f).Contains(Hx::AABB{out.pointOnB, out.pointOnB}));
    }
    EXPECT_FALSE(
        Vo::CollideAlignedBoxes(out, Aligned(First, Hx::Vec3()), Aligned(Second, Hx::Vec3(0, 2, 0))));
}

TEST(BoxSeparatingAxes, FaceAgainstFaceTakesTheMeanOfTheMovedCorners)
{
    Vo::CollisionInfo out = Stale();
    const Vo::OrientedBoxShape a = Oriented(First, Hx::Vec3(10, 0, 0));
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, a, Oriented(Second, Hx::Vec3(11.5f, 0, 0))));
    ExpectContact(out, First, Second, 0.50003f, Hx::Vec3(1, 0, 0), Hx::Vec3(10.75f, 0, 0),
                  Hx::Vec3(10.75f, 0, 0));

    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, a, Oriented(Second, Hx::Vec3(8.5f, 0, 0))));
    EXPECT_EQ(out.normal, Hx::Vec3(-1, 0, 0));
    EXPECT_EQ(out.pointOnA, Hx::Vec3(9.25f, 0, 0));

    // Stacked with a 45 degree twist: beside the parallel vertical axes the edge axes lie
    // along face axes and tie with them, and the earlier face axis stays.
    const Vo::OrientedBoxShape twisted =
        Oriented(Second, Hx::Vec3(0, 0, 1.9f), Hx::Vec3(1.0f), Hx::Mtx33::RotateZ(Hx::Pi / 4));
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, Oriented(First, Hx::Vec3()), twisted));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(out.depth, 0.1f, 1e-4f);
    EXPECT_EQ(out.pointOnA, Hx::Vec3(0, 0, 0.95f));

    EXPECT_FALSE(Vo::CollideOrientedBoxes(out, a, Oriented(Second, Hx::Vec3(12.1f, 0, 0))));
}

TEST(BoxSeparatingAxes, EdgeAgainstEdgeAndCornerAgainstFace)
{
    // Two edges crossing at right angles, 0.1 into each other.
    const Vo::OrientedBoxShape ridge =
        Oriented(First, Hx::Vec3(), Hx::Vec3(1.0f), Hx::Mtx33::RotateX(Hx::Pi / 4));
    const Vo::OrientedBoxShape crossing = Oriented(Second, Hx::Vec3(0.2f, 0.3f, 2 * std::sqrt(2.0f) - 0.1f),
                                                   Hx::Vec3(1.0f), Hx::Mtx33::RotateY(Hx::Pi / 4));
    Vo::CollisionInfo out = Stale();
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, ridge, crossing));
    EXPECT_NEAR(out.depth, 0.1f, 1e-3f);
    ExpectContact(out, First, Second, out.depth, Hx::Vec3(0, 0, 1),
                  Hx::Vec3(0.2f, 0, std::sqrt(2.0f) - 0.05f), Hx::Vec3(0.2f, 0, std::sqrt(2.0f) - 0.05f));

    // A corner poking 0.1 into a top face lands on that face, from either side.
    const Hx::Mtx33 cornerDown =
        Hx::Mtx33::Rotate(0.70710677f, -0.70710677f, 0.0f, std::acos(1.0f / std::sqrt(3.0f)));
    const Vo::OrientedBoxShape poker =
        Oriented(Second, Hx::Vec3(0.2f, 0.1f, 1.0f + std::sqrt(3.0f) - 0.1f), Hx::Vec3(1.0f), cornerDown);
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, Oriented(First, Hx::Vec3()), poker));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(out.depth, 0.1f, 1e-3f);
    EXPECT_EQ(out.pointOnA, Hx::Vec3(0.2f, 0.1f, 1.0f));
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, poker, Oriented(First, Hx::Vec3())));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, -1));
    EXPECT_EQ(out.pointOnA, Hx::Vec3(0.2f, 0.1f, 1.0f));
}

using Vec3d = std::array<double, 3>;

Vec3d ToDouble(const Hx::Vec3& v)
{
    return {v.x, v.y, v.z};
}

double Dot(const Vec3d& u, const Vec3d& v)
{
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

// How far b must move along the unit direction n to clear a, from the eight corners of each.
double OverlapAlong(const Vo::OrientedBoxShape& a, const Vo::OrientedBoxShape& b, const Vec3d& n)
{
    double highA = -std::numeric_limits<double>::infinity();
    double lowB = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 8; ++k)
    {
        highA = std::max(highA, Dot(ToDouble(a.Corner(k)), n));
        lowB = std::min(lowB, Dot(ToDouble(b.Corner(k)), n));
    }
    return highA - lowB;
}

// The least overlap of two boxes, worked apart from the code under test: the six face axes and
// the nine edge axes made unit in double precision (a vanishing cross product gives none), each
// both ways, with the corners projected onto them. Negative when the boxes are apart.
double LeastOverlap(const Vo::OrientedBoxShape& a, const Vo::OrientedBoxShape& b)
{
    std::vector<Vec3d> axes;
    for (int k = 0; k < 3; ++k)
    {
        axes.push_back(ToDouble(a.orientation.GetColumn(k)));
        axes.push_back(ToDouble(b.orientation.GetColumn(k)));
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const Vec3d u = ToDouble(a.orientation.GetColumn(i));
            const Vec3d v = ToDouble(b.orientation.GetColumn(j));
            const Vec3d cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(Dot(cross, cross));
            if (length > 1e-9)
                axes.push_back({cross[0] / length, cross[1] / length, cross[2] / length});
        }
    double least = std::numeric_limits<double>::infinity();
    for (const Vec3d& n : axes)
        least = std::min({least, OverlapAlong(a, b, n), OverlapAlong(a, b, {-n[0], -n[1], -n[2]})});
    return least;
}

TEST(BoxSeparatingAxes, BesideNearlyParallelAxesTheEdgeAxesStillCompete)
{
    // A ridge (a box turned 45 degrees about x, its top edge along x at z = sqrt 2) under a box
    // turned the same way and 10 degrees about z, whose bottom edge crosses the ridge's edge
    // at (0, 0, sqrt 2 - d). Their x axes lie 10 degrees apart (cos 10 = 0.985). The edges
    // meet along the vertical with the depth d (plus the four small terms over sin 10); the
    // ridge's slanted faces would give 0.1228 + d / sqrt 2.
    const Hx::Mtx33 ridgeTurn = Hx::Mtx33::RotateX(Hx::Pi / 4);
    const Hx::Mtx33 crossingTurn = Hx::Mtx33::RotateZ(Hx::Pi / 18) * ridgeTurn;
    const Vo::OrientedBoxShape ridge = Oriented(First, Hx::Vec3(), Hx::Vec3(1.0f), ridgeTurn);
    const float smallTerms = 4 * 0.00001f / std::sin(Hx::Pi / 18);
    {
        const float d = 0.1f;
        Vo::CollisionInfo out = Stale();
        ASSERT_TRUE(Vo::CollideOrientedBoxes(
            out, ridge,
            Oriented(Second, Hx::Vec3(0, 0, 2 * std::sqrt(2.0f) - d), Hx::Vec3(1.0f), crossingTurn)));
        EXPECT_NEAR(out.depth, d + smallTerms, 1e-5f);
        EXPECT_NEAR((out.normal - Hx::Vec3(0, 0, 1)).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR((out.pointOnA - Hx::Vec3(0, 0, std::sqrt(2.0f) - d / 2)).Length(), 0.0f, 1e-5f);
    }
    // Lifted 0.05 clear, the vertical edge axis parts them though the faces still overlap.
    Vo::CollisionInfo out = Stale();
    EXPECT_FALSE(Vo::CollideOrientedBoxes(
        out, ridge,
        Oriented(Second, Hx::Vec3(0, 0, 2 * std::sqrt(2.0f) + 0.05f), Hx::Vec3(1.0f), crossingTurn)));

    // Pairs of the narrow-phase bench (boxes of half size 0.5, 0.8, 0.3, a at the origin)
    // with an element of C above 0.98, on which an exact test over all fifteen axes found
    // the least depth given.
    const struct
    {
        int pair;
        Hx::Vec3 position;
        Hx::Mtx33 a, b;
        float least;
    } cases[] = {
        {92,
         {-0.254294515f, -0.331706643f, -0.591744959f},
         {0.0343341231f, 0.97232306f, -0.231103942f, 0.875905395f, 0.0820766985f, 0.475450516f, 0.481259763f,
          -0.218749359f, -0.848844945f},
         {-0.959240377f, 0.0931562185f, 0.266795695f, 0.1770069f, 0.934019446f, 0.310284168f, -0.220287472f,
          0.344861776f, -0.912438393f},
         0.3919f},
        {127,
         {1.29552674f, -0.736784995f, -0.461807311f},
         {0.437684774f, -0.747608781f, 0.499512941f, 0.0777349323f, 0.584935784f, 0.807345927f, -0.895761847f,
          -0.314533383f, 0.31413281f},
         {0.896212161f, 0.323781192f, -0.303264827f, 0.310617208f, 0.0300837383f, 0.950058877f, 0.316734552f,
          -0.945653617f, -0.0736105889f},
         0.0548f},
        {153,
         {0.862637281f, 0.0908845663f, 0.822174311f},
         {0.351320922f, 0.921970606f, -0.162923232f, -0.920506954f, 0.371924043f, 0.119747713f, 0.170998931f,
          0.107902095f, 0.979344964f},
         {-0.220810771f, 0.876101375f, 0.428589433f, -0.343571007f, 0.341396779f, -0.874875546f,
          -0.912798762f, -0.340432853f, 0.225618988f},
         0.1338f},
        {160,
         {-1.01823997f, -0.046984911f, 0.310579062f},
         {-0.829609692f, 0.0607441366f, -0.55502969f, -0.484791726f, 0.414785355f, 0.770019531f, 0.276992381f,
          0.907889485f, -0.314661711f},
         {-0.603951335f, -0.729562163f, 0.320907682f, 0.774457633f, -0.632308781f, 0.0200249478f,
          0.188303307f, 0.260623485f, 0.946898758f},
         0.3778f},
        {165,
         {-0.0817630291f, 0.640585303f, -0.641547561f},
         {-0.945779085f, 0.162672967f, -0.281139493f, 0.140000239f, 0.985182524f, 0.0990728512f, 0.293090165f,
          0.0543414354f, -0.954539239f},
         {-0.360568881f, -0.17281583f, 0.91658318f, 0.155141473f, 0.957885385f, 0.241633236f, -0.919739723f,
          0.229325488f, -0.318572789f},
         0.1476f},
    };
    const Hx::Vec3 half(0.5f, 0.8f, 0.3f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "bench pair " << c.pair);
        const Vo::OrientedBoxShape a = Oriented(First, Hx::Vec3(), half, c.a);
        const Vo::OrientedBoxShape b = Oriented(Second, c.position, half, c.b);
        const double least = LeastOverlap(a, b);
        ASSERT_NEAR(least, c.least, 1e-4);
        out = Stale();
        ASSERT_TRUE(Vo::CollideOrientedBoxes(out, a, b));
        EXPECT_NEAR(out.depth, least, 1e-3);
        // The normal is an axis of least overlap.
        EXPECT_NEAR(OverlapAlong(a, b, ToDouble(out.normal)), least, 1e-3);
    }
}

TEST(BoxSeparatingAxes, AnEdgeOntoAFaceTakesTheMidpointOfTheEdgeMovedIntoTheBox)
{
    // A box turned 45 degrees about x rests its bottom edge (along x, z = 0.9 at the ends
    // x = -0.7 and 1.3) 0.1 deep in the top face of a box at the origin. Beside the parallel
    // x axes the aligned test skips the edge axes and the oriented one finds them no shallower;
    // the top face wins with 0.1 and the small terms of the turned axes.
    const Vo::OrientedBoxShape tilted = Oriented(Second, Hx::Vec3(0.3f, 0.2f, 0.9f + std::sqrt(2.0f)),
                                                 Hx::Vec3(1.0f), Hx::Mtx33::RotateX(Hx::Pi / 4));
    // The edge's ends moved into the lower box: (1, 0.2, 0.9) and (-0.7, 0.2, 0.9).
    const Hx::Vec3 middle(0.15f, 0.2f, 0.9f);
    for (const bool aligned : {false, true})
    {
        SCOPED_TRACE(aligned ? "aligned below" : "oriented below");
        Vo::CollisionInfo out = Stale();
        ASSERT_TRUE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, Aligned(First, Hx::Vec3()), tilted)
                            : Vo::CollideOrientedBoxes(out, Oriented(First, Hx::Vec3()), tilted));
        EXPECT_EQ(out.a, First);
        EXPECT_EQ(out.b, Second);
        EXPECT_NEAR(out.depth, 0.10003f, 1e-5f);
        EXPECT_NEAR((out.normal - Hx::Vec3(0, 0, 1)).Length(), 0.0f, 1e-6f);
        EXPECT_NEAR((out.pointOnA - middle).Length(), 0.0f, 1e-5f);
        EXPECT_EQ(out.pointOnB, out.pointOnA);
    }
    // The other way round, the edge's box is a: two of its corners against a face of b.
    Vo::CollisionInfo out = Stale();
    Vo::OrientedBoxShape upper = tilted;
    upper.collider = First;
    ASSERT_TRUE(Vo::CollideOrientedBoxes(out, upper, Oriented(Second, Hx::Vec3())));
    EXPECT_NEAR(out.depth, 0.10003f, 1e-5f);
    EXPECT_NEAR((out.normal - Hx::Vec3(0, 0, -1)).Length(), 0.0f, 1e-6f);
    EXPECT_NEAR((out.pointOnA - middle).Length(), 0.0f, 1e-5f);
}

TEST(BoxSeparatingAxes, CornersAndEdgesMeetingStillMakeAContact)
{
    // The feature pairs that give no point (corner-corner, corner-edge) cannot come up: an
    // edge axis is square to an edge of either box, so each shows at least an edge, and a
    // face axis shows its box's whole face. A corner poked into another box's corner or
    // edge therefore meets a face or an edge, and makes a contact at the meeting place.
    const Hx::Mtx33 cornerDown =
        Hx::Mtx33::Rotate(0.70710677f, -0.70710677f, 0.0f, std::acos(1.0f / std::sqrt(3.0f)));
    const struct
    {
        const char* name;
        Hx::Vec3 meeting; // of the lower box, where the upper box's lowest corner pokes in
    } cases[] = {{"corner onto corner", Hx::Vec3(1, 1, 1)}, {"corner onto edge", Hx::Vec3(1, 0.2f, 1)}};
    for (const auto& c : cases)
        for (const bool aligned : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (aligned ? ", aligned below" : ", oriented below"));
            const Vo::OrientedBoxShape poker = Oriented(
                Second, c.meeting + Hx::Vec3(0, 0, std::sqrt(3.0f) - 0.05f), Hx::Vec3(1.0f), cornerDown);
            Vo::CollisionInfo out = Stale();
            ASSERT_TRUE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, Aligned(First, Hx::Vec3()), poker)
                                : Vo::CollideOrientedBoxes(out, Oriented(First, Hx::Vec3()), poker));
            EXPECT_GT(out.depth, 0.0f);
            EXPECT_LE(out.depth, 0.05f + 1e-4f);
            EXPECT_NEAR(out.normal.Length(), 1.0f, 1e-5f);
            EXPECT_GT(out.normal.Dot(poker.position), 0.0f);
            EXPECT_LT((out.pointOnA - c.meeting).Length(), 0.1f);
            EXPECT_EQ(out.pointOnB, out.pointOnA);
        }
}

TEST(BoxSeparatingAxes, EveryOverlapTheMinkowskiPortalFindsIsAContact)
{
    // Boxes of random sizes and turns, near enough to touch: whenever the portal test finds
    // them overlapping by more than a hair, both box tests find a whole contact too.
    std::mt19937 random(23);
    std::uniform_real_distribution<float> size(0.2f, 1.5f), unit(-1.0f, 1.0f), turn(0.0f, Hx::Pi);
    auto randomTurn = [&]
    {
        const Hx::Vec3 axis = Hx::Vec3(unit(random), unit(random), unit(random)).Normalize();
        return Hx::Mtx33::Rotate(axis.x, axis.y, axis.z, turn(random));
    };
    int overlapping = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const Vo::AlignedBoxShape lower =
            Aligned(First, Hx::Vec3(), Hx::Vec3(size(random), size(random), size(random)));
        const Vo::OrientedBoxShape turned = Oriented(First, Hx::Vec3(), lower.halfExtents, randomTurn());
        const Hx::Vec3 half(size(random), size(random), size(random));
        const Vo::OrientedBoxShape other =
            Oriented(Second, Hx::Vec3(unit(random), unit(random), unit(random)) * 2.0f, half, randomTurn());
        for (const bool aligned : {false, true})
        {
            Vo::CollisionInfo portal;
            const bool touching =
                aligned ? Vo::MPRIntersect(portal, Vo::ShapeSupport<Vo::AlignedBoxShape>(lower),
                                           Vo::ShapeSupport<Vo::OrientedBoxShape>(other))
                        : Vo::MPRIntersect(portal, Vo::ShapeSupport<Vo::OrientedBoxShape>(turned),
                                           Vo::ShapeSupport<Vo::OrientedBoxShape>(other));
            if (!touching || portal.depth < 1e-3f)
                continue;
            ++overlapping;
            Vo::CollisionInfo out = Stale();
            ASSERT_TRUE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, lower, other)
                                : Vo::CollideOrientedBoxes(out, turned, other))
                << "case " << i;
            EXPECT_NEAR(out.normal.Length(), 1.0f, 1e-4f) << "case " << i;
            EXPECT_GT(out.depth, 0.0f) << "case " << i;
            EXPECT_NE(out.pointOnA, Hx::Vec3(-99.0f)) << "case " << i;
        }
    }
    EXPECT_GT(overlapping, 1000);
}

TEST(BoxSeparatingAxes, AlignedAgainstOrientedUnderstatesEdgeDepths)
{
    // An edge of the turned box against the aligned box's top edge: the unnormalised cross
    // axis wins over the face axis that the oriented-box test picks for the same pair.
    const Hx::Mtx33 turn = Hx::Mtx33::RotateY(-Hx::Pi / 4) * Hx::Mtx33::RotateX(Hx::Pi / 4);
    const Hx::Vec3 toEdge = turn * Hx::Vec3(0, -1, -1) * (1.0f / std::sqrt(2.0f));
    const Hx::Vec3 centre = Hx::Vec3(1, 0, 1) - toEdge * (std::sqrt(2.0f) - 0.02f);
    Vo::CollisionInfo aligned = Stale(), oriented = Stale();
    ASSERT_TRUE(Vo::CollideAlignedBoxOrientedBox(aligned, Aligned(First, Hx::Vec3()),
                                                 Oriented(Second, centre, Hx::Vec3(1.0f), turn)));
    ASSERT_TRUE(Vo::CollideOrientedBoxes(oriented, Oriented(First, Hx::Vec3()),
                                         Oriented(Second, centre, Hx::Vec3(1.0f), turn)));
    EXPECT_EQ(aligned.a, First);
    EXPECT_EQ(aligned.b, Second);
    EXPECT_EQ(aligned.normal, Hx::Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));
    EXPECT_NEAR(aligned.depth, 0.70715f, 1e-4f);
    EXPECT_EQ(oriented.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(oriented.depth, 0.72128f, 1e-4f);

    // Face to face they agree.
    ASSERT_TRUE(Vo::CollideAlignedBoxOrientedBox(aligned, Aligned(First, Hx::Vec3()),
                                                 Oriented(Second, Hx::Vec3(0, 0, 1.8f))));
    EXPECT_EQ(aligned.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(aligned.depth, 0.20003f, 1e-5f);
}

// The 24 turns that map the axes onto the axes: each is a signed permutation of determinant 1.
std::vector<Hx::Mtx33> SquareTurns()
{
    std::vector<Hx::Mtx33> turns;
    const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    for (int order = 0; order < 6; ++order)
        for (int signs = 0; signs < 8; ++signs)
        {
            float m[9] = {};
            for (int column = 0; column < 3; ++column)
                m[orders[order][column] * 3 + column] = (signs >> column & 1) ? -1.0f : 1.0f;
            const Hx::Mtx33 turn(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
            const float det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                              m[2] * (m[3] * m[7] - m[4] * m[6]);
            if (det > 0.0f)
                turns.push_back(turn);
        }
    return turns;
}

TEST(BoxSeparatingAxes, ABoxInEverySquareTurnRestsOnAnAlignedBoxAsOnAnOrientedOne)
{
    // A box of half sides 1, 0.5, 0.3 set 0.05 deep on a floor (half sides 4, 4, 1, top at
    // z = 1), in each square turn (upside down, on a side, on an end), yawed and slightly tilted.
    // Untilted, its bottom face lies in the floor: 0.05 deep straight up, plus the small terms of
    // the three turned axes. Tilted, the aligned test answers as the oriented one does.
    const std::vector<Hx::Mtx33> turns = SquareTurns();
    ASSERT_EQ(turns.size(), 24u);
    const Hx::Vec3 half(1.0f, 0.5f, 0.3f);
    const float smallTerms = 0.00001f * (half.x + half.y + half.z);
    std::vector<std::string> wrong;
    for (size_t turn = 0; turn < turns.size(); ++turn)
        for (int step = 0; step <= 7; ++step)
            for (const float tilt : {0.0f, 0.002f, 0.01f, 0.02f})
            {
                const float yaw = 1.2f * step / 7;
                const Hx::Mtx33 r = Hx::Mtx33::RotateZ(yaw) * Hx::Mtx33::RotateX(tilt) * turns[turn];
                const Hx::Vec3 up = r.Transpose() * Hx::Vec3(0, 0, 1);
                const float height = std::fabs(up.x) * half.x + std::fabs(up.y) * half.y + std::fabs(up.z) * half.z;
                const Vo::OrientedBoxShape box = Oriented(Second, Hx::Vec3(0.2f, -0.1f, 1 + height - 0.05f), half, r);
                Vo::CollisionInfo aligned = Stale(), oriented = Stale();
                const bool hit = Vo::CollideAlignedBoxOrientedBox(aligned, Aligned(First, Hx::Vec3(), Hx::Vec3(4, 4, 1)), box);
                ASSERT_TRUE(Vo::CollideOrientedBoxes(oriented, Oriented(First, Hx::Vec3(), Hx::Vec3(4, 4, 1)), box));
                const float depth = tilt == 0.0f ? 0.05f + smallTerms : oriented.depth;
                const Hx::Vec3 normal = tilt == 0.0f ? Hx::Vec3(0, 0, 1) : oriented.normal;
                if (!hit || std::fabs(aligned.depth - depth) > 1e-4f || (aligned.normal - normal).Length() > 1e-4f)
                    wrong.push_back("turn " + std::to_string(turn) + " yaw " + std::to_string(yaw) + " tilt " +
                                    std::to_string(tilt) + ": depth " + std::to_string(aligned.depth) +
                                    " normal (" + std::to_string(aligned.normal.x) + ", " +
                                    std::to_string(aligned.normal.y) + ", " + std::to_string(aligned.normal.z) + ")");
            }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " poses differ, the first: " << wrong.front();
}

// Each pair test on every axis, both ways: overlapping by 0.5, exactly touching (no contact
// for the closed forms: they are strict) and apart. Unit spheres, boxes of half extent 1; the oriented box is
// turned a quarter about z, which maps each face onto another axis.
TEST(PairTests, EveryAxisBothWays)
{
    const Hx::Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Hx::Mtx33 quarter = Hx::Mtx33::RotateZ(Hx::Pi / 2);
    for (const Hx::Vec3& u : axes)
    {
        SCOPED_TRACE(testing::Message() << u.x << " " << u.y << " " << u.z);
        const Hx::Vec3 c(10, 20, 30);
        Vo::CollisionInfo out = Stale();

        // Two spheres: the normal from the first toward the second.
        ASSERT_TRUE(Vo::CollideSpheres(out, Sphere(First, c), Sphere(Second, c + u * 1.5f)));
        ExpectContact(out, First, Second, 0.5f, u, c + u, c + u * 0.5f);
        EXPECT_FALSE(Vo::CollideSpheres(out, Sphere(First, c), Sphere(Second, c + u * 2.0f)));
        EXPECT_FALSE(Vo::CollideSpheres(out, Sphere(First, c), Sphere(Second, c + u * 3.0f)));

        // A sphere beside a box: the normal from the sphere toward the box, the point on the
        // box the face point nearest the centre.
        for (const bool aligned : {true, false})
        {
            const auto test = [&](const Hx::Vec3& centre)
            {
                return aligned ? Vo::CollideSphereAlignedBox(out, Sphere(First, centre), Aligned(Second, c))
                               : Vo::CollideSphereOrientedBox(out, Sphere(First, centre),
                                                              Oriented(Second, c, Hx::Vec3(1.0f), quarter));
            };
            out = Stale();
            ASSERT_TRUE(test(c + u * 1.5f));
            ExpectContact(out, First, Second, 0.5f, -u, c + u * 0.5f, c + u);
            EXPECT_FALSE(test(c + u * 2.0f));
            EXPECT_FALSE(test(c + u * 3.0f));
        }

        // Aligned boxes: the axis of the offset, its sign from the first toward the second.
        out = Stale();
        ASSERT_TRUE(Vo::CollideAlignedBoxes(out, Aligned(First, c), Aligned(Second, c + u * 1.5f)));
        ExpectContact(out, First, Second, 0.5f, u, c + u, c + u * 0.5f);
        EXPECT_FALSE(Vo::CollideAlignedBoxes(out, Aligned(First, c), Aligned(Second, c + u * 2.0f)));

        // Box against box by separating axes: face to face, the point amid the overlap.
        for (const bool aligned : {true, false})
        {
            const Vo::OrientedBoxShape b = Oriented(Second, c + u * 1.5f, Hx::Vec3(1.0f), quarter);
            out = Stale();
            ASSERT_TRUE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, Aligned(First, c), b)
                                : Vo::CollideOrientedBoxes(out, Oriented(First, c), b));
            ExpectContact(out, First, Second, 0.50003f, u, c + u * 0.75f, c + u * 0.75f);
            // The small terms that keep near-parallel axes from separating make touching
            // faces overlap by 0.00003.
            const Vo::OrientedBoxShape touching = Oriented(Second, c + u * 2.0f, Hx::Vec3(1.0f), quarter);
            ASSERT_TRUE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, Aligned(First, c), touching)
                                : Vo::CollideOrientedBoxes(out, Oriented(First, c), touching));
            EXPECT_NEAR(out.depth, 0.00003f, 1e-5f);
            const Vo::OrientedBoxShape apart = Oriented(Second, c + u * 2.01f, Hx::Vec3(1.0f), quarter);
            EXPECT_FALSE(aligned ? Vo::CollideAlignedBoxOrientedBox(out, Aligned(First, c), apart)
                                 : Vo::CollideOrientedBoxes(out, Oriented(First, c), apart));
        }
    }

    // The ground plane: only from above, the solid side below z = 0; touching is no contact.
    Vo::CollisionInfo out = Stale();
    for (const float z : {1.0f, 3.0f})
    {
        EXPECT_FALSE(Vo::CollidePlaneSphere(out, Plane, Sphere(Second, Hx::Vec3(0, 0, z))));
        EXPECT_FALSE(Vo::CollidePlaneAlignedBox(out, Plane, Aligned(Second, Hx::Vec3(0, 0, z))));
        EXPECT_FALSE(Vo::CollidePlaneOrientedBox(
            out, Plane, Oriented(Second, Hx::Vec3(0, 0, z), Hx::Vec3(1.0f), quarter)));
    }
    // Deep below, the depth keeps growing.
    ASSERT_TRUE(Vo::CollidePlaneSphere(out, Plane, Sphere(Second, Hx::Vec3(0, 0, -4))));
    EXPECT_FLOAT_EQ(out.depth, 5.0f);
}

} // namespace
