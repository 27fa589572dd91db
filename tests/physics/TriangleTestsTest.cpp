#include "physics/narrowphase/TriangleBoxTest.h"
#include "physics/narrowphase/TriangleSphereTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr uint32_t AllEdges =
    Hx::PhysicsMesh::EdgeFlag01 | Hx::PhysicsMesh::EdgeFlag12 | Hx::PhysicsMesh::EdgeFlag20;

// Counter-clockwise seen from above: normal +Z.
Vo::CollisionTriangle Floor(uint32_t flags = 0)
{
    return Vo::CollisionTriangle(Hx::Vec3(-10, -10, 0), Hx::Vec3(10, -10, 0), Hx::Vec3(0, 10, 0),
                                 Hx::Vec3(0, 0, 1), flags);
}

Vo::SphereShape Ball(const Hx::Vec3& p, float radius = 1.0f, float scaleX = 1.0f)
{
    Vo::SphereShape s;
    s.position = p;
    s.radius = radius;
    s.scaleX = scaleX;
    return s;
}

Vo::OrientedBoxShape Cube(const Hx::Vec3& p, const Hx::Mtx33& r = Hx::Mtx33::Identity())
{
    return Vo::OrientedBoxShape{nullptr, p, r, Hx::Vec3(0.5f)};
}

TEST(CollisionTriangle, SupportCentreAndPlacement)
{
    const Vo::CollisionTriangle t(Hx::Vec3(1, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(0, 3, 0), Hx::Vec3(0, 0, 1),
                                  5);
    Hx::Vec3 out;
    EXPECT_EQ(t.Support(out, Hx::Vec3(1, 0, 0)), Hx::Vec3(1, 0, 0));
    EXPECT_EQ(t.Support(out, Hx::Vec3(0, 1, 0)), Hx::Vec3(0, 3, 0));
    EXPECT_EQ(t.GetCenter(out), Hx::Vec3(2.0f / 3.0f, 1, 0));

    // A mesh stretched twice along x: the vertices follow, the normal of the tilted face is
    // the local normal divided by the scale.
    Hx::PhysicsMesh::Triangle local{
        {Hx::Vec3(0, 0, 1), Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0)}, Hx::Vec3(1, 1, 1).Normalize(), AllEdges};
    const Vo::CollisionTriangle world =
        Vo::CollisionTriangle::FromMesh(local, Hx::Vec3(5, 0, 0), Hx::Mtx33::Identity(), Hx::Vec3(2, 1, 1));
    EXPECT_EQ(world.vertex[1], Hx::Vec3(7, 0, 0));
    EXPECT_EQ(world.normal, Hx::Vec3(0.5f, 1, 1).Normalize());
    EXPECT_NEAR(world.normal.Dot(world.vertex[1] - world.vertex[0]), 0.0f, 1e-5f);
    EXPECT_EQ(world.edgeFlags, AllEdges);
}

TEST(TriangleSphere, FaceEdgeAndVertexRegions)
{
    const Vo::CollisionTriangle corner(Hx::Vec3(0, 0, 0), Hx::Vec3(2, 0, 0), Hx::Vec3(0, 2, 0),
                                       Hx::Vec3(0, 0, 1), 0);
    const Hx::Vec3 outward = Hx::Vec3(1, 1, 0).Normalize();
    const struct
    {
        const char* name;
        Vo::CollisionTriangle triangle;
        Vo::SphereShape sphere;
        float depth;
        Hx::Vec3 normal;
    } cases[] = {
        {"above the face", Floor(), Ball(Hx::Vec3(0, 0, 0.5f)), 0.5f, Hx::Vec3(0, 0, 1)},
        {"below the face pushes up all the same", Floor(), Ball(Hx::Vec3(0, 0, -0.5f)), 1.5f,
         Hx::Vec3(0, 0, 1)},
        {"scaled radius", Floor(), Ball(Hx::Vec3(0, 0, 1.5f), 1.0f, 2.0f), 0.5f, Hx::Vec3(0, 0, 1)},
        {"beside an edge", corner, Ball(Hx::Vec3(1, 1, 0) + outward * 0.5f), 0.5f, outward},
        {"beyond a vertex", corner, Ball(Hx::Vec3(0, 2.8f, 0)), 0.2f, Hx::Vec3(0, 1, 0)},
        {"beside the first edge first", corner, Ball(Hx::Vec3(1, -0.6f, 0.0f)), 0.4f, Hx::Vec3(0, -1, 0)},
    };
    for (const auto& c : cases)
    {
        Vo::CollisionInfo out;
        ASSERT_TRUE(Vo::CollideTriangleSphere(out, c.sphere, c.triangle)) << c.name;
        EXPECT_NEAR(out.depth, c.depth, 1e-5f) << c.name;
        EXPECT_EQ(out.normal, c.normal) << c.name;
        EXPECT_EQ(out.pointOnB, c.sphere.position - c.normal * c.sphere.ScaledRadius()) << c.name;
        EXPECT_EQ(out.pointOnA, out.pointOnB + c.normal * c.depth) << c.name;
    }

    Vo::CollisionInfo out;
    Vo::CollisionInfo face;
    ASSERT_TRUE(Vo::CollideTriangleSphere(face, Ball(Hx::Vec3(2, 3, 0.5f)), Floor()));
    EXPECT_EQ(face.pointOnA, Hx::Vec3(2, 3, 0));
    EXPECT_FALSE(Vo::CollideTriangleSphere(out, Ball(Hx::Vec3(0.5f, 0.5f, 1.0f)), corner))
        << "|d| equal to the radius";
    EXPECT_FALSE(Vo::CollideTriangleSphere(out, Ball(Hx::Vec3(3, 3, 0.2f)), corner)) << "near the plane only";
}

TEST(TriangleOrientedBox, LevelCubeOnAFloorTakesTheFace)
{
    Vo::CollisionInfo out;
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, Floor(), Cube(Hx::Vec3(1, 2, 0.4f))));
    EXPECT_NEAR(out.depth, 0.1f, 1e-5f);
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_EQ(out.pointOnA, Hx::Vec3(1, 2, -0.05f));
    EXPECT_EQ(out.pointOnB, out.pointOnA);

    // With flagged edges an edge axis of the same overlap may lead; it is vertical as well.
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, Floor(AllEdges), Cube(Hx::Vec3(1, 2, 0.4f))));
    EXPECT_NEAR(out.depth, 0.1f, 1e-5f);
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));

    EXPECT_FALSE(Vo::CollideTriangleOrientedBox(out, Floor(), Cube(Hx::Vec3(1, 2, -0.1f))))
        << "centre behind";
    EXPECT_FALSE(Vo::CollideTriangleOrientedBox(out, Floor(), Cube(Hx::Vec3(1, 2, 0.6f)))) << "above";
    EXPECT_FALSE(Vo::CollideTriangleOrientedBox(out, Floor(), Cube(Hx::Vec3(20, 2, 0.4f)))) << "beside";
}

TEST(TriangleOrientedBox, SeamEdgesWithTheirFlagClearPushAlongTheFace)
{
    // Two coplanar triangles share the edge x = 0; only the outer edges are flagged.
    const Vo::CollisionTriangle left(Hx::Vec3(0, -5, 0), Hx::Vec3(0, 5, 0), Hx::Vec3(-5, 0, 0),
                                     Hx::Vec3(0, 0, 1),
                                     Hx::PhysicsMesh::EdgeFlag12 | Hx::PhysicsMesh::EdgeFlag20);
    const Vo::CollisionTriangle right(Hx::Vec3(0, 5, 0), Hx::Vec3(0, -5, 0), Hx::Vec3(5, 0, 0),
                                      Hx::Vec3(0, 0, 1),
                                      Hx::PhysicsMesh::EdgeFlag12 | Hx::PhysicsMesh::EdgeFlag20);
    const Vo::OrientedBoxShape across = Cube(Hx::Vec3(0, 0, 0.45f), Hx::Mtx33::RotateZ(0.3f));
    for (const Vo::CollisionTriangle& t : {left, right})
    {
        Vo::CollisionInfo out;
        ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, t, across));
        EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
        EXPECT_NEAR(out.depth, 0.05f, 1e-4f);
    }
}

TEST(TriangleOrientedBox, CornerAndEdgeFeaturesOfATiltedBox)
{
    // A corner pointing straight down, 0.1 through the floor: halfway to the plane.
    const Hx::Mtx33 cornerDown =
        Hx::Mtx33::Rotate(0.70710677f, -0.70710677f, 0.0f, std::acos(1.0f / std::sqrt(3.0f)));
    Vo::CollisionInfo out;
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(
        out, Floor(), Cube(Hx::Vec3(1, 1, std::sqrt(3.0f) * 0.5f - 0.1f), cornerDown)));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(out.depth, 0.1f, 1e-4f);
    EXPECT_EQ(out.pointOnA, Hx::Vec3(1, 1, -0.05f));

    // Rolled onto an edge along x: the middle of the part of the edge over the triangle.
    const Vo::OrientedBoxShape rolled =
        Cube(Hx::Vec3(0, 0, std::sqrt(0.5f) - 0.1f), Hx::Mtx33::RotateX(Hx::Pi / 4));
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, Floor(), rolled));
    EXPECT_EQ(out.normal, Hx::Vec3(0, 0, 1));
    EXPECT_EQ(out.pointOnA, Hx::Vec3(0, 0, -0.05f));
}

TEST(TriangleOrientedBox, BoxEdgeAgainstAFlaggedTriangleEdge)
{
    // A wall in the plane x = 0 facing +x, its top edge along y at z = 0. A turned and tilted
    // box crosses that top edge with one of its edges, the middle of which lies 0.05 behind
    // the wall: the axis across both edges is the shallowest.
    const auto wall = [](uint32_t flags)
    {
        return Vo::CollisionTriangle(Hx::Vec3(0, 5, 0), Hx::Vec3(0, -5, 0), Hx::Vec3(0, 0, -5),
                                     Hx::Vec3(1, 0, 0), flags);
    };
    const Hx::Mtx33 turn = Hx::Mtx33::RotateY(-0.3f) * Hx::Mtx33::RotateZ(Hx::Pi / 4);
    const Hx::Vec3 edgeMiddle(-0.05f, 0, 0);
    const Vo::OrientedBoxShape box = Cube(edgeMiddle - turn * Hx::Vec3(-0.5f, 0.5f, 0), turn);
    const Hx::Vec3 along = turn.GetColumn(2);
    Hx::Vec3 axis = along.Cross(Hx::Vec3(0, 1, 0)).Normalize();
    if (axis.x < 0)
        axis = -axis;
    // The closest points of the two edges: the wall's at the origin, the box's u along it.
    const float u = -edgeMiddle.Dot(along);
    const Hx::Vec3 onBox = edgeMiddle + along * u;

    Vo::CollisionInfo out;
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, wall(Hx::PhysicsMesh::EdgeFlag01), box));
    EXPECT_EQ(out.normal, axis);
    EXPECT_NEAR(out.depth, onBox.Length(), 1e-4f);
    EXPECT_EQ(out.pointOnA, onBox * 0.5f);

    // The same edge unflagged: the wall's normal, and the point of a face contact.
    ASSERT_TRUE(Vo::CollideTriangleOrientedBox(out, wall(0), box));
    EXPECT_EQ(out.normal, Hx::Vec3(1, 0, 0));
    EXPECT_NE(out.pointOnA, onBox * 0.5f);
}

TEST(TriangleOrientedBox, Helpers)
{
    EXPECT_EQ(Vo::SegmentClosestMidpoint(Hx::Vec3(-1, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(0, -1, 1),
                                         Hx::Vec3(0, 1, 1)),
              Hx::Vec3(0, 0, 0.5f));
    // Parallel: the mean of the ends. Clamped each on its own.
    EXPECT_EQ(Vo::SegmentClosestMidpoint(Hx::Vec3(0, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0),
                                         Hx::Vec3(1, 1, 0)),
              Hx::Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(Vo::SegmentClosestMidpoint(Hx::Vec3(0, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(3, -1, 0),
                                         Hx::Vec3(3, 1, 0)),
              Hx::Vec3(2, 0, 0));

    const Hx::Vec3 triangle[3] = {Hx::Vec3(-2, -1, 0), Hx::Vec3(2, -1, 0), Hx::Vec3(0, 3, 0)};
    Hx::Vec3 clipped[8];
    EXPECT_EQ(Vo::ClipPolygonBelow(triangle, 3, 0, 1.0f, clipped), 4);
    EXPECT_EQ(Vo::ClipPolygonAbove(triangle, 2, 0, 1.0f, clipped), 0);
    // A triangle wider than the face, clipped to it: the whole face, at half the depth.
    const Vo::OrientedBoxShape box{nullptr, Hx::Vec3(10, 0, 0), Hx::Mtx33::Identity(), Hx::Vec3(0.5f)};
    const Hx::Vec3 wide[3] = {Hx::Vec3(-5, -5, -0.4f), Hx::Vec3(5, -5, -0.4f), Hx::Vec3(0, 9, -0.4f)};
    EXPECT_EQ(Vo::ClipTriangleToBoxFace(wide, 0, 1, false, box), Hx::Vec3(10, 0, -0.45f));
    const Hx::Vec3 away[3] = {Hx::Vec3(5, 5, -0.4f), Hx::Vec3(6, 5, -0.4f), Hx::Vec3(5, 6, -0.4f)};
    EXPECT_EQ(Vo::ClipTriangleToBoxFace(away, 0, 1, false, box), Hx::Vec3(10, 0, 0));
}

} // namespace
