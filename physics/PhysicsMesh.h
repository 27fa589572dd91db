#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/AABB.h"
#include "physics/SegmentSlabs.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Hx
{

// The collision geometry of level pieces and mesh colliders: triangles, their distinct
// (welded) vertices, their bounds and a flattened box tree over the triangles that answers
// which triangles may touch a box. The node and leaf arrays have the layout of the physics
// mesh files, so that files can hold them as they are.
class PhysicsMesh
{
public:
    // Edge flags: which triangle edges may produce edge contacts.
    static constexpr uint32_t EdgeFlag12 = 1; // vertex 1 to vertex 2
    static constexpr uint32_t EdgeFlag20 = 2; // vertex 2 to vertex 0
    static constexpr uint32_t EdgeFlag01 = 4; // vertex 0 to vertex 1

    // 52 bytes. The normal is the right-hand normal of vertices 0, 1, 2: the side from which
    // the one-sided tests let shapes touch.
    struct Triangle
    {
        Vec3 vertex[3];
        Vec3 normal;
        uint32_t edgeFlags = 0;
    };
    // 32 bytes. An internal node's first and second are its children's indices (never 0:
    // node 0 is the root); a leaf has first = 0 and second = its leaf index.
    struct Node
    {
        Vec3 min;
        Vec3 max;
        int32_t first = 0;
        int32_t second = 0;
    };
    // 8 bytes: a run of triangles, contiguous in the triangle array.
    struct Leaf
    {
        int32_t firstTriangle = 0;
        int32_t triangleCount = 0;
    };

    std::vector<Triangle> triangles;
    std::vector<Vec3> vertices;
    Vec3 boundsMin;
    Vec3 boundsMax;
    std::vector<Node> nodes;
    std::vector<Leaf> leaves;

    // The resource fields every kind of resource keeps.
    std::string name;
    std::string path;
    int64_t lastWrite = 0;
    int openHandle = -1;
    bool fromFile = false;
    int requestCount = 0;

    // Bounds, tree, and the triangles reordered into leaf order. Needs at least one triangle.
    void BuildTriangleTree();
    // Refills the vertex list from the triangles, merging positions closer than 1e-4 that
    // fall into the same cell of an 8 x 8 x 8 grid over the bounds.
    void WeldVertices();
    // Every triangle of every leaf whose box and whose ancestors' boxes overlap the query box
    // (touching counts). The result is valid until the next query.
    const std::vector<const Triangle*>& QueryBox(const Vec3& min, const Vec3& max);
    // The leaves whose boxes the segment origin + t * delta, t in [0, 1], passes through, the
    // nearest entry first: visit(firstTriangle, triangleCount) returns the parameter of the
    // nearest hit found so far, and leaves that the segment enters beyond it are skipped. A
    // ray thus tests the few triangles in front of its hit rather than all under its box.
    template <class Visit> void WalkSegment(const Vec3& origin, const Vec3& delta, Visit&& visit);
    // Reserves the query result for every triangle, so that queries never allocate.
    void ReserveQueryResult() { queryResult.reserve(triangles.size()); }
    // Whether the node and leaf arrays form a tree the query can walk: every child index
    // after its parent's and inside the node array, every leaf index inside the leaf array,
    // every leaf's run of triangles inside the triangle array. What the loader checks before
    // it trusts a file's tree.
    bool IsTreeValid() const;

private:
    // The largest absolute coordinate.
    static float Magnitude(const Vec3& v)
    {
        return std::fmax(std::fmax(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
    }

    std::vector<const Triangle*> queryResult;
    std::vector<uint32_t> queryStack;
    std::vector<std::pair<int32_t, float>> segmentStack; // nodes to visit, with entry parameters
};

template <class Visit> void PhysicsMesh::WalkSegment(const Vec3& origin, const Vec3& delta, Visit&& visit)
{
    if (nodes.empty())
        return;
    // Boxes are widened by a few hundred float steps of the largest coordinate in play, so that
    // rounding cannot lose a triangle that the segment meets on the face of its leaf's box.
    const float reach = std::fmax(std::fmax(Magnitude(origin), Magnitude(origin + delta)),
                                  std::fmax(Magnitude(boundsMin), Magnitude(boundsMax)));
    const SegmentSlabs slabs(origin, delta, (1.0f + reach) * 1e-5f, 1e-12f);
    float entry;
    if (!slabs.Enter(nodes[0].min, nodes[0].max, entry))
        return;
    float nearest = 2.0f;
    segmentStack.clear();
    segmentStack.push_back({0, entry});
    while (!segmentStack.empty())
    {
        const auto [index, enter] = segmentStack.back();
        segmentStack.pop_back();
        // A leaf entered exactly at the nearest hit may still hold an earlier triangle of equal t.
        if (enter > nearest)
            continue;
        const Node& node = nodes[index];
        if (node.first == 0)
        {
            const Leaf& leaf = leaves[node.second];
            nearest = visit(leaf.firstTriangle, leaf.triangleCount);
            continue;
        }
        float enter1 = 0.0f;
        float enter2 = 0.0f;
        const bool hit1 = slabs.Enter(nodes[node.first].min, nodes[node.first].max, enter1);
        const bool hit2 = slabs.Enter(nodes[node.second].min, nodes[node.second].max, enter2);
        // The nearer child goes on top; on a tie child 1 does.
        if (hit1 && hit2 && enter2 < enter1)
        {
            segmentStack.push_back({node.first, enter1});
            segmentStack.push_back({node.second, enter2});
            continue;
        }
        if (hit2)
            segmentStack.push_back({node.second, enter2});
        if (hit1)
            segmentStack.push_back({node.first, enter1});
    }
}

static_assert(sizeof(PhysicsMesh::Triangle) == 52, "the file layout of a triangle");
static_assert(sizeof(PhysicsMesh::Node) == 32, "the file layout of a node");
static_assert(sizeof(PhysicsMesh::Leaf) == 8, "the file layout of a leaf");

} // namespace Hx
