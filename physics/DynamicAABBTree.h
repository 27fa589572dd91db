#pragma once
#include "hexmoor/core/ErrorBox.h"
#include "physics/AABB.h"
#include "physics/RaySegmentBox.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Hx
{

// The bounding-volume hierarchy of the broad phase and the ray casts. Leaves hold items
// that the tree does not own; an item provides its own world box (GetBoundsMin,
// GetBoundsMax) and keeps the index of its leaf (GetProxyIndex, SetProxyIndex), which the
// tree keeps current whenever it moves a leaf to another node. The root is always node 0.
//
// Nodes live in one array addressed by index, so the array grows without breaking links,
// and freed nodes are reused through the free list. Every walk uses an explicit stack: a
// top-down build of many equal boxes makes a tree as deep as it has leaves.
//
// A leaf keeps its node from insertion to removal unless it enters or leaves the root, as
// node 0 stays the root. Inserting, moving and removing relink nodes rather than copy them,
// so the leaves of items inserted in order lie in order: a pass that checks every item
// against its leaf reads the array from front to back instead of at random through more than
// the caches hold.
template <class Item> class DynamicAABBTree
{
public:
    static constexpr uint32_t NullNode = 0xFFFFFFFFu;

    struct TreeNode
    {
        AABB box;
        uint32_t child1 = NullNode;
        uint32_t child2 = NullNode;
        uint32_t parent = NullNode;
        Item* collider = nullptr;

        bool IsLeaf() const { return child1 == NullNode; }
    };

    // What a ray cast passes to the ray callback with every leaf: whom to skip and which
    // layers may be hit. Its meaning belongs to the callback.
    struct RayFilter
    {
        const Item* ignore = nullptr;
        uint16_t layerMask = 0xFFFF;
    };

    using PairCallback = void (*)(void* context, Item* a, Item* b);
    // Returns true and fills t and normal when the segment hits the item.
    using RayCallback = bool (*)(float& t, Vec3& normal, Item* item, const Vec3& origin, const Vec3& delta,
                                 const RayFilter& filter);

    void SetPairCallback(PairCallback callback, void* context)
    {
        pairCallback = callback;
        pairContext = context;
    }
    void SetRayCallback(RayCallback callback) { rayCallback = callback; }

    uint32_t GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    const std::vector<TreeNode>& GetNodes() const { return nodes; }
    const std::vector<uint32_t>& GetFreeList() const { return freeList; }

    void Insert(const AABB& box, Item* item)
    {
        const uint32_t leaf = AllocateNode();
        nodes[leaf].box = CheckedBox(box);
        nodes[leaf].collider = item;
        item->SetProxyIndex(leaf);
        if (count == 1)
        {
            nodes[leaf].parent = NullNode;
            return;
        }
        const uint32_t split = AllocateNode();
        Attach(leaf, split);
    }

    void Remove(Item* item)
    {
        const uint32_t leaf = item->GetProxyIndex();
        if (!IsLeafOf(leaf, item))
            return;
        if (count == 1)
        {
            Clear();
            return;
        }
        const uint32_t sibling = Detach(leaf);
        FreeNode(leaf);
        FreeNode(sibling);
    }

    // Work only when the item leaves its stored box; the new box is then fattened by 0.1 and
    // by a quarter second of travel on the side the velocity points to.
    void Update(Item* item, const AABB& box, const Vec3& velocity)
    {
        const uint32_t leaf = item->GetProxyIndex();
        if (!IsLeafOf(leaf, item))
            return;
        if (nodes[leaf].box.Contains(box))
            return;
        nodes[leaf].box = CheckedBox(box.Grown(0.1f).ExtendedBy(velocity * 0.25f));
        if (count == 1)
            return;
        // The node the detaching leaves over is not freed: it becomes the split node of the new place.
        const uint32_t spare = Detach(leaf);
        Attach(leaf, spare);
    }

    void Clear()
    {
        nodes.clear();
        freeList.clear();
        count = 0;
    }

    // Top-down rebuild from the current items (the static tree, once per level): each node
    // splits its items where the volume of the two halves, weighted by their item counts,
    // is least, over the three axes.
    void Rebuild()
    {
        if (count == 0)
            return;
        std::vector<Item*> items;
        CollectLeaves(items);
        Clear();
        if (items.empty())
            return;
        BuildTopDown(items);
        count = static_cast<uint32_t>(nodes.size());
        nodes[0].parent = NullNode;
    }

    // The nearest item hit by origin + t * delta with t below 1 that the ray callback accepts.
    bool RayQuery(float& t, Vec3& normal, Item*& item, const Vec3& origin, const Vec3& delta,
                  const RayFilter& filter)
    {
        if (count == 0 || !rayCallback)
            return false;
        float best = 1.0f;
        float entry;
        const SegmentSlabs segment = RaySegment(origin, delta);
        if (!segment.Enter(nodes[0].box.min, nodes[0].box.max, entry) || !(entry < 1.0f))
            return false;
        std::vector<std::pair<uint32_t, float>>& stack = rayStack;
        size_t top = 0;
        Slot(stack, top++) = {0u, entry};
        while (top > 0)
        {
            const auto [index, enter] = stack[--top];
            if (!(enter < best))
                continue;
            const TreeNode& node = nodes[index];
            if (node.IsLeaf())
            {
                float hitT;
                Vec3 hitNormal;
                if (rayCallback(hitT, hitNormal, node.collider, origin, delta, filter) && hitT < best)
                {
                    best = hitT;
                    normal = hitNormal;
                    item = node.collider;
                }
                continue;
            }
            float t1 = 0.0f;
            float t2 = 0.0f;
            const TreeNode& child1 = nodes[node.child1];
            const TreeNode& child2 = nodes[node.child2];
            const bool hit1 = segment.Enter(child1.box.min, child1.box.max, t1);
            const bool hit2 = segment.Enter(child2.box.min, child2.box.max, t2);
            // Pushed far first, so the nearer child is searched first and may shorten the search.
            if (hit1 && hit2)
            {
                if (t2 <= t1)
                {
                    Slot(stack, top++) = {node.child1, t1};
                    Slot(stack, top++) = {node.child2, t2};
                }
                else
                {
                    Slot(stack, top++) = {node.child2, t2};
                    Slot(stack, top++) = {node.child1, t1};
                }
            }
            else if (hit1)
                Slot(stack, top++) = {node.child1, t1};
            else if (hit2)
                Slot(stack, top++) = {node.child2, t2};
        }
        if (best < 1.0f)
            t = best;
        return best < 1.0f;
    }

    // Every overlapping pair of leaves of this tree, to the pair callback.
    // Appends the leaves whose stored boxes overlap the box (touching counts), with those boxes.
    void QueryBox(const AABB& box, std::vector<std::pair<Item*, AABB>>& found)
    {
        if (count == 0)
            return;
        TreeNode probe;
        probe.box = box;
        std::vector<uint32_t>& stack = leafStack;
        size_t top = 0;
        Slot(stack, top++) = 0u;
        while (top > 0)
        {
            const TreeNode& node = nodes[stack[--top]];
            if (!NodesOverlap(node, probe))
                continue;
            if (node.IsLeaf())
            {
                found.emplace_back(node.collider, node.box);
                continue;
            }
            Slot(stack, top++) = node.child2;
            Slot(stack, top++) = node.child1;
        }
    }

    void QuerySelf()
    {
        if (count == 0 || !pairCallback)
            return;
        std::vector<uint32_t>& stack = selfStack;
        size_t top = 0;
        Slot(stack, top++) = 0;
        while (top > 0)
        {
            const TreeNode& node = nodes[stack[--top]];
            if (node.IsLeaf())
                continue;
            const uint32_t child1 = node.child1;
            const uint32_t child2 = node.child2;
            QueryNodes(*this, child1, child2);
            Slot(stack, top++) = child2;
            Slot(stack, top++) = child1;
        }
    }

    // Every overlapping pair of a leaf of this tree and a leaf of the other, to this tree's
    // pair callback. The first item of a pair is not always this tree's.
    void QueryTree(DynamicAABBTree& other)
    {
        if (count == 0 || other.count == 0 || !pairCallback)
            return;
        QueryNodes(other, 0, 0);
    }

private:
    uint32_t AllocateNode()
    {
        ++count;
        if (!freeList.empty())
        {
            const uint32_t index = freeList.back();
            freeList.pop_back();
            nodes[index] = TreeNode();
            return index;
        }
        nodes.push_back(TreeNode());
        return static_cast<uint32_t>(nodes.size() - 1);
    }

    void FreeNode(uint32_t index)
    {
        --count;
        nodes[index].parent = FreeMark;
        nodes[index].collider = nullptr;
        freeList.push_back(index);
    }

    // The item's proxy index must lead to its own leaf. Removing or moving an item twice,
    // or one of another tree, is reported and ignored: trusting the index would free a node
    // twice (and hand it out twice) or unlink a stranger.
    bool IsLeafOf(uint32_t index, const Item* item) const
    {
        if (index < nodes.size() && nodes[index].parent == FreeMark)
        {
            ShowErrorBox(__FILE__, __LINE__, "DOUBLE DELETION!!!");
            return false;
        }
        if (index < nodes.size() && nodes[index].collider == item && nodes[index].IsLeaf())
            return true;
        ShowErrorBox(__FILE__, __LINE__, "Collider is not in this tree");
        return false;
    }

    // A box with a non-finite corner is reported and kept at the origin, so that it cannot
    // spread through the unions into every ancestor and hide all other leaves.
    static AABB CheckedBox(const AABB& box)
    {
        AABB checked = box;
        if (!AABB::IsFinite(box.min))
        {
            ShowErrorBox(__FILE__, __LINE__, "BAD BOX MIN");
            checked.min = Vec3();
        }
        if (!AABB::IsFinite(box.max))
        {
            ShowErrorBox(__FILE__, __LINE__, "BAD BOX MAX");
            checked.max = Vec3();
        }
        return checked;
    }

    static float Manhattan(const Vec3& a, const Vec3& b)
    {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
    }

    // Descends from the root to the leaf nearest to the leaf's box, growing the boxes on the
    // way; the split node takes the place of the leaf reached and holds it and the new leaf.
    void Attach(uint32_t leaf, uint32_t split)
    {
        const AABB box = nodes[leaf].box;
        const Vec3 centre = box.Centre();
        uint32_t current = 0;
        while (!nodes[current].IsLeaf())
        {
            TreeNode& node = nodes[current];
            // Written only when it grows: most boxes near the root hold the new one already,
            // and a node left unwritten costs no write-back.
            if (!node.box.Contains(box))
                node.box = node.box.Union(box);
            const float to1 = Manhattan(centre, nodes[node.child1].box.Centre());
            const float to2 = Manhattan(centre, nodes[node.child2].box.Centre());
            current = to2 > to1 ? node.child1 : node.child2;
        }
        TreeNode& reached = nodes[current];
        TreeNode& join = nodes[split];
        if (current == 0)
        {
            // The root stays node 0: its leaf moves out into the split node instead.
            nodes[leaf].parent = 0;
            join.box = reached.box;
            join.collider = reached.collider;
            join.child1 = NullNode;
            join.child2 = NullNode;
            join.parent = 0;
            join.collider->SetProxyIndex(split);
            reached.collider = nullptr;
            reached.box = reached.box.Union(box);
            reached.child1 = split;
            reached.child2 = leaf;
            return;
        }
        TreeNode& above = nodes[reached.parent];
        (above.child1 == current ? above.child1 : above.child2) = split;
        join.box = reached.box.Union(box);
        join.collider = nullptr;
        join.child1 = current;
        join.child2 = leaf;
        join.parent = reached.parent;
        reached.parent = split;
        nodes[leaf].parent = split;
    }

    // Takes the leaf out: the sibling takes its parent's place and the boxes above are
    // refitted. Returns the node left over, which the caller frees or reuses.
    uint32_t Detach(uint32_t leaf)
    {
        const uint32_t parent = nodes[leaf].parent;
        TreeNode& p = nodes[parent];
        const uint32_t sibling = p.child1 == leaf ? p.child2 : p.child1;
        TreeNode& s = nodes[sibling];
        const uint32_t above = p.parent;
        if (above == NullNode)
        {
            // The root stays node 0: the sibling's contents move up into it instead.
            p.box = s.box;
            p.collider = s.collider;
            p.child1 = s.child1;
            p.child2 = s.child2;
            if (s.IsLeaf())
                s.collider->SetProxyIndex(parent);
            else
            {
                nodes[s.child1].parent = parent;
                nodes[s.child2].parent = parent;
            }
            return sibling;
        }
        TreeNode& a = nodes[above];
        (a.child1 == parent ? a.child1 : a.child2) = sibling;
        s.parent = above;
        for (uint32_t up = above; up != NullNode; up = nodes[up].parent)
        {
            TreeNode& node = nodes[up];
            const AABB refit = nodes[node.child1].box.Union(nodes[node.child2].box);
            if (SameBox(refit, node.box))
                break;
            node.box = refit;
        }
        return parent;
    }

    static bool SameBox(const AABB& a, const AABB& b)
    {
        return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
               a.max.y == b.max.y && a.max.z == b.max.z;
    }

    void CollectLeaves(std::vector<Item*>& items) const
    {
        std::vector<uint32_t> stack{0};
        while (!stack.empty())
        {
            const TreeNode& node = nodes[stack.back()];
            stack.pop_back();
            if (node.IsLeaf())
            {
                if (node.collider)
                    items.push_back(node.collider);
                continue;
            }
            stack.push_back(node.child2);
            stack.push_back(node.child1);
        }
    }

    static AABB ItemBox(const Item* item) { return AABB{item->GetBoundsMin(), item->GetBoundsMax()}; }

    // Positions [begin, end) of the three sorted lists hold the same items; the node being
    // built appends itself and links to its parent.
    struct BuildTask
    {
        uint32_t begin;
        uint32_t end;
        uint32_t parent;
        bool firstChild;
    };

    void BuildTopDown(const std::vector<Item*>& items)
    {
        const uint32_t n = static_cast<uint32_t>(items.size());
        std::vector<AABB> boxes(n);
        std::vector<Vec3> centres(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            boxes[i] = ItemBox(items[i]);
            centres[i] = boxes[i].Centre();
        }
        std::vector<uint32_t> order[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            order[axis].resize(n);
            for (uint32_t i = 0; i < n; ++i)
                order[axis][i] = i;
            const auto key = [&](uint32_t i) { return centres[i].Axis(axis); };
            std::stable_sort(order[axis].begin(), order[axis].end(),
                             [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
        }

        std::vector<AABB> suffix(n);
        std::vector<uint8_t> left(n, 0);
        std::vector<BuildTask> tasks{{0, n, NullNode, false}};
        while (!tasks.empty())
        {
            const BuildTask task = tasks.back();
            tasks.pop_back();
            const uint32_t index = static_cast<uint32_t>(nodes.size());
            nodes.push_back(TreeNode());
            if (task.parent != NullNode)
            {
                nodes[index].parent = task.parent;
                (task.firstChild ? nodes[task.parent].child1 : nodes[task.parent].child2) = index;
            }
            const uint32_t size = task.end - task.begin;
            if (size == 1)
            {
                const uint32_t item = order[0][task.begin];
                nodes[index].box = boxes[item];
                nodes[index].collider = items[item];
                items[item]->SetProxyIndex(index);
                continue;
            }

            float bestCost = FLT_MAX;
            int bestAxis = -1;
            uint32_t bestK = 0;
            AABB all;
            for (int axis = 0; axis < 3; ++axis)
            {
                const uint32_t* list = order[axis].data() + task.begin;
                suffix[size - 1] = boxes[list[size - 1]];
                for (uint32_t k = size - 1; k-- > 0;)
                    suffix[k] = suffix[k + 1].Union(boxes[list[k]]);
                AABB prefix = boxes[list[0]];
                for (uint32_t k = 1; k < size; ++k)
                {
                    const float cost = prefix.Volume() * static_cast<float>(k) +
                                       suffix[k].Volume() * static_cast<float>(size - k);
                    if (cost < bestCost)
                    {
                        bestCost = cost;
                        bestAxis = axis;
                        bestK = k;
                    }
                    prefix = prefix.Union(boxes[list[k]]);
                }
                if (axis == 0)
                    all = suffix[0];
            }
            nodes[index].box = all;
            // Volumes that overflow or are not numbers choose nothing: halve along x instead.
            if (bestAxis < 0)
            {
                ShowErrorBox(__FILE__, __LINE__, "No split chosen in the tree build");
                bestAxis = 0;
                bestK = size / 2;
            }

            const uint32_t* chosen = order[bestAxis].data() + task.begin;
            for (uint32_t k = 0; k < size; ++k)
                left[chosen[k]] = k < bestK ? 1 : 0;
            for (int axis = 0; axis < 3; ++axis)
                if (axis != bestAxis)
                    std::stable_partition(order[axis].begin() + task.begin, order[axis].begin() + task.end,
                                          [&](uint32_t i) { return left[i] != 0; });
            const uint32_t middle = task.begin + bestK;
            tasks.push_back({middle, task.end, index, false});
            tasks.push_back({task.begin, middle, index, true});
        }
    }

    // Node a of this tree against node b of the other (or of this) tree, as long as their
    // boxes overlap. Two leaves met here pair on their fattened leaf boxes alone. A pair of
    // nodes is tested before it is stacked, so that the many pairs that do not overlap cost
    // no trip through the stack.
    void QueryNodes(DynamicAABBTree& other, uint32_t a, uint32_t b)
    {
        if (!NodesOverlap(nodes[a], other.nodes[b]))
            return;
        // The node arrays do not change during a query (the callbacks must not touch the
        // trees): held here, they need not be reloaded after every push and callback.
        const TreeNode* const ours = nodes.data();
        const TreeNode* const theirs = other.nodes.data();
        std::vector<std::pair<uint32_t, uint32_t>>& stack = pairStack;
        size_t top = 0;
        Slot(stack, top++) = {a, b};
        while (top > 0)
        {
            const auto [ia, ib] = stack[--top];
            const TreeNode& na = ours[ia];
            const TreeNode& nb = theirs[ib];
            if (na.IsLeaf() && nb.IsLeaf())
                pairCallback(pairContext, na.collider, nb.collider);
            else if (na.IsLeaf())
            {
                Item* item = na.collider;
                const uint32_t c1 = nb.child1, c2 = nb.child2;
                other.QueryLeaf(item, c1, c2, pairCallback, pairContext);
            }
            else if (nb.IsLeaf())
            {
                Item* item = nb.collider;
                const uint32_t c1 = na.child1, c2 = na.child2;
                QueryLeaf(item, c1, c2, pairCallback, pairContext);
            }
            else
            {
                // Stacked last first, so that they come off in the order (a1, b1), (a1, b2),
                // (a2, b1), (a2, b2).
                const uint32_t a1 = na.child1, a2 = na.child2, b1 = nb.child1, b2 = nb.child2;
                const TreeNode& nodeA1 = ours[a1];
                const TreeNode& nodeA2 = ours[a2];
                const TreeNode& nodeB1 = theirs[b1];
                const TreeNode& nodeB2 = theirs[b2];
                if (NodesOverlap(nodeA2, nodeB2))
                    Slot(stack, top++) = {a2, b2};
                if (NodesOverlap(nodeA2, nodeB1))
                    Slot(stack, top++) = {a2, b1};
                if (NodesOverlap(nodeA1, nodeB2))
                    Slot(stack, top++) = {a1, b2};
                if (NodesOverlap(nodeA1, nodeB1))
                    Slot(stack, top++) = {a1, b1};
            }
        }
    }

    // An item against the subtree of first, then against that of second; leaves pair on the
    // two items' own world boxes.
    void QueryLeaf(Item* item, uint32_t first, uint32_t second, PairCallback callback, void* context)
    {
        TreeNode probe;
        probe.box = ItemBox(item);
        const AABB& box = probe.box;
        const TreeNode* const ours = nodes.data();
        std::vector<uint32_t>& stack = leafStack;
        size_t top = 0;
        Slot(stack, top++) = second;
        Slot(stack, top++) = first;
        while (top > 0)
        {
            const TreeNode& node = ours[stack[--top]];
            if (node.IsLeaf())
            {
                if (box.Overlaps(ItemBox(node.collider)))
                    callback(context, item, node.collider);
                continue;
            }
            if (!NodesOverlap(node, probe))
                continue;
            Slot(stack, top++) = node.child2;
            Slot(stack, top++) = node.child1;
        }
    }

    // AABB::Overlaps of two nodes' boxes (touching counts), with the six comparisons made at
    // once where SSE is at hand: the pair walks make little else, and branch on each
    // comparison in a pattern no predictor learns. Each load takes four floats from a box
    // corner; the fourth lies past the corner (the maximum's x, or the node's first child
    // index, still inside the node) and is masked off.
    static bool NodesOverlap(const TreeNode& a, const TreeNode& b)
    {
#if defined(__SSE__)
        static_assert(sizeof(Vec3) == 3 * sizeof(float) && offsetof(AABB, max) == sizeof(Vec3),
                      "a box is six packed floats");
        static_assert(offsetof(TreeNode, box) + sizeof(AABB) + sizeof(float) <= sizeof(TreeNode),
                      "four floats from the maximum corner stay inside the node");
        const __m128 aMin = _mm_loadu_ps(&a.box.min.x);
        const __m128 aMax = _mm_loadu_ps(&a.box.max.x);
        const __m128 bMin = _mm_loadu_ps(&b.box.min.x);
        const __m128 bMax = _mm_loadu_ps(&b.box.max.x);
        // Not-less-or-equal, so that a comparison with a number that is not one separates,
        // as it does in AABB::Overlaps.
        const __m128 apart = _mm_or_ps(_mm_cmpnle_ps(aMin, bMax), _mm_cmpnle_ps(bMin, aMax));
        return (_mm_movemask_ps(apart) & 7) == 0;
#else
        return a.box.Overlaps(b.box);
#endif
    }

    // Parent value of a node on the free list.
    static constexpr uint32_t FreeMark = 0xFFFFFFFEu;

    std::vector<TreeNode> nodes;
    std::vector<uint32_t> freeList;
    uint32_t count = 0;
    PairCallback pairCallback = nullptr;
    void* pairContext = nullptr;
    RayCallback rayCallback = nullptr;

    // Entry top of a walk's stack, grown when full. The walks keep their stack's height in a
    // local, so that pushing and popping touch no member.
    template <class Entry> static Entry& Slot(std::vector<Entry>& stack, size_t top)
    {
        if (top == stack.size())
            stack.resize(stack.size() * 2 + 16);
        return stack[top];
    }

    // Scratch stacks of the walks, kept so that queries do not allocate.
    std::vector<std::pair<uint32_t, float>> rayStack;
    std::vector<uint32_t> selfStack;
    std::vector<std::pair<uint32_t, uint32_t>> pairStack;
    std::vector<uint32_t> leafStack;
};

} // namespace Hx
