#pragma once
#include "physics/DynamicAABBTree.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A stand-in for a collider in the tree: its world box and its leaf index.
struct TreeItem
{
    Hx::AABB box;
    uint32_t proxy = 0xDEADBEEF;
    int id = 0;

    const Hx::Vec3& GetBoundsMin() const { return box.min; }
    const Hx::Vec3& GetBoundsMax() const { return box.max; }
    uint32_t GetProxyIndex() const { return proxy; }
    void SetProxyIndex(uint32_t index) { proxy = index; }
};

using ItemTree = Hx::DynamicAABBTree<TreeItem>;
using PairSet = std::set<std::pair<int, int>>;

// Collects reported pairs (smaller id first) and counts duplicates.
struct PairCollector
{
    PairSet pairs;
    int duplicates = 0;

    static void Collect(void* context, TreeItem* a, TreeItem* b)
    {
        PairCollector& self = *static_cast<PairCollector*>(context);
        const std::pair<int, int> key =
            a->id < b->id ? std::make_pair(a->id, b->id) : std::make_pair(b->id, a->id);
        if (!self.pairs.insert(key).second)
            ++self.duplicates;
    }
};

// Every structural promise of the tree, with a message naming the first one broken: the
// root is node 0 without parent, children point back to their parent, an internal box holds
// its children's, a leaf box holds its item's box and the item knows its leaf, every node
// is either reachable or on the free list (once), and the count is the live nodes.
inline std::string CheckTree(const ItemTree& tree, const std::vector<TreeItem*>& expected)
{
    const auto& nodes = tree.GetNodes();
    const auto& freeList = tree.GetFreeList();
    std::vector<int> state(nodes.size(), 0);
    for (uint32_t index : freeList)
    {
        if (index >= nodes.size() || state[index] != 0)
            return "free list holds a bad or repeated index";
        state[index] = 1;
    }
    if (tree.GetCount() != nodes.size() - freeList.size())
        return "count differs from the live nodes";
    std::set<const TreeItem*> found;
    if (tree.GetCount() > 0)
    {
        if (state[0] != 0 || nodes[0].parent != ItemTree::NullNode)
            return "root is not node 0 without parent";
        std::vector<uint32_t> stack{0};
        while (!stack.empty())
        {
            const uint32_t i = stack.back();
            stack.pop_back();
            if (state[i] != 0)
                return "node reached twice or free";
            state[i] = 2;
            const auto& node = nodes[i];
            if (node.IsLeaf())
            {
                if (!node.collider || node.collider->proxy != i)
                    return "leaf without item or item with a stale proxy index";
                if (!node.box.Contains(node.collider->box))
                    return "leaf box does not hold its item";
                found.insert(node.collider);
                continue;
            }
            if (node.collider || node.child2 == ItemTree::NullNode)
                return "internal node with an item or one child";
            for (uint32_t child : {node.child1, node.child2})
            {
                if (child >= nodes.size() || nodes[child].parent != i)
                    return "child does not point back";
                if (!node.box.Contains(nodes[child].box))
                    return "internal box does not hold a child";
                stack.push_back(child);
            }
        }
    }
    for (int s : state)
        if (s == 0)
            return "node neither reachable nor free";
    if (found != std::set<const TreeItem*>(expected.begin(), expected.end()))
        return "leaves differ from the items inserted";
    return "";
}
