#include "MeshFixture.h"

#include "physics/narrowphase/ContactMergeTable.h"
#include "physics/narrowphase/TriangleMeshWalk.h"
#include "physics/shapes/AlignedBoxShape.h"
#include "physics/shapes/ConeShape.h"
#include "physics/shapes/CylinderShape.h"
#include "physics/shapes/EllipsoidShape.h"
#include "physics/shapes/PillShape.h"
#include "physics/shapes/ShapeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

using Triangle = Hx::PhysicsMesh::Triangle;

Vo::ColliderAbstract* const MeshOwner = reinterpret_cast<Vo::ColliderAbstract*>(0x4000);
Vo::ColliderAbstract* const OtherOwner = reinterpret_cast<Vo::ColliderAbstract*>(0x5000);

Vo::MeshShape Place(Hx::PhysicsMesh& mesh)
{
    mesh.BuildTriangleTree();
    mesh.WeldVertices();
    Vo::MeshShape shape;
    shape.collider = MeshOwner;
    shape.mesh = &mesh;
    return shape;
}

Vo::PillShape UprightPill(const Hx::Vec3& at)
{
    Vo::PillShape pill;
    pill.collider = OtherOwner;
    pill.position = at;
    pill.halfHeight = 0.5f;
    pill.radius = 0.5f;
    return pill;
}

// A square floor of two triangles whose shared edge runs along the diagonal y = x.
Hx::PhysicsMesh SquareFloor()
{
    Hx::PhysicsMesh mesh;
    mesh.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, -5, 0), Hx::Vec3(5, 5, 0)));
    mesh.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, 5, 0), Hx::Vec3(-5, 5, 0)));
    return mesh;
}

void Walk(const Vo::MeshShape& mesh, const Vo::PillShape& pill, CollectedContacts& sink)
{
    Vo::CollisionInfo record;
    Vo::CollideMeshTriangles(record, mesh, Vo::ShapeSupport<Vo::PillShape>(pill), pill.collider,
                             pill.Bounds(), sink);
}

// The square floor of two triangles tilted into the plane z = 0.3x + 0.2y: built from
// different corners, the two normals differ in their last bits.
Hx::PhysicsMesh TiltedFloor()
{
    auto on = [](float x, float y) { return Hx::Vec3(x, y, 0.3f * x + 0.2f * y); };
    Hx::PhysicsMesh mesh;
    mesh.triangles.push_back(MeshTriangle(on(-5, -5), on(5, -5), on(5, 5)));
    mesh.triangles.push_back(MeshTriangle(on(-5, -5), on(5, 5), on(-5, 5)));
    return mesh;
}

// One triangle of a floor as a mesh of its own.
Hx::PhysicsMesh Half(const Hx::PhysicsMesh& floor, int which)
{
    Hx::PhysicsMesh mesh;
    mesh.triangles.push_back(floor.triangles[which]);
    return mesh;
}

template <typename Shape> std::unique_ptr<Vo::MPRAbstract> Supported(const Shape& shape)
{
    return std::make_unique<Vo::ShapeSupport<Shape>>(shape);
}

// A shape of the general walk at a pose: its axis (local Z) along the orientation's third
// column.
using ShapeMaker = std::function<std::unique_ptr<Vo::MPRAbstract>(const Hx::Vec3&, const Hx::Mtx33&)>;

template <typename Round> ShapeMaker RoundMaker(float halfHeight, float radius)
{
    return [=](const Hx::Vec3& at, const Hx::Mtx33& orientation)
    {
        Round shape;
        shape.collider = OtherOwner;
        shape.position = at;
        shape.orientation = orientation;
        shape.halfHeight = halfHeight;
        if constexpr (std::is_same_v<Round, Vo::ConeShape>)
            shape.baseRadius = radius;
        else
            shape.radius = radius;
        return Supported(shape);
    };
}

TEST(TriangleMeshWalk, EveryShapeAcrossACoplanarSeamGetsOneContact)
{
    Hx::PhysicsMesh hull;
    AddBoxTriangles(hull, Hx::Vec3(-0.6f, -0.4f, -0.3f), Hx::Vec3(0.6f, 0.4f, 0.3f));
    hull.BuildTriangleTree();
    hull.WeldVertices();
    const struct
    {
        const char* name;
        bool lying;
        ShapeMaker make;
    } shapes[] = {
        {"upright pill", false, RoundMaker<Vo::PillShape>(0.5f, 0.5f)},
        {"lying pill", true, RoundMaker<Vo::PillShape>(0.5f, 0.5f)},
        {"upright cylinder", false, RoundMaker<Vo::CylinderShape>(0.5f, 0.5f)},
        {"lying cylinder", true, RoundMaker<Vo::CylinderShape>(0.5f, 0.5f)},
        {"cone on its base", false, RoundMaker<Vo::ConeShape>(0.5f, 0.6f)},
        {"cone on its side", true, RoundMaker<Vo::ConeShape>(0.5f, 0.6f)},
        {"ellipsoid", false,
         [](const Hx::Vec3& at, const Hx::Mtx33& orientation)
         {
             Vo::EllipsoidShape shape;
             shape.collider = OtherOwner;
             shape.position = at;
             shape.orientation = orientation;
             shape.halfSize = Hx::Vec3(0.8f, 0.5f, 0.3f);
             return Supported(shape);
         }},
        {"aligned box", false,
         [](const Hx::Vec3& at, const Hx::Mtx33&) {
             return Supported(Vo::AlignedBoxShape{OtherOwner, at, Hx::Vec3(0.6f, 0.4f, 0.3f)});
         }},
        {"hull", false,
         [&hull](const Hx::Vec3& at, const Hx::Mtx33& orientation) {
             return Supported(Vo::MeshShape{OtherOwner, at, orientation, Hx::Vec3(1.0f), &hull});
         }},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-3.0f, 3.0f), across(-0.1f, 0.1f), sink(0.01f, 0.06f),
        yaw(0.0f, 2.0f * Hx::Pi);
    for (Hx::PhysicsMesh floor : {SquareFloor(), TiltedFloor()})
    {
        Hx::PhysicsMesh left = Half(floor, 0);
        Hx::PhysicsMesh right = Half(floor, 1);
        const Hx::Vec3 normal = floor.triangles[0].normal;
        const float offset = normal.Dot(floor.triangles[0].vertex[0]);
        const Vo::MeshShape mesh = Place(floor);
        const Vo::MeshShape leftMesh = Place(left);
        const Vo::MeshShape rightMesh = Place(right);
        const Hx::Vec3 side = Hx::Vec3(1, 0, 0).Cross(normal).Normalize();
        const Hx::Vec3 ahead = normal.Cross(side);
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE(testing::Message() << shape.name << ", floor normal " << normal.x << " " << normal.y
                                            << " " << normal.z);
            int seams = 0;
            for (int i = 0; i < 200; ++i)
            {
                // A point of the plane near the diagonal seam, and a pose.
                const float s = along(random), t = across(random);
                const float x = s + t, y = s - t;
                const Hx::Vec3 onPlane(x, y, (offset - normal.x * x - normal.y * y) / normal.z);
                const float angle = yaw(random);
                const Hx::Vec3 heading = side * std::cos(angle) + ahead * std::sin(angle);
                const Hx::Mtx33 pose = shape.lying ? Hx::Mtx33(normal, heading.Cross(normal), heading)
                                                   : Hx::Mtx33(heading, normal.Cross(heading), normal);
                // Its deepest point a little behind the plane there.
                Hx::Vec3 deepest;
                shape.make(onPlane, pose)->Support(deepest, -normal);
                const float sunk = sink(random);
                const Hx::Vec3 at = onPlane * 2.0f - deepest - normal * sunk;
                const auto other = shape.make(at, pose);
                const Hx::AABB box{at - Hx::Vec3(2.0f), at + Hx::Vec3(2.0f)};

                Vo::CollisionInfo record;
                CollectedContacts alone[2];
                Vo::CollideMeshTriangles(record, leftMesh, *other, OtherOwner, box, alone[0]);
                Vo::CollideMeshTriangles(record, rightMesh, *other, OtherOwner, box, alone[1]);
                seams += !alone[0].contacts.empty() && !alone[1].contacts.empty() ? 1 : 0;

                CollectedContacts sink;
                Vo::CollideMeshTriangles(record, mesh, *other, OtherOwner, box, sink);
                ASSERT_EQ(sink.contacts.size(), 1u) << "placement " << i;
                const Vo::CollisionInfo& contact = sink.contacts[0];
                EXPECT_EQ(contact.a, MeshOwner);
                EXPECT_EQ(contact.b, OtherOwner);
                EXPECT_NEAR((contact.normal - normal).Length(), 0.0f, 1e-5f);
                // No deeper than the shape reaches behind the plane.
                EXPECT_LE(contact.depth, sunk + 1e-4f);
                EXPECT_GT(contact.depth, 0.0f);
            }
            // Many of them lie across the seam.
            EXPECT_GT(seams, 80);
        }
    }

    // Clear of the floor, or wholly behind it: nothing.
    Hx::PhysicsMesh floor = SquareFloor();
    const Vo::MeshShape mesh = Place(floor);
    CollectedContacts none;
    Walk(mesh, UprightPill(Hx::Vec3(0, 0, 1.2f)), none);
    Walk(mesh, UprightPill(Hx::Vec3(0, 0, -1.2f)), none);
    EXPECT_TRUE(none.contacts.empty());
}

Vo::CollisionInfo At(const Hx::Vec3& pointOnB, const Hx::Vec3& normal, float depth = 0.1f)
{
    Vo::CollisionInfo c;
    c.a = MeshOwner;
    c.b = OtherOwner;
    c.pointOnB = pointOnB;
    c.pointOnA = pointOnB + normal * depth;
    c.normal = normal;
    c.depth = depth;
    return c;
}

TEST(ContactMergeTable, NearOrCoplanarContactsMergeUnlessTheyFaceEachOther)
{
    CollectedContacts sink;
    Vo::ContactMergeTable table(sink);
    const Hx::Vec3 up(0, 0, 1);
    const Hx::Vec3 tilted = Hx::Vec3(0.6f, 0, 0.8f);
    table.Add(At(Hx::Vec3(0, 0, 0), up, 0.2f), 0.0f);
    table.Add(At(Hx::Vec3(0.003f, 0, 0), -up), 0.0f);
    table.Add(At(Hx::Vec3(0.004f, 0.004f, 0), tilted), 0.0f);
    // Parallel to the first, but 0.02 away and in another plane; and one near that, deeper.
    table.Add(At(Hx::Vec3(0.02f, 0, 0.02f), up), 0.02f);
    table.Add(At(Hx::Vec3(0.021f, 0, 0.02f), tilted, 0.4f), 0.5f);
    // Far off, in the first one's plane: a shallower one, then a deeper one.
    const Hx::Vec3 almostUp = Hx::Vec3(0.00001f, 0, 1).Normalize();
    table.Add(At(Hx::Vec3(3, -2, 0.005f), almostUp), 0.005f);
    table.Add(At(Hx::Vec3(-2, 1, 0), up, 0.3f), 0.0f);
    EXPECT_TRUE(sink.contacts.empty());
    table.Flush();
    ASSERT_EQ(sink.contacts.size(), 3u);
    // The first got the normalised sum of the four normals, and the depth and points of the
    // deepest from its plane; the near one, shallower, left them as they were.
    EXPECT_NEAR((sink.contacts[0].normal - (up * 2.0f + tilted + almostUp).Normalize()).Length(), 0.0f,
                1e-5f);
    EXPECT_EQ(sink.contacts[0].depth, 0.3f);
    EXPECT_EQ(sink.contacts[0].pointOnB, Hx::Vec3(-2, 1, 0));
    EXPECT_EQ(sink.contacts[0].pointOnA, Hx::Vec3(-2, 1, 0.3f));
    // The facing one stood apart, and so did the one in the parallel plane: the deeper one
    // near it added its normal but not its depth or points.
    EXPECT_EQ(sink.contacts[1].normal, -up);
    EXPECT_EQ(sink.contacts[2].pointOnB, Hx::Vec3(0.02f, 0, 0.02f));
    EXPECT_EQ(sink.contacts[2].depth, 0.1f);
    EXPECT_EQ(sink.contacts[2].normal, (up + tilted).Normalize());
}

TEST(ContactMergeTable, TheNinthDistinctContactGoesOutAtOnce)
{
    CollectedContacts sink;
    Vo::ContactMergeTable table(sink);
    for (int i = 0; i < 10; ++i)
        table.Add(At(Hx::Vec3(static_cast<float>(i), 0, 0), Hx::Vec3(0, 0, 1)), static_cast<float>(i));
    ASSERT_EQ(sink.contacts.size(), 2u);
    table.Flush();
    ASSERT_EQ(sink.contacts.size(), 10u);
    const float order[10] = {8, 9, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sink.contacts[i].pointOnB.x, order[i]);
}

TEST(ContactMergeTable, AMergedNormalThatVanishesIsReported)
{
    CollectedContacts sink;
    Vo::ContactMergeTable table(sink);
    // Nearly opposite, not quite: they merge, and leave almost nothing.
    table.Add(At(Hx::Vec3(), Hx::Vec3(0, 0, 1)), 0.0f);
    table.Add(At(Hx::Vec3(), Hx::Vec3(0.00009f, 0, -0.99995f)), 0.0f);
    testing::internal::CaptureStderr();
    table.Flush();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ContactMergeTable"), std::string::npos);
    ASSERT_EQ(sink.contacts.size(), 1u);
}

TEST(TriangleMeshWalk, ThePlaneLimitsTheDepth)
{
    // A pill sunk 0.3 into the floor near its middle: the portal test may find a deeper way
    // out sideways, but the contact goes no deeper than the pill reaches behind the plane.
    Hx::PhysicsMesh floor = SquareFloor();
    const Vo::MeshShape mesh = Place(floor);
    CollectedContacts sink;
    Walk(mesh, UprightPill(Hx::Vec3(2, -1, 0.7f)), sink);
    ASSERT_EQ(sink.contacts.size(), 1u);
    EXPECT_LE(sink.contacts[0].depth, 0.3f + 1e-5f);
    EXPECT_EQ(sink.contacts[0].normal, Hx::Vec3(0, 0, 1));
}

TEST(TriangleMeshWalk, ContactsBeyondEightGoOutFirst)
{
    // Ten separate triangles under a long lying pill, each tipped its own way about y: ten
    // contacts, neither near each other nor in one plane.
    Hx::PhysicsMesh strip;
    for (int i = 0; i < 10; ++i)
    {
        const Hx::Vec3 centre(static_cast<float>(i), 0, 0);
        const Hx::Mtx33 tip = Hx::Mtx33::RotateY(0.02f * static_cast<float>(i - 5));
        strip.triangles.push_back(MeshTriangle(centre + tip * Hx::Vec3(-0.3f, -0.3f, 0),
                                               centre + tip * Hx::Vec3(0.3f, -0.3f, 0),
                                               centre + tip * Hx::Vec3(0, 0.3f, 0)));
    }
    const Vo::MeshShape mesh = Place(strip);
    Vo::PillShape pill = UprightPill(Hx::Vec3(4.5f, 0, 0.45f));
    pill.halfHeight = 5.0f;
    pill.orientation = Hx::Mtx33::RotateY(Hx::Pi / 2);

    // The walk's order is the tree query's order; an unmerged contact keeps its triangle's
    // normal.
    const Hx::AABB query = mesh.LocalBox(pill.Bounds());
    std::vector<Hx::Vec3> order;
    for (const Triangle* t : strip.QueryBox(query.min, query.max))
        order.push_back(t->normal);
    ASSERT_EQ(order.size(), 10u);

    CollectedContacts sink;
    Walk(mesh, pill, sink);
    ASSERT_EQ(sink.contacts.size(), 10u);
    EXPECT_EQ(sink.contacts[0].normal, order[8]);
    EXPECT_EQ(sink.contacts[1].normal, order[9]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sink.contacts[2 + i].normal, order[i]);
}

TEST(TriangleMeshWalk, SpheresGetAContactPerTriangle)
{
    // Three triangles meeting at the origin, a sphere resting on that vertex.
    Hx::PhysicsMesh fan;
    fan.triangles.push_back(MeshTriangle(Hx::Vec3(0, 0, 0), Hx::Vec3(3, 0, 0), Hx::Vec3(0, 3, 0)));
    fan.triangles.push_back(MeshTriangle(Hx::Vec3(0, 0, 0), Hx::Vec3(0, 3, 0), Hx::Vec3(-3, -1, 0)));
    fan.triangles.push_back(MeshTriangle(Hx::Vec3(0, 0, 0), Hx::Vec3(-3, -1, 0), Hx::Vec3(3, 0, 0)));
    Vo::MeshShape mesh = Place(fan);
    mesh.position = Hx::Vec3(10, 0, 0);
    Vo::SphereShape sphere;
    sphere.collider = OtherOwner;
    sphere.position = Hx::Vec3(10, 0, 0.5f);
    CollectedContacts sink;
    Vo::CollisionInfo record;
    Vo::CollideMeshSphere(record, mesh, sphere, sink);
    ASSERT_EQ(sink.contacts.size(), 3u);
    for (const Vo::CollisionInfo& c : sink.contacts)
    {
        EXPECT_EQ(c.a, MeshOwner);
        EXPECT_EQ(c.b, OtherOwner);
        EXPECT_EQ(c.normal, Hx::Vec3(0, 0, 1));
        EXPECT_NEAR(c.depth, 0.5f, 1e-5f);
    }

    // The sphere's own scale counts here: radius 1 times 0.4 no longer reaches.
    sphere.scaleX = 0.4f;
    CollectedContacts none;
    Vo::CollideMeshSphere(record, mesh, sphere, none);
    EXPECT_TRUE(none.contacts.empty());
}

TEST(TriangleMeshWalk, BoxesGetAContactPerTriangle)
{
    Hx::PhysicsMesh floor = SquareFloor();
    Vo::MeshShape mesh = Place(floor);
    mesh.orientation = Hx::Mtx33::RotateZ(0.5f);
    mesh.scale = Hx::Vec3(2, 2, 1);
    const Vo::OrientedBoxShape box{OtherOwner, Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::RotateZ(0.2f),
                                   Hx::Vec3(0.5f)};
    CollectedContacts sink;
    Vo::CollisionInfo record;
    Vo::CollideMeshOrientedBox(record, mesh, box, sink);
    ASSERT_EQ(sink.contacts.size(), 2u);
    for (const Vo::CollisionInfo& c : sink.contacts)
    {
        EXPECT_EQ(c.a, MeshOwner);
        EXPECT_EQ(c.b, OtherOwner);
        EXPECT_EQ(c.normal, Hx::Vec3(0, 0, 1));
        EXPECT_NEAR(c.depth, 0.1f, 1e-4f);
    }
    // Far off the mesh the tree offers no triangle.
    const Vo::OrientedBoxShape away{OtherOwner, Hx::Vec3(40, 0, 0.4f), Hx::Mtx33::Identity(), Hx::Vec3(0.5f)};
    CollectedContacts none;
    Vo::CollideMeshOrientedBox(record, mesh, away, none);
    EXPECT_TRUE(none.contacts.empty());
}

} // namespace
