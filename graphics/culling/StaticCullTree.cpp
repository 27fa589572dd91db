/*
 * Builds a binary tree of bounding boxes over a level's static records and, in a query, clears the
 * in-view flags of records whose tree box lies wholly outside the frustum. Build drops unusable
 * boxes and splits the rest top down by cost; Flatten then turns the pointer tree into an index
 * array and rewrites the records in leaf order. Records, targets and the nodes' record ranges
 * share that order, so a rejected subtree is one contiguous run to clear. SetFrustum has to supply
 * the planes before Query. Flags are cleared here but not set, so they must be raised again for a
 * box to reappear.
 */
#include "graphics/culling/StaticCullTree.h"

#include "graphics/components/CulledStatic.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/GameObjectTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Vo
{

namespace
{

// A record goes right of a split value E when E < its minimum + this.
constexpr float SplitTolerance = 0.001f;

// Seven orders of the records: by minimum on x, y, z, by maximum on x, y, z, and as entered.
// A node owns one range of each, and a split partitions its ranges stably in place, so the
// build sorts once.
using RecordOrders = std::array<std::vector<uint32_t>, 7>;
constexpr size_t EnteredOrder = 6;

// Uses the member names of CullRecord so that Box::Add accepts either type.
struct Extent
{
    float min[3];
    float max[3];
};

struct Box
{
    // Starts inside out, so the first Add replaces both corners: adding 2 to 5 on x gives lo 2 and
    // hi 5. Until then Area has no useful value, which is why Build skips splits with an empty
    // side.
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                   std::numeric_limits<float>::lowest()};

    template <typename Boxed> void Add(const Boxed& record)
    {
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = std::min(lo[i], record.min[i]);
            hi[i] = std::max(hi[i], record.max[i]);
        }
    }
    // Half the surface area.
    float Area() const
    {
        const float dx = hi[0] - lo[0];
        const float dy = hi[1] - lo[1];
        const float dz = hi[2] - lo[2];
        // A 2 x 3 x 4 box gives (2 + 3) * 4 + 2 * 3 = 26, half of its surface of 52. The split
        // cost divides one such value by another, so the factor of two cancels.
        return (dx + dy) * dz + dx * dy;
    }
    void CopyTo(float (&box)[6]) const
    {
        for (int i = 0; i < 3; ++i)
        {
            box[i] = lo[i];
            box[3 + i] = hi[i];
        }
    }
};

// Has to give the same measure as Box::Area, because Build divides one by the other.
float HalfArea(const float (&box)[6])
{
    const float dx = box[3] - box[0];
    const float dy = box[4] - box[1];
    const float dz = box[5] - box[2];
    return (dx + dy) * dz + dx * dy;
}

// Equal minimum and maximum pass, so flat and point boxes are kept. NaN must not get through: it
// would break the strict ordering that std::sort needs in Build.
bool IsUsable(const CullRecord& record)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(record.min[i]) || !std::isfinite(record.max[i]) || record.min[i] > record.max[i])
            return false;
    return true;
}

// The best split so far; among equal costs the first candidate in the order axis, record,
// minimum before maximum.
struct Candidate
{
    float cost = std::numeric_limits<float>::infinity();
    // Axis 3 means that no split was found; real axes are 0 to 2.
    int axis = 3;
    uint32_t record = 0;
    int isMaximum = 1;
    float value = 0.0f;
    uint32_t leftCount = 0;

    // The sweeps meet records in coordinate order, so ties are settled by record number here and
    // not by which candidate came up first.
    bool Before(float otherCost, int otherAxis, uint32_t otherRecord, int otherIsMaximum) const
    {
        if (otherCost != cost)
            return otherCost < cost;
        if (otherAxis != axis)
            return otherAxis < axis;
        if (otherRecord != record)
            return otherRecord < record;
        return otherIsMaximum < isMaximum;
    }
};

} // namespace

// Consumes the entered records and refills the list in leaf order without the unusable ones, so
// indices taken before the call no longer hold. Returns 1 after a build; when no usable box
// remains, the tree is left empty.
int StaticCullTree::Build()
{
    root.reset();
    nodes.clear();
    leafRanges.clear();
    targets.clear();
    tables.clear();
    nodeCount = 0;
    leafCount = 0;
    // A box that is not a box (not finite, or inside out) stays out of the tree, and its
    // item is never culled.
    std::vector<CullRecord> entered;
    entered.reserve(records.size());
    for (const CullRecord& record : records)
        if (IsUsable(record))
            entered.push_back(record);
    // Flatten appends to this list, so it has to be empty by then; the entered copy keeps the
    // data.
    records.clear();
    if (entered.empty())
        return 0;

    const uint32_t count = static_cast<uint32_t>(entered.size());
    // The boxes alone, packed, keep the sweeps within the cache on large levels.
    std::vector<Extent> extents(count);
    for (uint32_t i = 0; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis)
        {
            extents[i].min[axis] = entered[i].min[axis];
            extents[i].max[axis] = entered[i].max[axis];
        }
    Box all;
    for (const CullRecord& record : entered)
        all.Add(record);
    all.CopyTo(bounds);

    root = std::make_unique<CullBuildNode>();
    std::copy(std::begin(bounds), std::end(bounds), root->box);
    RecordOrders orders;
    for (std::vector<uint32_t>& order : orders)
    {
        order.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            order[i] = i;
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        // Equal coordinates fall back to the record number, because std::sort alone would leave
        // their order unspecified.
        std::sort(orders[axis].begin(), orders[axis].end(),
                  [&](uint32_t a, uint32_t b)
                  {
                      return extents[a].min[axis] < extents[b].min[axis] ||
                             (extents[a].min[axis] == extents[b].min[axis] && a < b);
                  });
        std::sort(orders[3 + axis].begin(), orders[3 + axis].end(),
                  [&](uint32_t a, uint32_t b)
                  {
                      return extents[a].max[axis] < extents[b].max[axis] ||
                             (extents[a].max[axis] == extents[b].max[axis] && a < b);
                  });
    }

    // Depth first without recursion: a level can be deep enough to exhaust the stack.
    struct Work
    {
        CullBuildNode* node;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<Work> work = {{root.get(), 0, count}};
    std::vector<uint8_t> goesRight(count, 0);
    std::vector<float> keys(count);
    std::vector<Box> prefix(count + 1);
    std::vector<Box> suffix(count + 1);
    std::vector<uint32_t> rights(count);
    while (!work.empty())
    {
        // Taken by value, since the pushes below may reallocate the stack. The node itself sits on
        // the heap and does not move.
        const Work item = work.back();
        work.pop_back();
        CullBuildNode& node = *item.node;
        const uint32_t n = item.end - item.begin;
        const float area = HalfArea(node.box);
        auto range = [&](size_t order) { return orders[order].data() + item.begin; };

        Candidate best;
        for (int axis = 0; axis < 3; ++axis)
        {
            const uint32_t* byMinimum = range(static_cast<size_t>(axis));
            // prefix[i] becomes the box of the first i records by minimum and suffix[i] the box of
            // the rest, so both sides of a split at i can be read without another pass over the
            // records.
            prefix[0] = Box();
            suffix[n] = Box();
            for (uint32_t i = 0; i < n; ++i)
            {
                // Keys rise along with the order by minimum, which lets the sweep below advance
                // its left count without going back.
                keys[i] = extents[byMinimum[i]].min[axis] + SplitTolerance;
                prefix[i + 1] = prefix[i];
                prefix[i + 1].Add(extents[byMinimum[i]]);
            }
            for (uint32_t i = n; i-- > 0;)
            {
                suffix[i] = suffix[i + 1];
                suffix[i].Add(extents[byMinimum[i]]);
            }
            // The records left of a value E are those whose key is at most E: a prefix of the
            // order by minimum, found by one sweep over the candidates in rising order.
            for (int isMaximum = 0; isMaximum < 2; ++isMaximum)
            {
                // Minimums 0, 4 and 9 give keys 0.001, 4.001 and 9.001. The candidate value 4
                // reaches the first key alone, so one record goes left and two go right, the
                // record starting at 4 among them.
                uint32_t left = 0;
                const uint32_t* candidates = range(static_cast<size_t>(isMaximum * 3 + axis));
                for (uint32_t c = 0; c < n; ++c)
                {
                    const uint32_t record = candidates[c];
                    const float value = isMaximum ? extents[record].max[axis] : extents[record].min[axis];
                    while (left < n && keys[left] <= value)
                        ++left;
                    // A split needs records on both sides. A single record can't meet this, so it
                    // ends as a leaf.
                    if (left == 0 || left == n)
                        continue;
                    const float j = static_cast<float>(left);
                    const float k = static_cast<float>(n - left);
                    // Two unit cubes at the ends of a 10 x 1 x 1 box have half areas 3 and 3
                    // against 21, so the cost is 0 + (3 + 3) / 21 + 1, about 1.29. The first term
                    // penalises uneven counts by 0.2 per record of difference.
                    const float cost = 0.2f * std::fabs(k - j) +
                                       (prefix[left].Area() * j + suffix[left].Area() * k) / area + 1.0f;
                    // Staying a leaf costs one per record, so the 1.29 above beats 2 and splits.
                    // If the node's half area is 0, as for points along one axis, the quotient is
                    // NaN, the comparison fails and the node stays a leaf.
                    if (cost < static_cast<float>(n) && best.Before(cost, axis, record, isMaximum))
                        best = {cost, axis, record, isMaximum, value, left};
                }
            }
        }

        if (best.axis == 3)
        {
            // Stable partitions keep this order rising, so a leaf lists its records by record
            // number.
            node.records.assign(range(EnteredOrder), range(EnteredOrder) + n);
            continue;
        }
        const uint32_t* entry = range(EnteredOrder);
        // Must be the exact opposite of the key test in the sweep, so that the number of lefts
        // equals best.leftCount, where the children's ranges are cut.
        for (uint32_t i = 0; i < n; ++i)
            goesRight[entry[i]] = best.value < extents[entry[i]].min[best.axis] + SplitTolerance;
        Box leftBox;
        Box rightBox;
        for (uint32_t i = 0; i < n; ++i)
            (goesRight[entry[i]] ? rightBox : leftBox).Add(extents[entry[i]]);
        for (size_t o = 0; o < orders.size(); ++o)
        {
            // Lefts are compacted in place, which can't overwrite an unread member because lefts
            // does not exceed i; rights wait in the scratch buffer and are copied in behind.
            // Members 5, 2, 7, 1 with 2 and 7 going right become 5, 1, 2, 7. Both halves stay
            // sorted.
            uint32_t* members = range(o);
            uint32_t lefts = 0;
            uint32_t rightCount = 0;
            for (uint32_t i = 0; i < n; ++i)
            {
                if (goesRight[members[i]])
                    rights[rightCount++] = members[i];
                else
                    members[lefts++] = members[i];
            }
            std::copy(rights.begin(), rights.begin() + rightCount, members + lefts);
        }
        node.left = std::make_unique<CullBuildNode>();
        node.right = std::make_unique<CullBuildNode>();
        leftBox.CopyTo(node.left->box);
        rightBox.CopyTo(node.right->box);
        const uint32_t middle = item.begin + best.leftCount;
        // The left child is pushed last and so is handled first. The children own disjoint ranges,
        // so neither disturbs the other's order.
        work.push_back({node.right.get(), middle, item.end});
        work.push_back({node.left.get(), item.begin, middle});
    }

    Flatten(entered);
    nodeCount = static_cast<unsigned>(nodes.size());
    leafCount = static_cast<unsigned>(leafRanges.size());

    for (uint32_t i = 0; i < records.size(); ++i)
    {
        CullRecord& record = records[i];
        Hx::GameObject* object = record.object.getNonConst();
        if (!object)
            continue;
        // leafIndex is the position in records, not a leaf number. When one object owns several
        // records, the last one wins.
        if (CulledStatic* marker =
                static_cast<CulledStatic*>(object->GetComponent(CulledStatic::ComponentId)))
            marker->leafIndex = static_cast<int>(i);
        // If the object lacks the matching component, the record keeps the pointer it was entered
        // with.
        if (record.kind == CullRecord::KindLight)
        {
            if (Light* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
                record.inView = &light->inView;
        }
        else if (record.kind == CullRecord::KindRenderMesh)
        {
            if (RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)))
                record.inView = &mesh->inView;
        }
    }
    CheckObjects();
    return 1;
}

// Refills targets in parallel with records, leaving null where the handle has no table, no flag is
// tied or the object no longer resolves, so ClearRange skips those records. Query compares against
// the free counts noted here.
void StaticCullTree::CheckObjects()
{
    tables.clear();
    targets.assign(records.size(), nullptr);
    for (size_t i = 0; i < records.size(); ++i)
    {
        const CullRecord& record = records[i];
        const Hx::GameObjectTable* table = record.object.getTable();
        if (!table)
            continue;
        if (record.inView && table->Resolve(record.object))
            targets[i] = record.inView;
        if (std::find_if(tables.begin(), tables.end(), [&](const auto& seen) { return seen.first == table; }) ==
            tables.end())
            tables.emplace_back(table, table->GetFreeCount());
    }
}

// Depth first, left before right: each node takes the next index, and the records go into
// leaf order as their leaves are reached.
void StaticCullTree::Flatten(const std::vector<CullRecord>& entered)
{
    struct Visit
    {
        const CullBuildNode* node;
        uint32_t parent;
        bool isRight;
    };
    std::vector<Visit> visits = {{root.get(), 0, false}};
    while (!visits.empty())
    {
        const Visit visit = visits.back();
        visits.pop_back();
        const uint32_t index = static_cast<uint32_t>(nodes.size());
        nodes.emplace_back();
        std::copy(std::begin(visit.node->box), std::end(visit.node->box), nodes.back().box);
        // The root has index 0 and no parent to tell. No child can get index 0, so a left of 0 can
        // mark a leaf.
        if (index != 0)
            (visit.isRight ? nodes[visit.parent].right : nodes[visit.parent].left) = index;
        // The whole subtree is visited before the walk moves on, so its records lie together from
        // this position.
        nodes.back().firstRecord = static_cast<uint32_t>(records.size());
        if (!visit.node->left)
        {
            nodes.back().right = static_cast<uint32_t>(leafRanges.size());
            leafRanges.emplace_back(static_cast<uint32_t>(records.size()),
                                    static_cast<uint32_t>(visit.node->records.size()));
            for (const uint32_t record : visit.node->records)
                records.push_back(entered[record]);
            continue;
        }
        visits.push_back({visit.node->right.get(), index, true});
        visits.push_back({visit.node->left.get(), index, false});
    }
    // Children come after their parent, so a backward walk sums the subtrees.
    for (uint32_t i = static_cast<uint32_t>(nodes.size()); i-- > 0;)
    {
        CullNode& node = nodes[i];
        node.recordCount = node.left == 0 ? leafRanges[node.right].second
                                          : nodes[node.left].recordCount + nodes[node.right].recordCount;
    }
}

// Planes are sums and differences of matrix rows, for a point multiplied as a column. Clip x 3
// with w 2 gives 3 - 2 = 1 on the first plane, outside; clip x -3 gives -(-3 + 2) = 1 on the
// second. They are not normalised, which is enough because TestNode looks at signs alone.
void StaticCullTree::SetFrustum(const Hx::Mtx44& m)
{
    const float* r0 = &m.m[0];
    const float* r1 = &m.m[4];
    const float* r2 = &m.m[8];
    const float* r3 = &m.m[12];
    for (int i = 0; i < 4; ++i)
    {
        planes[0][i] = r0[i] - r3[i];
        planes[1][i] = -(r0[i] + r3[i]);
        planes[2][i] = r1[i] - r3[i];
        planes[3][i] = -(r1[i] + r3[i]);
        planes[4][i] = r2[i] - r3[i];
        planes[5][i] = -(r2[i] + r3[i]);
    }
}

// Starts at the plane remembered in the node and wraps from 5 to 0. A cleared mask bit means an
// enclosing box was found inside that plane, so the plane needs no test further down.
int StaticCullTree::TestNode(CullNode& node, unsigned& mask, const Corners& corners) const
{
    int result = 1;
    unsigned p = node.coherency;
    for (unsigned step = 0; step < 6; ++step, p = p == 5 ? 0 : p + 1)
    {
        if (!(mask & (1u << p)))
            continue;
        const float* plane = planes[p];
        const uint8_t* corner = corners[p];
        float nearSide = plane[3];
        float farSide = plane[3];
        for (int i = 0; i < 3; ++i)
        {
            nearSide += plane[i] * node.box[corner[i]];
            farSide += plane[i] * node.box[corner[3 + i]];
        }
        // The near corner has the box's smallest plane value. For the plane x - 5, a box from 6 to
        // 8 gives 1 and is outside; 4 to 8 gives -1 and 3 and straddles; 1 to 4 gives -1 at its
        // far corner, so it is inside and the bit is cleared.
        if (nearSide > 0.0f)
        {
            node.coherency = p;
            return 0;
        }
        if (farSide > 0.0f)
        {
            node.coherency = p;
            result = 2;
        }
        else
            mask &= ~(1u << p);
    }
    return result;
}

void StaticCullTree::Query()
{
    if (nodes.empty())
        return;
    for (const auto& [table, freeCount] : tables)
        if (table->GetFreeCount() != freeCount)
        {
            // The break has to follow: CheckObjects has just refilled the list that this loop
            // walks.
            CheckObjects();
            break;
        }
    Corners corners;
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 3; ++i)
        {
            // With a positive coefficient the plane value grows with the coordinate, so the near
            // corner takes the minimum, index i, and the far corner the maximum, index 3 + i;
            // otherwise they swap. This depends on the plane alone, so it is worked out once per
            // query.
            const bool positive = planes[p][i] > 0.0f;
            corners[p][i] = static_cast<uint8_t>(positive ? i : 3 + i);
            corners[p][3 + i] = static_cast<uint8_t>(positive ? 3 + i : i);
        }
    pending.assign(1, {0u, 0x3Fu});
    while (!pending.empty())
    {
        // Copied, because the pop and the pushes below would invalidate references. TestNode
        // narrows this mask, and both children inherit it.
        auto [index, mask] = pending.back();
        pending.pop_back();
        CullNode& node = nodes[index];
        const int result = TestNode(node, mask, corners);
        // A box wholly inside needs no visit below it. A leaf that straddles is kept whole; its
        // records are not tested one by one.
        if (result == 0)
            ClearRange(node.firstRecord, node.recordCount);
        else if (result == 2 && node.left != 0)
        {
            pending.emplace_back(node.right, mask);
            pending.emplace_back(node.left, mask);
        }
    }
}

// Takes positions in leaf order, the order of targets, and passes over null entries.
void StaticCullTree::ClearRange(uint32_t first, uint32_t count)
{
    bool* const* target = targets.data() + first;
    for (uint32_t i = 0; i < count; ++i)
        if (bool* inView = target[i])
            *inView = false;
}

} // namespace Vo
