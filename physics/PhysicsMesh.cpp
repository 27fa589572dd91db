/*
 * Builds the box tree over a mesh's triangles, thins their corners to a welded vertex list and
 * answers box queries against the tree. The build grows a temporary node list by repeated
 * splitting, then flattens it depth-first and copies the triangles into leaf order, so that a leaf
 * needs only a start and a count. Welding reads the bounds that the build stores, so they must be
 * set before it runs. Queries use a stack and a result buffer kept in the mesh, so two queries on
 * one mesh must not run at once. The validity check tests the index rules that this walk relies
 * on.
 */
#include "physics/PhysicsMesh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>

namespace Hx
{

namespace
{

AABB TriangleBox(const PhysicsMesh::Triangle& t)
{
    return AABB{::Min(::Min(t.vertex[0], t.vertex[1]), t.vertex[2]),
                ::Max(::Max(t.vertex[0], t.vertex[1]), t.vertex[2])};
}

float HalfArea(const AABB& box)
{
    // Half the surface area is enough, because the split cost uses only ratios of areas.
    const Vec3 d = box.max - box.min;
    return d.z * (d.x + d.y) + d.x * d.y;
}

// A node of the build: its box, its children (indices into the build list, -1 in a leaf)
// and the triangles it holds (indices into the original array, in order).
struct BuildNode
{
    AABB box;
    int child1 = -1;
    int child2 = -1;
    std::vector<uint32_t> entries;
};

// An entry goes to the upper side of a split at s when s < its box minimum + 0.001.
float UpperKey(const AABB& box, int axis)
{
    return box.min.Axis(axis) + 0.001f;
}

// Finds the split of least cost and makes the two children, or leaves the node a leaf when
// no split beats keeping its n entries together. Every entry's box minimum and maximum on
// each axis is a candidate; the entries are sorted by their upper-side key so that the sides
// of a candidate are a prefix and a suffix whose boxes are known, which gives the same
// choice as partitioning all entries for every candidate, in n log n instead of n squared.
bool Split(std::vector<BuildNode>& build, int index, const std::vector<AABB>& boxes)
{
    const BuildNode& node = build[index];
    const size_t n = node.entries.size();
    const float area = HalfArea(node.box);
    // Minimum and maximum are swapped, so the union with a first entry yields exactly that entry's
    // box. For a side without entries the box stays inverted, but its area is multiplied by a
    // count of 0.
    const AABB inverted{node.box.max, node.box.min};
    // The cost of staying a leaf is n. A split with an empty side costs 0.2n + n + 1, which is
    // more, so a chosen split has entries on both sides and the build ends.
    float best = static_cast<float>(n);
    int bestAxis = -1;
    float bestS = 0.0f;
    AABB bestLower, bestUpper;

    std::vector<uint32_t> sorted(n);
    std::vector<float> keys(n);
    std::vector<AABB> prefix(n + 1);
    std::vector<AABB> suffix(n + 1);
    for (int axis = 0; axis < 3; ++axis)
    {
        // These are positions in the node's entry list, not triangle indices.
        std::iota(sorted.begin(), sorted.end(), 0u);
        std::sort(sorted.begin(), sorted.end(),
                  [&](uint32_t a, uint32_t b) {
                      return UpperKey(boxes[node.entries[a]], axis) < UpperKey(boxes[node.entries[b]], axis);
                  });
        prefix[0] = inverted;
        for (size_t k = 0; k < n; ++k)
        {
            keys[k] = UpperKey(boxes[node.entries[sorted[k]]], axis);
            prefix[k + 1] = prefix[k].Union(boxes[node.entries[sorted[k]]]);
        }
        suffix[n] = inverted;
        for (size_t k = n; k-- > 0;)
            suffix[k] = suffix[k + 1].Union(boxes[node.entries[sorted[k]]]);

        for (size_t i = 0; i < n; ++i)
        {
            const AABB& entry = boxes[node.entries[i]];
            for (const float s : {entry.min.Axis(axis), entry.max.Axis(axis)})
            {
                // Counts the keys <= s, the same test as the partition below: keys 0.001, 1.001,
                // 2.001 with s = 1.0 give 1 lower and 2 upper. Equal keys are never separated, so
                // the sort need not be stable.
                const size_t lower =
                    static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), s) - keys.begin());
                const size_t upper = n - lower;
                const float fu = static_cast<float>(upper);
                const float fl = static_cast<float>(lower);
                // Imbalance, plus each side's count weighted by its share of the node's area, plus
                // 1. Four entries split 2 and 2 into boxes of a quarter of the area cost 0 + 0.5 +
                // 0.5 + 1 = 2, which beats 4. A node box without area gives NaN, which fails the
                // comparison, so the node stays a leaf.
                const float cost = std::fabs(fu - fl) * 0.2f + fu * HalfArea(suffix[lower]) / area +
                                   fl * HalfArea(prefix[lower]) / area + 1.0f;
                if (cost < best)
                {
                    best = cost;
                    bestAxis = axis;
                    bestS = s;
                    bestLower = prefix[lower];
                    bestUpper = suffix[lower];
                }
            }
        }
    }
    if (bestAxis < 0)
        return false;

    BuildNode lowerNode;
    BuildNode upperNode;
    lowerNode.box = bestLower;
    upperNode.box = bestUpper;
    for (const uint32_t entry : build[index].entries)
        (bestS < UpperKey(boxes[entry], bestAxis) ? upperNode : lowerNode).entries.push_back(entry);
    build[index].entries.clear();
    build[index].entries.shrink_to_fit();
    // Both indices are taken before the children are appended. Appending may move the list, so the
    // node reference from the top must not be used after it.
    build[index].child1 = static_cast<int>(build.size());
    build[index].child2 = static_cast<int>(build.size() + 1);
    build.push_back(std::move(lowerNode));
    build.push_back(std::move(upperNode));
    return true;
}

} // namespace

void PhysicsMesh::BuildTriangleTree()
{
    nodes.clear();
    leaves.clear();
    if (triangles.empty())
        return;
    // Indexed by original triangle number, like the entries; the triangle array therefore keeps
    // its order until the flattening is done.
    std::vector<AABB> boxes(triangles.size());
    for (size_t i = 0; i < triangles.size(); ++i)
        boxes[i] = TriangleBox(triangles[i]);
    AABB bounds = boxes[0];
    for (const AABB& box : boxes)
        bounds = bounds.Union(box);
    boundsMin = bounds.min;
    boundsMax = bounds.max;

    std::vector<BuildNode> build(1);
    build[0].box = bounds;
    build[0].entries.resize(triangles.size());
    std::iota(build[0].entries.begin(), build[0].entries.end(), 0u);
    std::vector<int> pending{0};
    while (!pending.empty())
    {
        const int index = pending.back();
        pending.pop_back();
        if (Split(build, index, boxes))
        {
            pending.push_back(build[index].child2);
            pending.push_back(build[index].child1);
        }
    }

    // Depth-first, child 1 first: the order of the node numbers, the leaf numbers and the
    // triangles of the leaves.
    std::vector<Triangle> ordered;
    ordered.reserve(triangles.size());
    nodes.reserve(build.size());
    // The second value says which link of the parent to fill in: parent * 2 for first, plus 1 for
    // second, -1 for the root. Slot 7 is the second link of node 3.
    std::vector<std::pair<int, int>> stack{{0, -1}};
    std::vector<int> flatIndex(build.size(), 0);
    while (!stack.empty())
    {
        const auto [b, parentSlot] = stack.back();
        stack.pop_back();
        const int flat = static_cast<int>(nodes.size());
        flatIndex[b] = flat;
        const BuildNode& node = build[b];
        Node record;
        record.min = node.box.min;
        record.max = node.box.max;
        if (node.child1 < 0)
        {
            record.first = 0;
            record.second = static_cast<int32_t>(leaves.size());
            leaves.push_back(
                Leaf{static_cast<int32_t>(ordered.size()), static_cast<int32_t>(node.entries.size())});
            for (const uint32_t entry : node.entries)
                ordered.push_back(triangles[entry]);
        }
        nodes.push_back(record);
        // The parent was appended before its children were pushed, so its record exists and a
        // child's index is greater than its parent's.
        if (parentSlot >= 0)
        {
            Node& parent = nodes[parentSlot / 2];
            (parentSlot % 2 == 0 ? parent.first : parent.second) = flat;
        }
        if (node.child1 >= 0)
        {
            stack.push_back({node.child2, flat * 2 + 1});
            stack.push_back({node.child1, flat * 2});
        }
    }
    triangles = std::move(ordered);
    ReserveQueryResult();
}

void PhysicsMesh::WeldVertices()
{
    vertices.clear();
    constexpr int Cells = 8;
    // An axis without extent (a flat floor) or with a broken one is a single cell.
    const auto scaleOf = [](float low, float high)
    {
        const float extent = high - low;
        // A scale of 0 sends each finite offset on that axis to cell 0.
        return extent > 0.0f && std::isfinite(extent) ? static_cast<float>(Cells) / extent : 0.0f;
    };
    const Vec3 scale(scaleOf(boundsMin.x, boundsMax.x), scaleOf(boundsMin.y, boundsMax.y),
                     scaleOf(boundsMin.z, boundsMax.z));
    const auto cellOf = [](float offset, float axisScale)
    {
        const float f = offset * axisScale;
        // Written as a negation so that NaN also lands in cell 0 instead of reaching the integer
        // conversion.
        if (!(f >= 0.0f))
            return 0;
        // The upper bound itself would fall in cell 8: with extent 4 the scale is 2, and offset 4
        // gives 8, clamped to 7.
        return f >= static_cast<float>(Cells) ? Cells - 1 : static_cast<int>(f);
    };

    std::vector<std::vector<uint32_t>> grid(Cells * Cells * Cells);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (uint32_t k = 0; k < 3; ++k)
        {
            const Vec3 offset = triangles[t].vertex[k] - boundsMin;
            const int cell = cellOf(offset.x, scale.x) + Cells * cellOf(offset.y, scale.y) +
                             Cells * Cells * cellOf(offset.z, scale.z);
            // Packs triangle and corner into one number: corner 2 of triangle 5 is 22, and 22 / 4
            // and 22 % 4 give them back.
            grid[cell].push_back(static_cast<uint32_t>(t) * 4 + k);
        }
    const auto position = [&](uint32_t id) { return triangles[id / 4].vertex[id % 4]; };
    std::vector<uint8_t> marked;
    for (const std::vector<uint32_t>& cell : grid)
    {
        marked.assign(cell.size(), 0);
        for (size_t i = 0; i < cell.size(); ++i)
        {
            if (marked[i])
                continue;
            // Later corners are compared with the kept position only, so merging does not chain:
            // at 0, 0.00008 and 0.00016 along a line, the second is dropped and the third is kept.
            const Vec3 kept = position(cell[i]);
            vertices.push_back(kept);
            for (size_t j = i + 1; j < cell.size(); ++j)
                if (static_cast<double>((position(cell[j]) - kept).LengthSq()) < 1e-8)
                    marked[j] = 1;
        }
    }
}

const std::vector<const PhysicsMesh::Triangle*>& PhysicsMesh::QueryBox(const Vec3& min, const Vec3& max)
{
    queryResult.clear();
    if (nodes.empty())
        return queryResult;
    const AABB box{min, max};
    queryStack.clear();
    queryStack.push_back(0);
    while (!queryStack.empty())
    {
        const Node& node = nodes[queryStack.back()];
        queryStack.pop_back();
        if (!box.Overlaps(AABB{node.min, node.max}))
            continue;
        if (node.first == 0)
        {
            const Leaf& leaf = leaves[node.second];
            // The leaf's triangles are not tested one by one, so the caller may get some that miss
            // the box.
            for (int32_t i = 0; i < leaf.triangleCount; ++i)
                queryResult.push_back(&triangles[leaf.firstTriangle + i]);
            continue;
        }
        // Child 1 goes on top and is walked first, matching the order in which the build numbers
        // the leaves.
        queryStack.push_back(static_cast<uint32_t>(node.second));
        queryStack.push_back(static_cast<uint32_t>(node.first));
    }
    return queryResult;
}

bool PhysicsMesh::IsTreeValid() const
{
    if (nodes.empty())
        return leaves.empty();
    std::vector<uint8_t> referenced(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const Node& node = nodes[i];
        if (node.first == 0)
        {
            if (node.second < 0 || static_cast<size_t>(node.second) >= leaves.size())
                return false;
            continue;
        }
        // Children after their parent and each node reached once: the walk ends, and ends soon.
        for (const int32_t child : {node.first, node.second})
        {
            // The first test also rejects negative indices, before the cast and the array access
            // that follow.
            if (child <= static_cast<int32_t>(i) || static_cast<size_t>(child) >= nodes.size() ||
                referenced[child])
                return false;
            referenced[child] = 1;
        }
    }
    // The sum is taken in 64 bits, since a start of 2147483647 plus a count of 1 would overflow
    // 32. An empty run is accepted.
    for (const Leaf& leaf : leaves)
        if (leaf.firstTriangle < 0 || leaf.triangleCount < 0 ||
            static_cast<int64_t>(leaf.firstTriangle) + leaf.triangleCount >
                static_cast<int64_t>(triangles.size()))
            return false;
    return true;
}

} // namespace Hx
