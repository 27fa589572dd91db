/*
 * Tests the collision shapes on their own, without game objects or a physics world. Small
 * factories fill in a shape's sizes, and the tests compare its support points, bounds, inverse
 * inertia, outline and ray hits with values worked out by hand. Ray wraps any shape's RayTest in
 * one function type, so that a table or loop can run different kinds alike. The last test has no
 * fixed answers: it steps along random segments with its own point-inside check and requires the
 * curved kinds to agree with what that finds.
 */
#include "physics/shapes/AlignedBoxShape.h"
#include "physics/shapes/ConeShape.h"
#include "physics/shapes/CylinderShape.h"
#include "physics/shapes/EllipsoidShape.h"
#include "physics/shapes/GroundPlaneShape.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "physics/shapes/PillShape.h"
#include "physics/shapes/SphereShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace
{

// A made-up address that lets the tests see whether a hit carries the shape's collider. No object
// lives there, so it may be stored and compared but not dereferenced.
Vo::ColliderAbstract* const Owner = reinterpret_cast<Vo::ColliderAbstract*>(0x3000);

// Position, orientation and scale keep the shape's defaults, as in the two factories below; tests
// that need another pose set it afterwards.
Vo::PillShape Pill(float hh = 1.0f, float r = 0.5f)
{
    Vo::PillShape s;
    s.collider = Owner;
    s.halfHeight = hh;
    s.radius = r;
    return s;
}

Vo::CylinderShape Cylinder(float hh = 1.0f, float r = 0.5f)
{
    Vo::CylinderShape s;
    s.collider = Owner;
    s.halfHeight = hh;
    s.radius = r;
    return s;
}

// The default radius is 1, not 0.5 as for the other two, which makes the side lose 1 of radius
// over a height of 2.
Vo::ConeShape Cone(float hh = 1.0f, float r = 1.0f)
{
    Vo::ConeShape s;
    s.collider = Owner;
    s.halfHeight = hh;
    s.baseRadius = r;
    return s;
}

// Stands in for the renderer and keeps the lines in the order they were drawn, which the base
// circle check relies on. Points and the shape colour are dropped.
struct Recorder : Hx::IDebugDraw
{
    std::vector<std::pair<Hx::Vec3, Hx::Vec3>> lines;
    // Holds the last colour set, so a shape that changed colour between lines would show just the
    // final one.
    Hx::Vec3 lineColour;

    void VSetLineColor(const Hx::Vec3& rgb) override { lineColour = rgb; }
    void VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to) override { lines.push_back({from, to}); }
    void VSetShapeColor(const Hx::Vec3&) override {}
    void VDrawPoint(const Hx::Vec3&) override {}
};

TEST(ShapeGeometry, SupportsAndBounds)
{
    const Vo::PillShape pill = Pill();
    EXPECT_EQ(pill.Bounds().min, Hx::Vec3(-0.5f, -0.5f, -1.5f));
    EXPECT_EQ(pill.Bounds().max, Hx::Vec3(0.5f, 0.5f, 1.5f));
    // A direction with no Z part favours neither end of the pill; the tie goes to the upper one,
    // hence z = 1.
    EXPECT_EQ(pill.Support(Hx::Vec3(1, 0, 0)), Hx::Vec3(0.5f, 0, 1));

    const Vo::ConeShape cone = Cone();
    EXPECT_EQ(cone.Support(Hx::Vec3(0, 0, 1)), Hx::Vec3(0, 0, 1));
    // The apex scores 1 along this direction and the nearest point of the base rim 0.4 - 1 = -0.6,
    // so the apex wins. For (1, 0, 0) the rim scores 1 against 0.
    EXPECT_EQ(cone.Support(Hx::Vec3(0.4f, 0, 1)), Hx::Vec3(0, 0, 1));
    EXPECT_EQ(cone.Support(Hx::Vec3(1, 0, 0)), Hx::Vec3(1, 0, -1));
    // Straight down, every point of the base is equally far, and the answer is its centre and not
    // a point on the rim. The cylinder's cap below behaves the same.
    EXPECT_EQ(cone.Support(Hx::Vec3(0, 0, -1)), Hx::Vec3(0, 0, -1));

    Vo::CylinderShape cylinder = Cylinder(2.0f, 1.0f);
    EXPECT_EQ(cylinder.Support(Hx::Vec3(0, 0, -1)), Hx::Vec3(0, 0, -2));
    // The direction need not have unit length: its sideways part is scaled to the radius, and the
    // sign of Z picks the cap.
    EXPECT_EQ(cylinder.Support(Hx::Vec3(0, -3, 1)), Hx::Vec3(0, -1, 2));
    // Scale stretches the cross section: an ellipse.
    cylinder.scale = Hx::Vec3(3, 1, 1);
    EXPECT_EQ(cylinder.Bounds().max, Hx::Vec3(3, 1, 2));

    Vo::EllipsoidShape ellipsoid;
    ellipsoid.position = Hx::Vec3(1, 1, 1);
    ellipsoid.halfSize = Hx::Vec3(2, 1, 1);
    ellipsoid.scale = Hx::Vec3(1, 3, 1);
    // Scale multiplies the half sizes axis by axis, giving (2, 3, 1) around the centre (1, 1, 1).
    EXPECT_EQ(ellipsoid.Bounds().min, Hx::Vec3(-1, -2, 0));
    EXPECT_EQ(ellipsoid.Bounds().max, Hx::Vec3(3, 4, 2));

    // A turned pill lies along the world axis its local Z is turned onto.
    Vo::PillShape lying = Pill();
    lying.orientation = Hx::Mtx33::RotateY(Hx::Pi / 2);
    EXPECT_EQ(lying.Bounds().max, Hx::Vec3(1.5f, 0.5f, 0.5f));

    Vo::SphereShape sphere;
    sphere.position = Hx::Vec3(1, 2, 3);
    // The sphere takes one scale factor for all its axes. Its default radius of 1 becomes 3, so
    // the bounds reach 3 beyond the centre each way.
    sphere.scaleX = 3.0f;
    EXPECT_EQ(sphere.Bounds().max, Hx::Vec3(4, 5, 6));
    EXPECT_EQ(sphere.Support(Hx::Vec3(0, 0, -2)), Hx::Vec3(1, 2, 0));

    const Vo::AlignedBoxShape aligned{nullptr, Hx::Vec3(1, 2, 3), Hx::Vec3(1, 2, 3)};
    // On the axes where the direction is zero the aligned box answers with its centre, here y = 2
    // and z = 3. The oriented box further down goes to the positive corner instead.
    EXPECT_EQ(aligned.Support(Hx::Vec3(1, 0, 0)), Hx::Vec3(2, 2, 3));
    // A quarter turn about Z swaps the X and Y extents, from (1, 2, 3) to (2, 1, 3).
    const Vo::OrientedBoxShape turned{nullptr, Hx::Vec3(), Hx::Mtx33::RotateZ(Hx::Pi / 2), Hx::Vec3(1, 2, 3)};
    EXPECT_EQ(turned.Bounds().max, Hx::Vec3(2, 1, 3));
    const Vo::OrientedBoxShape straight{nullptr, Hx::Vec3(5, 0, 0), Hx::Mtx33::Identity(), Hx::Vec3(1, 2, 3)};
    EXPECT_EQ(straight.Support(Hx::Vec3(1, 0, 0)), Hx::Vec3(6, 2, 3));
    // The plane answers with the origin for any direction, so to a support-based test it is a
    // single point.
    EXPECT_EQ(Vo::GroundPlaneShape{}.Support(Hx::Vec3(3, 4, 5)), Hx::Vec3(0, 0, 0));
}

TEST(ShapeGeometry, InverseInertiaPerUnitMass)
{
    EXPECT_EQ(Pill(1, 1).InverseInertia(), Hx::Vec3(100.0f / 91, 100.0f / 91, 10.0f));
    // The full height is 2, so the inertia across the axis is (3 * 1 + 4) / 12 = 7 / 12, and about
    // the axis 1 / 2; the shape returns the inverses.
    EXPECT_EQ(Cylinder(1, 1).InverseInertia(), Hx::Vec3(12.0f / 7, 12.0f / 7, 2.0f));
    EXPECT_EQ(Cone(1, 1).InverseInertia(), Hx::Vec3(6.6666665f / 2, 6.6666665f / 2, 6.6666665f / 2));
    Vo::EllipsoidShape ellipsoid;
    ellipsoid.halfSize = Hx::Vec3(1, 2, 3);
    // Each axis uses the squares of the other two half sizes: 4 + 9 = 13 for X, 1 + 9 = 10 for Y
    // and 1 + 4 = 5 for Z. The box below uses the same sums with 3 in place of 5.
    EXPECT_EQ(ellipsoid.InverseInertia(), Hx::Vec3(5.0f / 13, 5.0f / 10, 5.0f / 5));
    Vo::SphereShape sphere;
    sphere.scaleX = 2.0f;
    // Unlike the sphere's ray test, the inertia follows the scale: the radius is 2, and its square
    // gives the divisor 4.
    EXPECT_EQ(sphere.InverseInertia(), Hx::Vec3(2.5f / 4));
    const Vo::OrientedBoxShape box{nullptr, Hx::Vec3(), Hx::Mtx33::Identity(), Hx::Vec3(1, 2, 3)};
    EXPECT_EQ(box.InverseInertia(), Hx::Vec3(3.0f / 13, 3.0f / 10, 3.0f / 5));
    // A solid cone balances a quarter of its height above the base. The height is 4 and the base
    // is at z = -2, so the centre of mass is at z = -1.
    EXPECT_EQ(Cone(2, 1).LocalCentreOfMass(), Hx::Vec3(0, 0, -1));
}

TEST(ShapeGeometry, Outlines)
{
    const struct
    {
        const char* name;
        std::function<void(Hx::IDebugDraw&)> draw;
        // Counts twelve segments to a circle plus four straight side lines where the shape has
        // them, so the cylinder needs 2 * 12 + 4 = 28.
        size_t lines;
    } kinds[] = {{"pill", [](Hx::IDebugDraw& d) { Pill().DebugDraw(d); }, 6 * 12 + 4},
                 {"cone", [](Hx::IDebugDraw& d) { Cone().DebugDraw(d); }, 12 + 4},
                 {"cylinder", [](Hx::IDebugDraw& d) { Cylinder().DebugDraw(d); }, 2 * 12 + 4},
                 {"ellipsoid",
                  [](Hx::IDebugDraw& d)
                  {
                      Vo::EllipsoidShape e;
                      e.halfSize = Hx::Vec3(1, 1, 1);
                      e.DebugDraw(d);
                  },
                  3 * 12}};
    for (const auto& kind : kinds)
    {
        Recorder recorder;
        kind.draw(recorder);
        EXPECT_EQ(recorder.lines.size(), kind.lines) << kind.name;
        EXPECT_EQ(recorder.lineColour, Hx::Vec3(0.1f, 1.0f, 0.05f)) << kind.name;
    }
    // The cone's base circle: twelve points on the unit circle at z = -1, closing.
    Recorder recorder;
    Cone().DebugDraw(recorder);
    for (int i = 0; i < 12; ++i)
    {
        // Assumes the base circle is drawn before the side lines; with another order these would
        // be different segments.
        const Hx::Vec3& p = recorder.lines[i].first;
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1.0f, 1e-5f);
        EXPECT_EQ(p.z, -1.0f);
        // Each segment has to end exactly where the next begins, and the remainder joins the last
        // one back to the first.
        EXPECT_EQ(recorder.lines[i].second, recorder.lines[(i + 1) % 12].first);
    }
}

struct RayCase
{
    const char* name;
    // Hides the shape's type, so that one table can hold all kinds.
    std::function<bool(Vo::RayCastHit&, const Hx::Vec3&, const Hx::Vec3&)> test;
    Hx::Vec3 origin;
    Hx::Vec3 delta;
    bool hits;
    float t;
    Hx::Vec3 normal;
};

// The lambda keeps its own copy of the shape, so passing a temporary such as Pill() is fine. A
// captured reference would dangle once the table row had been built.
template <class Shape>
std::function<bool(Vo::RayCastHit&, const Hx::Vec3&, const Hx::Vec3&)> Ray(const Shape& s)
{
    return [s](Vo::RayCastHit& hit, const Hx::Vec3& o, const Hx::Vec3& d) { return s.RayTest(hit, o, d); };
}

TEST(RayTests, EveryKind)
{
    Vo::SphereShape sphere;
    sphere.collider = Owner;
    Vo::SphereShape scaledSphere = sphere;
    // The ray for this shape passes at y = 1.5, inside the scaled radius of 2 but outside the
    // stored radius of 1. A miss is expected, since the ray test ignores the scale.
    scaledSphere.scaleX = 2.0f;
    const Vo::AlignedBoxShape aligned{Owner, Hx::Vec3(), Hx::Vec3(1.0f)};
    // The long half size of 2 is turned onto Y. From x = 5 the box is met at x = 1, t = 4 / 10,
    // and from y = -5 at y = -2, t = 3 / 10.
    const Vo::OrientedBoxShape turned{Owner, Hx::Vec3(), Hx::Mtx33::RotateZ(Hx::Pi / 2), Hx::Vec3(2, 1, 1)};
    // The position is ignored as well: the rays are expected to meet the plane at z = 0, not at z
    // = 9.
    const Vo::GroundPlaneShape plane{Owner, Hx::Vec3(9, 9, 9)};
    Vo::EllipsoidShape ellipsoid;
    ellipsoid.halfSize = Hx::Vec3(1, 1, 1);
    const Hx::Vec3 side = Hx::Vec3(-2, 0, 1).Normalize();

    // A shape's own test may report a hit beyond the segment. The sphere met after 4 units by a
    // delta of 2 gives t = 2, so callers have to check t themselves. The ground plane, in
    // contrast, reports a miss when the segment is too short, and its normal points up even for a
    // ray from below. For the pill cap met at z = 1.25, 0.25 above the cap's centre, x is
    // -sqrt(0.25 - 0.0625) = -sqrt(0.1875), and doubling the offset divides it by the radius of
    // 0.5.
    const RayCase cases[] = {
        {"sphere", Ray(sphere), {-5, 0, 0}, {10, 0, 0}, true, 0.4f, {-1, 0, 0}},
        {"sphere beyond the end", Ray(sphere), {-5, 0, 0}, {2, 0, 0}, true, 2.0f, {-1, 0, 0}},
        {"sphere passing by", Ray(sphere), {-5, 1.1f, 0}, {10, 0, 0}, false, 0, {}},
        {"sphere's stored radius", Ray(scaledSphere), {-5, 1.5f, 0}, {10, 0, 0}, false, 0, {}},
        {"aligned box", Ray(aligned), {0, 0, 5}, {0, 0, -10}, true, 0.4f, {0, 0, 1}},
        {"aligned box from below", Ray(aligned), {0.5f, 0, -5}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
        {"aligned box, parallel outside", Ray(aligned), {-5, 2, 0}, {10, 0, 0}, false, 0, {}},
        {"oriented box", Ray(turned), {5, 0, 0}, {-10, 0, 0}, true, 0.4f, {1, 0, 0}},
        {"oriented box, its long side", Ray(turned), {0, -5, 0}, {0, 10, 0}, true, 0.3f, {0, -1, 0}},
        {"ground plane", Ray(plane), {0, 0, 5}, {0, 0, -10}, true, 0.5f, {0, 0, 1}},
        {"ground plane from below", Ray(plane), {0, 0, -5}, {0, 0, 10}, true, 0.5f, {0, 0, 1}},
        {"ground plane, level", Ray(plane), {0, 0, 5}, {10, 0, 0}, false, 0, {}},
        {"ground plane, short", Ray(plane), {0, 0, 5}, {0, 0, -4}, false, 0, {}},
        {"pill side", Ray(Pill()), {-5, 0, 0}, {10, 0, 0}, true, 0.45f, {-1, 0, 0}},
        {"pill cap", Ray(Pill()), {0, 0, 5}, {0, 0, -10}, true, 0.35f, {0, 0, 1}},
        {"pill cap from the side",
         Ray(Pill()),
         {-5, 0, 1.25f},
         {10, 0, 0},
         true,
         (5.0f - std::sqrt(0.1875f)) / 10,
         Hx::Vec3(-std::sqrt(0.1875f), 0, 0.25f) * 2.0f},
        // Beside the pill and moving away from its centre: rejected although the side is met.
        {"pill, away from the centre", Ray(Pill()), {0.6f, 0, 0.5f}, {-0.2f, 0, 0.3f}, false, 0, {}},
        {"cylinder side", Ray(Cylinder()), {-5, 0, 0}, {10, 0, 0}, true, 0.45f, {-1, 0, 0}},
        {"cylinder top", Ray(Cylinder()), {0.2f, 0, 5}, {0, 0, -10}, true, 0.4f, {0, 0, 1}},
        {"cylinder bottom", Ray(Cylinder()), {0.2f, 0, -5}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
        {"cylinder top, missing the disc", Ray(Cylinder()), {0.6f, 0, 5}, {0, 0, -10}, false, 0, {}},
        // Leaving beside the cylinder: its top lies behind the origin, which is no hit.
        {"cylinder top behind", Ray(Cylinder(1, 1)), {1.1f, 0, 0.5f}, {0.5f, 0, -2}, false, 0, {}},
        {"cone side", Ray(Cone()), {-5, 0, 0}, {10, 0, 0}, true, 0.45f, side},
        {"cone base", Ray(Cone()), {0.5f, 0, -5}, {0, 0, 10}, true, 0.4f, {0, 0, -1}},
        {"cone apex", Ray(Cone()), {0, 0, 5}, {0, 0, -10}, true, 0.4f, {0, 0, 1}},
        {"cone, above the apex", Ray(Cone()), {0.5f, 0, 5}, {0, 0, -3.5f}, false, 0, {}},
        {"ellipsoid", Ray(ellipsoid), {-5, 0, 0}, {10, 0, 0}, false, 0, {}},
    };
    for (const RayCase& c : cases)
    {
        Vo::RayCastHit hit;
        ASSERT_EQ(c.test(hit, c.origin, c.delta), c.hits) << c.name;
        if (!c.hits)
            continue;
        EXPECT_NEAR(hit.t, c.t, 1e-5f) << c.name;
        EXPECT_EQ(hit.normal, c.normal)
            << c.name << ": " << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
        // Uses the reported t and not the expected one, so point and t have to agree with each
        // other exactly.
        EXPECT_EQ(hit.point, c.origin + c.delta * hit.t) << c.name;
    }
}

TEST(RayTests, StartingInsideGivesTheReversedDirection)
{
    Vo::SphereShape sphere;
    sphere.collider = Owner;
    const Vo::AlignedBoxShape aligned{Owner, Hx::Vec3(), Hx::Vec3(1.0f)};
    // The box is tilted to show that the normal comes from the ray and not from a face of the box.
    const Vo::OrientedBoxShape oriented{Owner, Hx::Vec3(), Hx::Mtx33::RotateX(0.3f), Hx::Vec3(1.0f)};
    const std::function<bool(Vo::RayCastHit&, const Hx::Vec3&, const Hx::Vec3&)> tests[] = {
        Ray(sphere), Ray(aligned), Ray(oriented), Ray(Pill()), Ray(Cylinder()), Ray(Cone())};
    // The origin lies inside all six shapes; the cone still has a radius of 0.6 at z = -0.2. The
    // delta has length 5, so its reversed unit vector is (0, -0.6, -0.8).
    const Hx::Vec3 origin(0.1f, 0.1f, -0.2f), delta(0, 3, 4);
    for (const auto& test : tests)
    {
        Vo::RayCastHit hit;
        ASSERT_TRUE(test(hit, origin, delta));
        EXPECT_EQ(hit.t, 0.0f);
        EXPECT_EQ(hit.point, origin);
        EXPECT_EQ(hit.normal, Hx::Vec3(0, -0.6f, -0.8f));
        EXPECT_EQ(hit.collider, Owner);
    }
}

// The curved kinds' ray tests against marching along the segment with a point-inside test.
// Rays that graze the surface (in with a slightly grown shape, out with a slightly shrunk
// one) prove nothing and are skipped, as are the misses the tests' early rejection gives
// by design (beside the shape and moving away from its centre).
TEST(RayTests, CurvedKindsAgreeWithMarching)
{
    struct Kind
    {
        const char* name;
        std::function<bool(Vo::RayCastHit&, const Hx::Vec3&, const Hx::Vec3&)> test;
        // Takes a world point and an amount to grow the shape by; a negative amount shrinks it.
        std::function<bool(const Hx::Vec3&, float)> inside;
        // Tells whether the early rejection applies to a ray, given its origin and delta in world
        // space.
        std::function<bool(const Hx::Vec3&, const Hx::Vec3&)> rejected;
    };
    const Hx::Mtx33 r = Hx::Mtx33::RotateX(0.4f) * Hx::Mtx33::RotateZ(0.7f);
    const Hx::Vec3 p(0.3f, -0.2f, 0.5f);
    // The sizes here appear again as plain numbers in the lambdas below and have to be changed
    // together with them.
    Vo::PillShape pill = Pill(1.0f, 0.6f);
    Vo::CylinderShape cylinder = Cylinder(0.8f, 0.7f);
    Vo::ConeShape cone = Cone(1.0f, 0.9f);
    pill.orientation = cylinder.orientation = cone.orientation = r;
    pill.position = cylinder.position = cone.position = p;
    // The rotation's transpose is its inverse, so this takes a world point into the shape's frame,
    // where the axis is local Z.
    const auto local = [&](const Hx::Vec3& w) { return r.TransposeMultVec(w - p); };
    const auto radial = [](const Hx::Vec3& l) { return std::sqrt(l.x * l.x + l.y * l.y); };
    const Kind kinds[] = {
        {"pill", Ray(pill),
         [&](const Hx::Vec3& w, float grow)
         {
             const Hx::Vec3 l = local(w);
             // The nearest point on the pill's axis, clamped to its straight part. A point at z =
             // 1.4 is measured from z = 1, the centre of the cap.
             const Hx::Vec3 axis(0, 0, Clamp(l.z, -1.0f, 1.0f));
             return (l - axis).Length() <= 0.6f + grow;
         },
         [&](const Hx::Vec3& o, const Hx::Vec3& d)
         { return radial(local(o)) > 0.6f && r.TransposeMultVec(d).Dot(local(o)) > 0; }},
        {"cylinder", Ray(cylinder),
         [&](const Hx::Vec3& w, float grow)
         {
             const Hx::Vec3 l = local(w);
             return radial(l) <= 0.7f + grow && std::fabs(l.z) <= 0.8f + grow;
         },
         [&](const Hx::Vec3& o, const Hx::Vec3& d)
         {
             const Hx::Vec3 l = local(o), ld = r.TransposeMultVec(d);
             // Dividing by the sizes makes the cylinder one of radius 1 and half height 1, and the
             // moving-away check is done in that space. For a slanted ray the sign can differ from
             // that of the unscaled product.
             const Hx::Vec3 s(1 / 0.7f, 1 / 0.7f, 1 / 0.8f);
             return radial(l) > 0.7f && (ld * s).Dot(l * s) > 0;
         }},
        {"cone", Ray(cone),
         [&](const Hx::Vec3& w, float grow)
         {
             const Hx::Vec3 l = local(w);
             return l.z >= -1.0f - grow && l.z <= 1.0f + grow &&
                    radial(l) <= 0.9f * (1.0f - l.z) * 0.5f + grow;
         },
         [&](const Hx::Vec3& o, const Hx::Vec3& d)
         {
             const Hx::Vec3 l = local(o), ld = r.TransposeMultVec(d);
             // Moves the apex to the origin and scales the cone so that z is -1 at the base, where
             // the radius is 1. The side is then x * x + y * y = z * z, and a positive difference
             // means outside it.
             const Hx::Vec3 c(l.x / 0.9f, l.y / 0.9f, l.z * 0.5f - 0.5f),
                 cd(ld.x / 0.9f, ld.y / 0.9f, ld.z * 0.5f);
             return c.x * c.x + c.y * c.y - c.z * c.z > 0 && cd.Dot(c) > 0;
         }},
    };

    std::mt19937 random(4);
    std::uniform_real_distribution<float> u(-2.5f, 2.5f);
    // The longest delta is 3.75 * sqrt(3), about 6.5, so a step covers at most about 0.0016, less
    // than the 0.002 by which the shape is grown and shrunk.
    constexpr int Steps = 4000;
    for (const Kind& kind : kinds)
    {
        int compared = 0, hits = 0;
        for (int i = 0; i < 3000; ++i)
        {
            const Hx::Vec3 origin = p + Hx::Vec3(u(random), u(random), u(random));
            const Hx::Vec3 delta = Hx::Vec3(u(random), u(random), u(random)) * 1.5f;
            // The first t found inside the grown and inside the shrunk shape. The start value of 2
            // lies beyond the segment and means not met.
            float grown = 2.0f, shrunk = 2.0f;
            // Stops at the shrunk shape: a point inside it is inside the grown one too, so both
            // values are known by then.
            for (int s = 0; s <= Steps && shrunk > 1.0f; ++s)
            {
                const float t = static_cast<float>(s) / Steps;
                if (grown > 1.0f && kind.inside(origin + delta * t, 2e-3f))
                    grown = t;
                if (kind.inside(origin + delta * t, -2e-3f))
                    shrunk = t;
            }
            // Keeps the rays on which both shapes agree, about being met at all and about starting
            // inside. The others pass too near the surface to decide.
            if ((grown <= 1.0f) != (shrunk <= 1.0f) || (grown == 0.0f) != (shrunk == 0.0f))
                continue;
            Vo::RayCastHit hit;
            const bool found = kind.test(hit, origin, delta);
            // Skips a miss the rejection explains, but not a hit, so a hit reported for such a ray
            // is still checked.
            if (shrunk <= 1.0f && !found && kind.rejected(origin, delta))
                continue;
            // Applies when marching met nothing within the segment. If it did meet the shape, a t
            // beyond 1 goes on to fail the range check below.
            if (found && hit.t > 1.0f && shrunk > 1.0f)
                continue; // a cap or sphere beyond the end of the segment
            ++compared;
            ASSERT_EQ(found, shrunk <= 1.0f)
                << kind.name << " ray " << i << " o " << origin.x << " " << origin.y << " " << origin.z
                << " d " << delta.x << " " << delta.y << " " << delta.z << " t " << hit.t << " l "
                << local(hit.point).x << " " << local(hit.point).y << " " << local(hit.point).z;
            if (!found)
                continue;
            ++hits;
            // The true surface lies between the grown and the shrunk one, so the reported t has to
            // fall between their entries.
            EXPECT_GE(hit.t, grown - 1e-4f) << kind.name << " ray " << i;
            EXPECT_LE(hit.t, shrunk + 1e-4f) << kind.name << " ray " << i;
            EXPECT_NEAR(hit.normal.Length(), 1.0f, 1e-3f) << kind.name << " ray " << i;
            // At t = 0 the normal is the reversed ray direction and says nothing about the
            // surface. For an entry from outside, the surface normal has to face against the ray.
            if (hit.t > 0.0f)
            {
                EXPECT_LT(hit.normal.Dot(delta), 0.0f) << kind.name << " ray " << i;
            }
        }
        // Guards against the skips above using up the rays: over two thirds of the 3000 must
        // really be compared, and enough of them must be hits.
        EXPECT_GT(compared, 2000) << kind.name;
        EXPECT_GT(hits, 150) << kind.name;
    }
}

} // namespace
