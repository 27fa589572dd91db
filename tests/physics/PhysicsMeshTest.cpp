/*
 * Tests the triangle tree of a physics mesh and the mesh shape built on it, mostly by comparing
 * results with slower direct computations. The tree tests fill a mesh with triangles, build the
 * tree and then read its nodes and leaves or send box queries through it. Building comes before
 * welding, box queries and ray tests, and it reorders the triangle array, so whatever depends on
 * the input order is gathered first and whatever depends on the final index is set afterwards. The
 * shape tests point a shape at a mesh that outlives it in the test and check support points,
 * bounds, inertia and rays. Random cases use fixed seeds.
 */
#include "MeshFixture.h"

#include "physics/PhysicsMesh.h"
#include "physics/shapes/MeshShape.h"
#include "physics/shapes/SegmentTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace
{

using Triangle = Hx::PhysicsMesh::Triangle;

TEST(PhysicsMesh, OneTriangleIsOneLeaf)
{
    Hx::PhysicsMesh mesh;
    mesh.triangles.push_back(MeshTriangle(Hx::Vec3(0, 0, 0), Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0)));
    mesh.BuildTriangleTree();
    // Stops the test here if the tree has another size, because the lines below index node 0.
    ASSERT_EQ(mesh.nodes.size(), 1u);
    EXPECT_EQ(mesh.nodes[0].first, 0);
    EXPECT_EQ(mesh.nodes[0].second, 0);
    ASSERT_EQ(mesh.leaves.size(), 1u);
    EXPECT_EQ(mesh.leaves[0].firstTriangle, 0);
    EXPECT_EQ(mesh.leaves[0].triangleCount, 1);
    EXPECT_EQ(mesh.boundsMax, Hx::Vec3(1, 1, 0));
    EXPECT_TRUE(mesh.IsTreeValid());
}

TEST(PhysicsMesh, FarClustersSplitLowerFirst)
{
    Hx::PhysicsMesh mesh;
    // The far cluster is added first, so finding the near one at the front after the build shows
    // that the build did the ordering.
    AddBoxTriangles(mesh, Hx::Vec3(100, 0, 0), Hx::Vec3(101, 1, 1));
    AddBoxTriangles(mesh, Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    mesh.BuildTriangleTree();
    ASSERT_TRUE(mesh.IsTreeValid());
    // A split root needs at least itself and two children; the next lines follow its child
    // indices.
    ASSERT_GE(mesh.nodes.size(), 3u);
    const Hx::PhysicsMesh::Node& lower = mesh.nodes[mesh.nodes[0].first];
    const Hx::PhysicsMesh::Node& upper = mesh.nodes[mesh.nodes[0].second];
    EXPECT_EQ(lower.max.x, 1.0f);
    EXPECT_EQ(upper.min.x, 100.0f);
    // The triangles stand in leaf order: the lower cluster first.
    for (int i = 0; i < 12; ++i)
        EXPECT_LE(mesh.triangles[i].vertex[0].x, 1.0f);

    // A query box that only touches the lower cluster's face finds its triangles alone.
    const auto& found = mesh.QueryBox(Hx::Vec3(1, 0.2f, 0.2f), Hx::Vec3(3, 0.5f, 0.5f));
    ASSERT_FALSE(found.empty());
    for (const Triangle* t : found)
        EXPECT_LE(t->vertex[0].x, 1.0f);
    // The gap from 50 to 60 lies inside the root's box, which spans 0 to 101 in x, but outside
    // both children, so an empty result depends on testing the boxes below the root.
    EXPECT_TRUE(mesh.QueryBox(Hx::Vec3(50, 0, 0), Hx::Vec3(60, 1, 1)).empty());
}

// The root's split as the slow search finds it: every candidate partitions every entry.
TEST(PhysicsMesh, TheSplitIsTheOneTheFullSearchFinds)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> place(0.0f, 20.0f), size(-1.0f, 1.0f);
    for (int round = 0; round < 20; ++round)
    {
        Hx::PhysicsMesh mesh;
        // Sizes run from 5 triangles in round 0 to 138 in round 19, covering small meshes as well
        // as ones that need several levels.
        const int count = 5 + round * 7;
        for (int i = 0; i < count; ++i)
        {
            const Hx::Vec3 p(place(random), place(random), place(random) * 0.2f);
            mesh.triangles.push_back(MeshTriangle(p, p + Hx::Vec3(size(random), size(random), 0.3f),
                                                  p + Hx::Vec3(size(random), 0.5f, size(random))));
        }
        // Boxes are copied in input order before the build reorders the triangles; that order also
        // decides which candidate wins a tie below.
        std::vector<Hx::AABB> boxes;
        Hx::AABB all;
        for (const Triangle& t : mesh.triangles)
        {
            boxes.push_back(Hx::AABB{::Min(::Min(t.vertex[0], t.vertex[1]), t.vertex[2]),
                                     ::Max(::Max(t.vertex[0], t.vertex[1]), t.vertex[2])});
            // The first box replaces the running union outright, so the initial contents of a
            // default box never enter the result.
            all = boxes.size() == 1 ? boxes[0] : all.Union(boxes.back());
        }
        // Half the surface area of a box. Sides 2, 3 and 4 give 4 * (2 + 3) + 2 * 3 = 26, half of
        // 52. The factor of two cancels because the cost uses only ratios of areas.
        const auto halfArea = [](const Hx::AABB& b)
        {
            const Hx::Vec3 d = b.max - b.min;
            return d.z * (d.x + d.y) + d.x * d.y;
        };
        const float area = halfArea(all);
        // The price of not splitting is one unit per triangle. A candidate has to be strictly
        // cheaper than this to be taken at all.
        float best = static_cast<float>(count);
        Hx::AABB bestLower, bestUpper;
        for (int axis = 0; axis < 3; ++axis)
            for (const Hx::AABB& entry : boxes)
                for (int side = 0; side < 2; ++side)
                {
                    // Each entry offers two planes per axis, its lower and its upper face, so a
                    // round tries 6 * count candidates.
                    float s = 0;
                    (side ? entry.max : entry.min).TryGetComponent(axis, s);
                    // Both boxes start inside out, with min and max swapped, so the first union
                    // yields exactly the entry added. A side that stays empty keeps the inverted
                    // box, but its count of 0 removes it from the cost.
                    Hx::AABB lower{all.max, all.min}, upper{all.max, all.min};
                    int nl = 0, nu = 0;
                    for (const Hx::AABB& b : boxes)
                    {
                        float m = 0;
                        b.min.TryGetComponent(axis, m);
                        // Only an entry's lower face decides its side, so the two boxes may
                        // overlap. The 0.001 margin sends an entry starting at the plane upward:
                        // with s = 3, m = 3 goes to the upper side, while m = 2.998 goes to the
                        // lower.
                        if (s < m + 0.001f)
                        {
                            upper = upper.Union(b);
                            ++nu;
                        }
                        else
                        {
                            lower = lower.Union(b);
                            ++nl;
                        }
                    }
                    // Each triangle of imbalance costs 0.2, each side costs its count times its
                    // share of the whole area, and the split itself costs 1. Twelve entries split
                    // 6 and 6 with area shares of 0.3 cost 0 + 1.8 + 1.8 + 1 = 4.6, well under 12.
                    // Leaving one side empty costs at least 1.2 * count + 1, so it never wins.
                    const float cost = std::fabs(float(nu) - float(nl)) * 0.2f +
                                       float(nu) * halfArea(upper) / area +
                                       float(nl) * halfArea(lower) / area + 1.0f;
                    // The strict comparison keeps the earliest of equally cheap candidates, in
                    // order of axis, then entry, then lower face before upper.
                    if (cost < best)
                    {
                        best = cost;
                        bestLower = lower;
                        bestUpper = upper;
                    }
                }
        mesh.BuildTriangleTree();
        ASSERT_TRUE(mesh.IsTreeValid());
        // Exact comparison works here because best changes only when a cheaper split is found; an
        // untouched value means the root must stay a single leaf.
        if (best == static_cast<float>(count))
        {
            EXPECT_EQ(mesh.nodes.size(), 1u);
            continue;
        }
        ASSERT_GT(mesh.nodes.size(), 1u) << round;
        const Hx::PhysicsMesh::Node& lower = mesh.nodes[mesh.nodes[0].first];
        const Hx::PhysicsMesh::Node& upper = mesh.nodes[mesh.nodes[0].second];
        EXPECT_TRUE(lower.min == bestLower.min && lower.max == bestLower.max) << round;
        EXPECT_TRUE(upper.min == bestUpper.min && upper.max == bestUpper.max) << round;
    }
}

// Checks that a query misses no triangle whose box overlaps it and returns none twice. Extra
// candidates are allowed: a returned triangle that does not overlap is not counted as an error.
TEST(PhysicsMesh, BoxQueriesMatchBruteForce)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(0.0f, 100.0f), size(-2.0f, 2.0f), extent(0.1f, 8.0f);
    Hx::PhysicsMesh mesh;
    for (int i = 0; i < 3000; ++i)
    {
        const Hx::Vec3 p(place(random), place(random), place(random) * 0.1f);
        mesh.triangles.push_back(MeshTriangle(p, p + Hx::Vec3(size(random), size(random), size(random)),
                                              p + Hx::Vec3(size(random), size(random), size(random))));
    }
    mesh.BuildTriangleTree();
    ASSERT_TRUE(mesh.IsTreeValid());
    ASSERT_EQ(mesh.triangles.size(), 3000u);
    // Leaves cover the triangle array once, in order.
    int next = 0;
    // Each leaf must begin where the previous one ended, which rules out both gaps and overlaps;
    // the final sum then has to reach the whole array.
    for (const Hx::PhysicsMesh::Leaf& leaf : mesh.leaves)
    {
        EXPECT_EQ(leaf.firstTriangle, next);
        next += leaf.triangleCount;
    }
    EXPECT_EQ(next, 3000);

    for (int q = 0; q < 500; ++q)
    {
        const Hx::Vec3 lo(place(random), place(random), place(random) * 0.1f);
        const Hx::AABB query{lo, lo + Hx::Vec3(extent(random), extent(random), extent(random))};
        const auto& found = mesh.QueryBox(query.min, query.max);
        // The set holds addresses, and the loop below looks up elements of mesh.triangles by
        // address, so a query has to return pointers into the mesh's own array rather than to
        // copies.
        const std::set<const Triangle*> got(found.begin(), found.end());
        ASSERT_EQ(got.size(), found.size()) << "a triangle reported twice";
        for (const Triangle& t : mesh.triangles)
        {
            const Hx::AABB box{::Min(::Min(t.vertex[0], t.vertex[1]), t.vertex[2]),
                               ::Max(::Max(t.vertex[0], t.vertex[1]), t.vertex[2])};
            if (box.Overlaps(query))
            {
                ASSERT_TRUE(got.count(&t)) << q;
            }
        }
    }
}

TEST(PhysicsMesh, WeldingMergesEqualPositionsWithinACell)
{
    Hx::PhysicsMesh box;
    AddBoxTriangles(box, Hx::Vec3(-1, -2, -3), Hx::Vec3(1, 2, 3));
    box.BuildTriangleTree();
    box.WeldVertices();
    // Twelve triangles bring 36 corners, which come down to the 8 corners of the box.
    EXPECT_EQ(box.vertices.size(), 8u);

    // A flat floor has no extent in z: one cell there, not an infinite scale.
    Hx::PhysicsMesh floor;
    // Sixteen squares of two triangles each give 96 corners on a grid of 5 by 5 points, hence the
    // 25 vertices expected below.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const Hx::Vec3 p(static_cast<float>(x), static_cast<float>(y), 0);
            floor.triangles.push_back(MeshTriangle(p, p + Hx::Vec3(1, 0, 0), p + Hx::Vec3(1, 1, 0)));
            floor.triangles.push_back(MeshTriangle(p, p + Hx::Vec3(1, 1, 0), p + Hx::Vec3(0, 1, 0)));
        }
    floor.BuildTriangleTree();
    floor.WeldVertices();
    EXPECT_EQ(floor.vertices.size(), 25u);

    // Across a cell border, 0.00005 apart: two vertices; inside one cell: one.
    Hx::PhysicsMesh near;
    // This triangle stretches the bounds to 0..8 on every axis, and the small triangles that
    // follow stay inside them, so it alone fixes the extent that the cells divide.
    near.triangles.push_back(MeshTriangle(Hx::Vec3(0, 0, 0), Hx::Vec3(8, 0, 0), Hx::Vec3(0, 8, 8)));
    near.triangles.push_back(
        MeshTriangle(Hx::Vec3(0.99998f, 0, 0), Hx::Vec3(0.5f, 0.3f, 0), Hx::Vec3(0, 8, 8)));
    near.triangles.push_back(
        MeshTriangle(Hx::Vec3(1.00003f, 0, 0), Hx::Vec3(0.50005f, 0.3f, 0), Hx::Vec3(0, 8, 8)));
    near.BuildTriangleTree();
    near.WeldVertices();
    // The six are the origin, (8, 0, 0), the shared (0, 8, 8), the two points on either side of x
    // = 1, and one vertex for the pair at 0.5 and 0.50005.
    EXPECT_EQ(near.vertices.size(), 6u);
}

TEST(PhysicsMesh, BrokenTreesAreRecognised)
{
    Hx::PhysicsMesh mesh;
    AddBoxTriangles(mesh, Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    AddBoxTriangles(mesh, Hx::Vec3(9, 0, 0), Hx::Vec3(10, 1, 1));
    mesh.BuildTriangleTree();
    ASSERT_TRUE(mesh.IsTreeValid());
    ASSERT_GE(mesh.nodes.size(), 3u);
    // Damages a fresh copy for each case, so every change is judged alone against a tree known to
    // be valid. Gives true when the damaged tree is rejected.
    const auto broken = [&](auto change)
    {
        Hx::PhysicsMesh copy = mesh;
        change(copy);
        return !copy.IsTreeValid();
    };
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.nodes[0].first = 99; }));
    // Index 0 is the root itself, so it cannot also be the root's child.
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.nodes[0].second = 0; }));
    // With both links on one child, a walk would visit that subtree twice and the other never.
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.nodes[0].second = m.nodes[0].first; }));
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.nodes[0].first = -3; }));
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.nodes.back().second = 1000; }));
    // The last leaf ends at the end of the 24 triangles, so one more would reach past the array.
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.leaves.back().triangleCount += 1; }));
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.leaves[0].firstTriangle = -1; }));
    // The first leaf starts at 0, so its end becomes 2147483647, which still fits 32 bits but lies
    // far beyond the array.
    EXPECT_TRUE(
        broken([](Hx::PhysicsMesh& m) { m.leaves[0].triangleCount = std::numeric_limits<int32_t>::max(); }));
    EXPECT_TRUE(broken([](Hx::PhysicsMesh& m) { m.leaves.clear(); }));
    // A mesh without triangles or nodes counts as valid, and querying it gives an empty result
    // rather than a failure.
    Hx::PhysicsMesh empty;
    EXPECT_TRUE(empty.IsTreeValid());
    EXPECT_TRUE(empty.QueryBox(Hx::Vec3(-1e9f), Hx::Vec3(1e9f)).empty());
}

// Makes a mesh that has vertices only, with no triangles and no tree, which is enough for the
// support functions.
Hx::PhysicsMesh Hull(const std::vector<Hx::Vec3>& points)
{
    Hx::PhysicsMesh mesh;
    mesh.vertices = points;
    return mesh;
}

TEST(MeshShape, HullSupportScansFromTheFirstVertex)
{
    std::vector<Hx::Vec3> cube;
    // The low three bits of k choose the signs of x, y and z: k = 1 is (1, -1, -1) and k = 7 is
    // (1, 1, 1). The expected indices below rely on this numbering.
    for (int k = 0; k < 8; ++k)
        cube.push_back(Hx::Vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f));
    Hx::PhysicsMesh mesh = Hull(cube);
    Vo::MeshShape shape;
    shape.mesh = &mesh;
    shape.position = Hx::Vec3(10, 0, 0);
    shape.scale = Hx::Vec3(2, 1, 1);
    // Corner (1, 1, 1) is scaled to (2, 1, 1) and then moved by (10, 0, 0).
    EXPECT_EQ(shape.Support(Hx::Vec3(1, 1, 1)), Hx::Vec3(12, 1, 1));
    // Four corners share the best score: the first in vertex order.
    EXPECT_EQ(Vo::MeshShape::SupportVertex(cube, Hx::Vec3(1, 0, 0)), 1);

    // A hull far behind the origin along the direction still gives its own best vertex.
    std::vector<Hx::Vec3> far;
    // Every x becomes -51 or -49, so all scores along +X are negative. A search starting from a
    // best score of 0 would find nothing.
    for (const Hx::Vec3& v : cube)
        far.push_back(v + Hx::Vec3(-50, 0, 0));
    EXPECT_EQ(Vo::MeshShape::SupportVertex(far, Hx::Vec3(1, 0, 0)), 1);
    EXPECT_EQ(Vo::MeshShape::SupportVertex(far, Hx::Vec3(1, 1, 1)), 7);
    // An empty vertex list gives -1, so a caller must check the index before using it.
    EXPECT_EQ(Vo::MeshShape::SupportVertex({}, Hx::Vec3(1, 0, 0)), -1);
}

// A shape has no hull either when no mesh is set or when its mesh has no vertices. Support then
// falls back to the shape's position, and rays miss.
TEST(MeshShape, EmptyHullHasNoShape)
{
    Hx::PhysicsMesh nothing;
    Vo::MeshShape shape;
    EXPECT_FALSE(shape.HasHull());
    shape.mesh = &nothing;
    shape.position = Hx::Vec3(1, 2, 3);
    EXPECT_FALSE(shape.HasHull());
    EXPECT_EQ(shape.Support(Hx::Vec3(1, 0, 0)), Hx::Vec3(1, 2, 3));
    Vo::RayCastHit hit;
    EXPECT_FALSE(shape.RayTest(hit, Hx::Vec3(0, 0, 5), Hx::Vec3(0, 0, -10)));
}

TEST(MeshShape, BoundsAndInertiaOfTheScaledMeshBox)
{
    Hx::PhysicsMesh mesh;
    AddBoxTriangles(mesh, Hx::Vec3(0, -1, -1), Hx::Vec3(2, 1, 1));
    mesh.BuildTriangleTree();
    Vo::MeshShape shape;
    shape.mesh = &mesh;
    shape.position = Hx::Vec3(5, 5, 5);
    shape.orientation = Hx::Mtx33::RotateZ(Hx::Pi / 2);
    shape.scale = Hx::Vec3(2, 1, 3);
    const Hx::AABB box = shape.Bounds();
    // Local centre (2, 0, 0) turned onto +Y; half sizes (2, 1, 3) become (1, 2, 3).
    EXPECT_EQ(box.min, Hx::Vec3(4, 5, 2));
    EXPECT_EQ(box.max, Hx::Vec3(6, 9, 8));
    // For a solid box of unit mass, the inverse inertia about an axis is 3 over the sum of the
    // squares of the other two half sizes. The unrotated half sizes (2, 1, 3) give 1 + 9, 4 + 9
    // and 4 + 1.
    EXPECT_EQ(shape.InverseInertia(), Hx::Vec3(3.0f / 10, 3.0f / 13, 3.0f / 5));
}

TEST(MeshShape, RaysMeetTrianglesFromTheFrontOnly)
{
    // Two floors facing up at z = 0 and z = -2 under a mesh placed at height 10, scaled 2 in z.
    Hx::PhysicsMesh mesh;
    for (const float z : {0.0f, -1.0f})
    {
        // The corners run counterclockwise seen from above, which makes +Z the front side.
        mesh.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, z), Hx::Vec3(5, -5, z), Hx::Vec3(5, 5, z)));
        mesh.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, z), Hx::Vec3(5, 5, z), Hx::Vec3(-5, 5, z)));
    }
    mesh.BuildTriangleTree();
    Vo::MeshShape shape;
    shape.mesh = &mesh;
    shape.position = Hx::Vec3(0, 0, 10);
    shape.scale = Hx::Vec3(1, 1, 2);
    Vo::RayCastHit hit;
    // Delta is the whole segment and t the fraction of it travelled: from height 14 down 10, the
    // floor at 10 is met at 4 / 10.
    ASSERT_TRUE(shape.RayTest(hit, Hx::Vec3(1, 1, 14), Hx::Vec3(0, 0, -10)));
    EXPECT_FLOAT_EQ(hit.t, 0.4f);
    EXPECT_EQ(hit.normal, Hx::Vec3(0, 0, 1));
    EXPECT_EQ(hit.point, Hx::Vec3(1, 1, 10));
    // From below the floors are passed through.
    EXPECT_FALSE(shape.RayTest(hit, Hx::Vec3(1, 1, 0), Hx::Vec3(0, 0, 20)));
    // Starting between the floors, going down: the lower one.
    ASSERT_TRUE(shape.RayTest(hit, Hx::Vec3(1, 1, 9), Hx::Vec3(0, 0, -10)));
    // The lower floor stands at -1 * 2 + 10 = 8, one unit below the start at 9, so t is 1 / 10.
    EXPECT_FLOAT_EQ(hit.t, 0.1f);
    // A slanted ray from below passes through both.
    EXPECT_FALSE(shape.RayTest(hit, Hx::Vec3(-3, 0, 5), Hx::Vec3(6, 0, 10)));
}

// The nearest front hit over every triangle in array order, the earlier one on equal t; ties
// counts the rays whose nearest hit is shared by triangles of different leaves.
bool EveryTriangle(const Hx::PhysicsMesh& mesh, const Hx::Vec3& origin, const Hx::Vec3& delta,
                   Vo::RayCastHit& best, int& ties)
{
    // Hits on the segment have t up to 1, so 2 stands for no hit yet: the first real hit replaces
    // it, and the return value tests whether one did.
    best.t = 2.0f;
    std::vector<std::pair<float, size_t>> hits;
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
    {
        const Triangle& t = mesh.triangles[i];
        Vo::RayCastHit hit;
        const Vo::CollisionTriangle local(t.vertex[0], t.vertex[1], t.vertex[2], t.normal, t.edgeFlags);
        if (!Vo::SegmentTriangle(local, hit, delta, origin))
            continue;
        // All hits are kept because the nearest t is known only after the last triangle, and ties
        // are counted against that final value.
        hits.push_back({hit.t, i});
        if (hit.t < best.t)
            best = hit;
    }
    std::set<int> leaves;
    for (const auto& [t, i] : hits)
        if (t == best.t)
            for (size_t leaf = 0; leaf < mesh.leaves.size(); ++leaf)
                if (static_cast<int>(i) >= mesh.leaves[leaf].firstTriangle &&
                    static_cast<int>(i) < mesh.leaves[leaf].firstTriangle + mesh.leaves[leaf].triangleCount)
                    leaves.insert(static_cast<int>(leaf));
    // A set counts each leaf once, so equal hits within one leaf do not count as a tie; the
    // comparison adds 0 or 1 per ray.
    ties += leaves.size() > 1;
    return best.t <= 1.0f;
}

TEST(MeshShape, RaysWalkingTheTreeFindTheHitOfTheWholeTriangleArray)
{
    // A stepped terrain on whole numbers: flat terraces, and shared edges and corners that
    // rays meet exactly, where triangles of different leaves tie. Each triangle carries its
    // own normal (only reported, never tested), so that the hit names its triangle.
    Hx::PhysicsMesh mesh;
    // Integer division makes the steps: the height is 0 at (3, 2), 1 at (4, 2) and 2 at (4, 3),
    // and it wraps back to 0 at (12, 3).
    const auto at = [](int i, int j) {
        return Hx::Vec3(static_cast<float>(i), static_cast<float>(j),
                        static_cast<float>((i / 4 + j / 3) % 4));
    };
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i)
        {
            mesh.triangles.push_back(MeshTriangle(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            mesh.triangles.push_back(MeshTriangle(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    mesh.BuildTriangleTree();
    // Normals are written after the build because they encode the final array index, which the
    // build would otherwise shuffle. Index 130 gives (0.002, 0.002, 1) before normalising, since
    // 130 = 2 * 64 + 2.
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
        mesh.triangles[i].normal =
            Hx::Vec3(0.001f * static_cast<float>(i % 64), 0.001f * static_cast<float>(i / 64), 1.0f)
                .Normalize();
    Vo::MeshShape shape;
    shape.mesh = &mesh;

    std::mt19937 random(23);
    // Starting points reach 3 units beyond the 30 by 30 grid on each side, so some rays miss the
    // terrain.
    std::uniform_real_distribution<float> across(-3.0f, 33.0f), up(0.5f, 8.0f), slope(-12.0f, 12.0f);
    std::uniform_int_distribution<int> whole(0, 30), terrace(0, 3);
    struct Ray
    {
        Hx::Vec3 origin, delta;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 3000; ++i)
    {
        const Hx::Vec3 origin(across(random), across(random), up(random));
        rays.push_back({origin, Hx::Vec3(slope(random), slope(random), -2.0f * up(random))});
        // Straight down onto grid lines and corners.
        const float x = static_cast<float>(whole(random));
        // Odd passes meet a grid line at an arbitrary y, even passes a grid corner. Falling from 6
        // to -4 crosses every terrace height from 0 to 3.
        rays.push_back({Hx::Vec3(x, i % 2 ? across(random) : static_cast<float>(whole(random)), 6.0f),
                        Hx::Vec3(0, 0, -10)});
        // Along a grid line, slanting down; and level at a terrace's height (in its plane).
        rays.push_back({Hx::Vec3(x, -2.0f, up(random)), Hx::Vec3(0, 34.0f, -up(random))});
        rays.push_back({Hx::Vec3(-2.0f, across(random), static_cast<float>(terrace(random))),
                        Hx::Vec3(34.0f, slope(random), 0.0f)});
        // Starting on the surface.
        rays.push_back({at(whole(random), whole(random)), Hx::Vec3(slope(random), slope(random), -3.0f)});
    }
    int hits = 0;
    int ties = 0;
    for (size_t i = 0; i < rays.size(); ++i)
    {
        Vo::RayCastHit walked, reference;
        const bool expected = EveryTriangle(mesh, rays[i].origin, rays[i].delta, reference, ties);
        ASSERT_EQ(shape.RayTest(walked, rays[i].origin, rays[i].delta), expected) << "ray " << i;
        if (!expected)
            continue;
        ++hits;
        // Both t values are compared exactly, without tolerance, so the tree walk must arrive at
        // the same float as the plain loop.
        ASSERT_EQ(walked.t, reference.t) << "ray " << i;
        // On a tie, equal t alone would accept either triangle; the normal shows that the walk
        // also chose the one earlier in the array.
        ASSERT_EQ(walked.normal, reference.normal.Normalize()) << "ray " << i;
    }
    // Of 15000 rays, these minimums make sure that enough really hit and enough tie across leaves,
    // so the comparisons above cannot pass merely because nothing was met.
    EXPECT_GT(hits, 6000);
    EXPECT_GT(ties, 100);
}

} // namespace
