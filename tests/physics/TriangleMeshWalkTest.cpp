#include "MeshFixture.h"

#include "physics/narrowphase/ContactMergeTable.h"
#include "physics/narrowphase/TriangleMeshWalk.h"
#include "physics/shapes/PillShape.h"
#include "physics/shapes/ShapeSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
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

TEST(TriangleMeshWalk, APillAcrossASeamGetsOneMergedContact)
{
    // Both triangles of the seam see the pill's same deepest point, so their contacts merge:
    // one contact with the face normal, no deeper than the pill reaches behind the plane.
    Hx::PhysicsMesh floor = SquareFloor();
    const Vo::MeshShape mesh = Place(floor);
    std::vector<Hx::Vec3> placements = {Hx::Vec3(0, 0, 0.95f), Hx::Vec3(0.01f, -0.01f, 0.95f),
                                        Hx::Vec3(2, 2, 0.97f)};
    // And scattered across the seam, closer than the pill's cap reaches over it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-3.0f, 3.0f), across(-0.15f, 0.15f), height(0.93f, 0.99f);
    for (int i = 0; i < 300; ++i)
    {
        const float s = along(random), t = across(random);
        placements.push_back(Hx::Vec3(s + t, s - t, height(random)));
    }
    for (const Hx::Vec3& at : placements)
    {
        CollectedContacts sink;
        Walk(mesh, UprightPill(at), sink);
        ASSERT_EQ(sink.contacts.size(), 1u);
        const Vo::CollisionInfo& contact = sink.contacts[0];
        EXPECT_EQ(contact.a, MeshOwner);
        EXPECT_EQ(contact.b, OtherOwner);
        EXPECT_NEAR(contact.normal.x, 0.0f, 1e-6f);
        EXPECT_NEAR(contact.normal.y, 0.0f, 1e-6f);
        EXPECT_NEAR(contact.normal.z, 1.0f, 1e-6f);
        const float reach = 1.0f - at.z;
        // The first triangle's portal depth stands; near that triangle's edge the portal may
        // find a shallower way out (down to its own tolerance), never a deeper one.
        EXPECT_GT(contact.depth, -0.01f);
        EXPECT_LE(contact.depth, reach + 1e-5f);
        EXPECT_NEAR(contact.pointOnB.z, at.z - 1.0f, 1e-5f);
        EXPECT_NEAR(contact.pointOnA.z, contact.pointOnB.z + contact.depth, 1e-5f);
    }

    // Clear of the floor, or wholly behind it: nothing.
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

TEST(ContactMergeTable, NearContactsMergeUnlessTheyFaceEachOther)
{
    CollectedContacts sink;
    Vo::ContactMergeTable table(sink);
    const Hx::Vec3 tilted = Hx::Vec3(0.6f, 0, 0.8f);
    table.Add(At(Hx::Vec3(0, 0, 0), Hx::Vec3(0, 0, 1), 0.2f));
    table.Add(At(Hx::Vec3(0.003f, 0, 0), Hx::Vec3(0, 0, -1)));
    table.Add(At(Hx::Vec3(0.004f, 0.004f, 0), tilted));
    table.Add(At(Hx::Vec3(0.02f, 0, 0), Hx::Vec3(0, 0, 1)));
    EXPECT_TRUE(sink.contacts.empty());
    table.Flush();
    ASSERT_EQ(sink.contacts.size(), 3u);
    // The first kept its depth and points and got the normalised sum of the two normals.
    EXPECT_EQ(sink.contacts[0].normal, (Hx::Vec3(0, 0, 1) + tilted).Normalize());
    EXPECT_EQ(sink.contacts[0].depth, 0.2f);
    EXPECT_EQ(sink.contacts[0].pointOnB, Hx::Vec3(0, 0, 0));
    // The facing one stood apart; the one 0.02 away too, and its normal was left as it was.
    EXPECT_EQ(sink.contacts[1].normal, Hx::Vec3(0, 0, -1));
    EXPECT_EQ(sink.contacts[2].pointOnB, Hx::Vec3(0.02f, 0, 0));
}

TEST(ContactMergeTable, TheNinthDistinctContactGoesOutAtOnce)
{
    CollectedContacts sink;
    Vo::ContactMergeTable table(sink);
    for (int i = 0; i < 10; ++i)
        table.Add(At(Hx::Vec3(static_cast<float>(i), 0, 0), Hx::Vec3(0, 0, 1)));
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
    table.Add(At(Hx::Vec3(), Hx::Vec3(0, 0, 1)));
    table.Add(At(Hx::Vec3(), Hx::Vec3(0.00009f, 0, -0.99995f)));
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
    // Ten separate triangles under a long lying pill: ten contacts too far apart to merge.
    Hx::PhysicsMesh strip;
    for (int i = 0; i < 10; ++i)
    {
        const float x = static_cast<float>(i) * 1.0f;
        strip.triangles.push_back(
            MeshTriangle(Hx::Vec3(x - 0.3f, -0.3f, 0), Hx::Vec3(x + 0.3f, -0.3f, 0), Hx::Vec3(x, 0.3f, 0)));
    }
    const Vo::MeshShape mesh = Place(strip);
    Vo::PillShape pill = UprightPill(Hx::Vec3(4.5f, 0, 0.45f));
    pill.halfHeight = 5.0f;
    pill.orientation = Hx::Mtx33::RotateY(Hx::Pi / 2);

    // The walk's order is the tree query's order.
    const Hx::AABB query = mesh.LocalBox(pill.Bounds());
    std::vector<float> order;
    for (const Triangle* t : strip.QueryBox(query.min, query.max))
        order.push_back(t->vertex[2].x);
    ASSERT_EQ(order.size(), 10u);

    CollectedContacts sink;
    Walk(mesh, pill, sink);
    ASSERT_EQ(sink.contacts.size(), 10u);
    EXPECT_NEAR(sink.contacts[0].pointOnB.x, order[8], 0.35f);
    EXPECT_NEAR(sink.contacts[1].pointOnB.x, order[9], 0.35f);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(sink.contacts[2 + i].pointOnB.x, order[i], 0.35f);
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
