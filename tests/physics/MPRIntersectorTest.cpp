/*
 * Checks the portal-based intersection test on pairs of convex shapes, both through MPRIntersect
 * and by driving an MPRIntersector one call at a time. Shapes are wrapped in ShapeSupport, which
 * gives the intersector the MPRAbstract interface it works on. The stepwise tests look at the
 * state in which the search ends, the others at the normal, depth and points of the contact
 * record. Misses, flat shapes and a search that cannot settle are covered as well as plain
 * overlaps.
 */
#include "physics/narrowphase/MPRIntersector.h"
#include "physics/shapes/CollisionTriangle.h"
#include "physics/shapes/ConeShape.h"
#include "physics/shapes/CylinderShape.h"
#include "physics/shapes/EllipsoidShape.h"
#include "physics/shapes/GroundPlaneShape.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "physics/shapes/PillShape.h"
#include "physics/shapes/ShapeSupport.h"
#include "physics/shapes/SphereShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{

using Sphere = Vo::ShapeSupport<Vo::SphereShape>;
using Box = Vo::ShapeSupport<Vo::OrientedBoxShape>;

Sphere UnitSphereAt(const Hx::Vec3& p)
{
    Vo::SphereShape s;
    s.position = p;
    return Sphere(s);
}

Box BoxAt(const Hx::Vec3& p, const Hx::Vec3& half, const Hx::Mtx33& r = Hx::Mtx33::Identity())
{
    Vo::OrientedBoxShape b;
    b.position = p;
    b.orientation = r;
    b.halfExtents = half;
    return Box(b);
}

// Runs the intersector call by call, as MPRIntersect does, and tells how many calls it took.
int CallsToSettle(Vo::MPRIntersector& intersector, const Vo::MPRAbstract& p, const Vo::MPRAbstract& q)
{
    // The second shape is passed first, the reverse of this helper's own parameter order.
    intersector.Initialize(&q, &p);
    for (int call = 1; call <= Vo::MPRIntersector::MaxIterations; ++call)
        if (intersector.Iterate())
            return call;
    // One more than the budget, so that running out differs from settling on the last allowed
    // call.
    return Vo::MPRIntersector::MaxIterations + 1;
}

TEST(MPRIntersector, SpheresOnTheCentreAxisEndInTheFirstVertex)
{
    const Sphere p = UnitSphereAt(Hx::Vec3(0, 0, 0)), q = UnitSphereAt(Hx::Vec3(1.5f, 0, 0));
    Vo::MPRIntersector intersector;
    EXPECT_EQ(CallsToSettle(intersector, p, q), 2);
    EXPECT_EQ(intersector.GetStep(), Vo::MPRIntersector::HitVertex0);
    Vo::CollisionInfo out;
    ASSERT_TRUE(Vo::MPRIntersect(out, p, q));
    // The normal points from p to q. The surface of p ends at x = 1 and that of q begins at 1.5 -
    // 1 = 0.5, which gives the two points and the depth of 0.5. These values are exact in float,
    // so they are compared without a tolerance.
    EXPECT_EQ(out.normal, Hx::Vec3(1, 0, 0));
    EXPECT_EQ(out.depth, 0.5f);
    EXPECT_EQ(out.pointOnA, Hx::Vec3(1, 0, 0));
    EXPECT_EQ(out.pointOnB, Hx::Vec3(0.5f, 0, 0));
}

TEST(MPRIntersector, TouchingShallowerThanTheMarginIsNoContact)
{
    // The spheres do overlap, but by just 2 - 1.996 = 0.004, which is within the margin.
    const Sphere p = UnitSphereAt(Hx::Vec3(0, 0, 0)), q = UnitSphereAt(Hx::Vec3(1.996f, 0, 0));
    Vo::MPRIntersector intersector;
    CallsToSettle(intersector, p, q);
    EXPECT_EQ(intersector.GetStep(), Vo::MPRIntersector::Miss0);
    Vo::CollisionInfo out;
    // A marker value: it must survive, since a miss may not write to the record.
    out.depth = 42.0f;
    EXPECT_FALSE(Vo::MPRIntersect(out, p, q));
    EXPECT_EQ(out.depth, 42.0f);
}

TEST(MPRIntersector, CoincidentCentresPushAlongZ)
{
    const Sphere p = UnitSphereAt(Hx::Vec3(2, 3, 4)), q = UnitSphereAt(Hx::Vec3(2, 3, 4));
    Vo::CollisionInfo out;
    // With no offset between the centres there is no natural direction, so +Z is expected, with
    // the two radii added up as depth.
    ASSERT_TRUE(Vo::MPRIntersect(out, p, q));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(out.depth, 2.0f);
}

TEST(MPRIntersector, OffsetBoxesRefineToThePortal)
{
    const Box p = BoxAt(Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    // The overlaps are 2 - 1.8 = 0.2 along X, 1.4 along Y and 1.7 along Z. X is the shallowest,
    // hence a normal near +X, with the face of p at x = 1 and that of q at 1.8 - 1 = 0.8.
    const Box q = BoxAt(Hx::Vec3(1.8f, 0.6f, 0.3f), Hx::Vec3(1, 1, 1));
    Vo::MPRIntersector intersector;
    EXPECT_LE(CallsToSettle(intersector, p, q), Vo::MPRIntersector::MaxIterations);
    EXPECT_EQ(intersector.GetStep(), Vo::MPRIntersector::HitPortal);
    Vo::CollisionInfo out;
    ASSERT_TRUE(Vo::MPRIntersect(out, p, q));
    EXPECT_NEAR(out.normal.x, 1.0f, 0.01f);
    EXPECT_NEAR(out.depth, 0.2f, 0.01f);
    EXPECT_NEAR((out.pointOnA - out.pointOnB).Dot(out.normal), out.depth, 0.01f);
    EXPECT_NEAR(out.pointOnA.x, 1.0f, 0.01f);
    EXPECT_NEAR(out.pointOnB.x, 0.8f, 0.01f);
}

TEST(MPRIntersector, SeparatedShapesLeaveTheRecordUntouched)
{
    const Box p = BoxAt(Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    Vo::CollisionInfo out;
    out.normal = Hx::Vec3(7, 7, 7);
    // The first box is clear along X and the third along Z. The second is the close one: its
    // extents overlap those of p on X, Y and Z, and only a side direction of the turned box
    // separates the two, by about 0.13.
    for (const Hx::Vec3& where :
         {Hx::Vec3(2.5f, 0.3f, 0), Hx::Vec3(1.9f, 1.9f, 1.9f), Hx::Vec3(-0.2f, 0, -3)})
    {
        const Box q = BoxAt(where, Hx::Vec3(1, 1, 1), Hx::Mtx33::RotateZ(0.3f));
        EXPECT_FALSE(Vo::MPRIntersect(out, p, q));
        EXPECT_EQ(out.normal, Hx::Vec3(7, 7, 7));
    }
}

// A sphere that swells with every support call: the portal never settles.
class SwellingSphere : public Vo::MPRAbstract
{
public:
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& d) const override
    {
        // Each call answers with a point 1.5 times as far out as the last, so the search keeps
        // finding progress. The radius is mutable because Support is const.
        radius *= 1.5f;
        return out = d.Normalize() * radius;
    }
    Hx::Vec3& GetCenter(Hx::Vec3& out) const override { return out = Hx::Vec3(); }

    mutable float radius = 1.0f;
};

TEST(MPRIntersector, APairThatDoesNotSettleWithinTheBudgetIsNoContact)
{
    SwellingSphere p;
    const Box q = BoxAt(Hx::Vec3(0.4f, 0.3f, 0.2f), Hx::Vec3(0.5f, 0.5f, 0.5f), Hx::Mtx33::RotateX(0.4f));
    Vo::MPRIntersector intersector;
    EXPECT_GT(CallsToSettle(intersector, p, q), Vo::MPRIntersector::MaxIterations);
    Vo::CollisionInfo out;
    // A fresh sphere, because p has already swollen during the stepwise run.
    SwellingSphere again;
    EXPECT_FALSE(Vo::MPRIntersect(out, again, q));
}

TEST(MPRIntersector, FlatShapesNeverGiveANonFiniteContact)
{
    // Coplanar triangles have a flat Minkowski difference: portals and search directions
    // can lose their length.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int contacts = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto point = [&]()
        {
            // Rounds to a grid of quarters from -1 to 1; a draw of 0.6 becomes 2.4, then 2, then
            // 0.5. So coarse a grid makes repeated corners, triangles without area and shared
            // edges common, which are the hard cases here.
            const float x = std::round(u(random) * 4.0f) * 0.25f;
            const float y = std::round(u(random) * 4.0f) * 0.25f;
            return Hx::Vec3(x, y, 0.0f);
        };
        const Vo::CollisionTriangle a(point(), point(), point(), Hx::Vec3(0, 0, 1), 0);
        const Vo::CollisionTriangle b(point(), point(), point(), Hx::Vec3(0, 0, 1), 0);
        Vo::CollisionInfo out;
        // Many pairs simply miss; just the reported contacts are checked.
        if (!Vo::MPRIntersect(out, a, b))
            continue;
        ++contacts;
        ASSERT_TRUE(std::isfinite(out.depth) && std::isfinite(out.normal.x) && std::isfinite(out.normal.y) &&
                    std::isfinite(out.normal.z))
            << i;
        ASSERT_NEAR(out.normal.LengthSq(), 1.0f, 0.001f) << i;
    }
    // Without this the loop could pass by finding no contact at all.
    EXPECT_GT(contacts, 0);
}

// The round kinds against boxes and spheres along one axis: a normal along +X from the
// round shape (the first shape) toward the other, and the overlap along X as depth.
TEST(MPRIntersector, RoundKindsAgainstBoxesAndSpheres)
{
    Vo::PillShape pill;
    pill.halfHeight = 1.0f;
    pill.radius = 0.5f;
    Vo::CylinderShape cylinder;
    cylinder.halfHeight = 1.0f;
    cylinder.radius = 0.5f;
    Vo::ConeShape cone;
    cone.halfHeight = 1.0f;
    cone.baseRadius = 1.0f;
    cone.orientation = Hx::Mtx33::RotateY(Hx::Pi * 0.5f); // apex along +X
    Vo::EllipsoidShape ellipsoid;
    // Half size 0.5 along X, which is the reach listed for it below.
    ellipsoid.halfSize = Hx::Vec3(0.5f, 2.0f, 1.0f);

    const Vo::ShapeSupport<Vo::PillShape> p(pill);
    const Vo::ShapeSupport<Vo::CylinderShape> c(cylinder);
    const Vo::ShapeSupport<Vo::ConeShape> k(cone);
    const Vo::ShapeSupport<Vo::EllipsoidShape> e(ellipsoid);
    const struct
    {
        const char* name;
        const Vo::MPRAbstract* shape;
        float reach; // how far the shape extends along +X
    } kinds[] = {{"pill", &p, 0.5f}, {"cylinder", &c, 0.5f}, {"cone", &k, 1.0f}, {"ellipsoid", &e, 0.5f}};

    for (const auto& kind : kinds)
        for (const float overlap : {0.05f, 0.2f, 0.4f})
        {
            // For the pill with overlap 0.2 the box centre is at 0.5 + 0.5 - 0.2 = 0.8 and its
            // near face at 0.3, 0.2 inside the pill's reach of 0.5. The half extents of 3 in Y and
            // Z keep X the shallowest way out.
            const Box box = BoxAt(Hx::Vec3(kind.reach + 0.5f - overlap, 0, 0), Hx::Vec3(0.5f, 3, 3));
            const Sphere sphere = UnitSphereAt(Hx::Vec3(kind.reach + 1.0f - overlap, 0, 0));
            // The casts give both pointers one type, without which the braced list could not be
            // deduced.
            for (const Vo::MPRAbstract* other :
                 {static_cast<const Vo::MPRAbstract*>(&box), static_cast<const Vo::MPRAbstract*>(&sphere)})
            {
                Vo::CollisionInfo out;
                ASSERT_TRUE(Vo::MPRIntersect(out, *kind.shape, *other)) << kind.name << " " << overlap;
                // For a unit normal this allows a lean of about 11 degrees from the X axis.
                EXPECT_GT(out.normal.x, 0.98f) << kind.name << " " << overlap;
                EXPECT_NEAR(out.depth, overlap, 0.02f) << kind.name << " " << overlap;
            }
            // The overlap is added instead of subtracted, leaving a gap of that width.
            const Box apart = BoxAt(Hx::Vec3(kind.reach + 0.5f + overlap, 0, 0), Hx::Vec3(0.5f, 3, 3));
            Vo::CollisionInfo out;
            EXPECT_FALSE(Vo::MPRIntersect(out, *kind.shape, apart)) << kind.name << " " << overlap;
        }
}

TEST(MPRIntersector, GroundPlaneMeetsRoundShapesOnlyAtTheOrigin)
{
    Vo::GroundPlaneShape plane;
    Vo::PillShape pill;
    pill.halfHeight = 1.0f;
    pill.radius = 0.5f;
    // The pill's axis passes through the origin, so the plane's single point lies inside it.
    pill.position = Hx::Vec3(0, 0, 0.5f);
    Vo::CollisionInfo out;
    EXPECT_TRUE(Vo::MPRIntersect(out, Vo::ShapeSupport<Vo::GroundPlaneShape>(plane),
                                 Vo::ShapeSupport<Vo::PillShape>(pill)));
    // Through the plane, but not around the origin: the plane is only that point.
    pill.position = Hx::Vec3(3, 0, 0.5f);
    EXPECT_FALSE(Vo::MPRIntersect(out, Vo::ShapeSupport<Vo::GroundPlaneShape>(plane),
                                  Vo::ShapeSupport<Vo::PillShape>(pill)));
}

} // namespace
