/*
 * Checks a dynamic bounding-box tree at two levels: small hand-built trees whose exact node
 * indices, links and free list are asserted, and large seeded random scenes compared with
 * brute-force answers. Items are inserted, moved, removed or rebuilt, and the node arrays are then
 * inspected directly or pairs and ray hits are gathered through callbacks. The tree keeps item
 * pointers while items carry their node index in `proxy`, so item storage must keep its addresses
 * for as long as a tree uses it. Pair results are compared both as sets and, against a recursive
 * model, as ordered sequences.
 */
#include "TreeItem.h"

#include "physics/CollisionMaterialTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <random>

namespace
{

Hx::AABB Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return Hx::AABB{Hx::Vec3(x0, y0, z0), Hx::Vec3(x1, y1, z1)};
}

Hx::AABB UnitBoxAt(float x, float y = 0.0f, float z = 0.0f)
{
    return Box(x, y, z, x + 1.0f, y + 1.0f, z + 1.0f);
}

bool SameBox(const Hx::AABB& a, const Hx::AABB& b)
{
    return IsEqual(a.min, b.min) && IsEqual(a.max, b.max);
}

TEST(DynamicAABBTree, SecondInsertMovesTheFirstLeafIntoTheSplitNode)
{
    ItemTree tree;
    TreeItem first{UnitBoxAt(0)}, second{UnitBoxAt(5)};
    tree.Insert(first.box, &first);
    ASSERT_EQ(first.proxy, 0u);
    EXPECT_EQ(tree.GetNodes()[0].parent, ItemTree::NullNode);

    // The root stays at index 0, so the leaf stored there has to move out. The new leaf holds node
    // 1, the old one lands in node 2, and node 0 becomes an inner node without a collider whose
    // box spans x from 0 to 6.
    tree.Insert(second.box, &second);
    const auto& nodes = tree.GetNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(second.proxy, 1u);
    EXPECT_EQ(first.proxy, 2u);
    EXPECT_EQ(nodes[0].child1, 2u);
    EXPECT_EQ(nodes[0].child2, 1u);
    EXPECT_EQ(nodes[0].collider, nullptr);
    EXPECT_TRUE(SameBox(nodes[0].box, Box(0, 0, 0, 6, 1, 1)));
    EXPECT_EQ(CheckTree(tree, {&first, &second}), "");
}

TEST(DynamicAABBTree, RemovingOneOfTwoLeavesLeavesTheOtherInTheRoot)
{
    ItemTree tree;
    TreeItem first{UnitBoxAt(0)}, second{UnitBoxAt(5)};
    tree.Insert(first.box, &first);
    tree.Insert(second.box, &second);
    // The root cannot be given up, so the surviving leaf moves back into node 0 and its proxy
    // changes from 1 to 0. Both former children, nodes 1 and 2, end up on the free list.
    tree.Remove(&first);
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(second.proxy, 0u);
    EXPECT_EQ(tree.GetNodes()[0].collider, &second);
    EXPECT_TRUE(tree.GetNodes()[0].IsLeaf());
    EXPECT_EQ(tree.GetFreeList(), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(CheckTree(tree, {&second}), "");
}

TEST(DynamicAABBTree, MovingAndRemovingRelinkNodesAndLeaveEveryOtherLeafInItsNode)
{
    // Along x: a at 0 (moved out of the root into node 2 by b), then each insertion splits
    // the leaf nearest to it: c splits b's leaf, d splits c's, e splits d's.
    ItemTree tree;
    TreeItem a{UnitBoxAt(0)}, b{UnitBoxAt(10)}, c{UnitBoxAt(20)}, d{UnitBoxAt(30)}, e{UnitBoxAt(40)};
    for (TreeItem* item : {&a, &b, &c, &d, &e})
        tree.Insert(item->box, item);
    // From the second insertion on, each one takes two nodes, the leaf and then the split node
    // above it: c gets 3 and 4, d gets 5 and 6, e gets 7 and 8. That leaves the split nodes out of
    // this list of leaves.
    const std::vector<uint32_t> placed{2, 1, 3, 5, 7};
    EXPECT_EQ((std::vector<uint32_t>{a.proxy, b.proxy, c.proxy, d.proxy, e.proxy}), placed);

    // e goes beside a: its old split node 8 becomes a's and e's parent in a's place.
    e.box = UnitBoxAt(-10);
    tree.Update(&e, e.box, Hx::Vec3());
    EXPECT_EQ((std::vector<uint32_t>{a.proxy, b.proxy, c.proxy, d.proxy, e.proxy}), placed);
    const auto& nodes = tree.GetNodes();
    EXPECT_EQ(nodes[0].child1, 8u);
    EXPECT_EQ(nodes[8].child1, 2u);
    EXPECT_EQ(nodes[8].child2, 7u);
    EXPECT_EQ(CheckTree(tree, {&a, &b, &c, &d, &e}), "");

    // d takes the place of its parent with c, which is freed with c's leaf.
    tree.Remove(&c);
    EXPECT_EQ(d.proxy, 5u);
    EXPECT_EQ(tree.GetFreeList(), (std::vector<uint32_t>{3, 6}));
    EXPECT_EQ(CheckTree(tree, {&a, &b, &d, &e}), "");
}

TEST(DynamicAABBTree, ARootLeafLeavingASubtreeSiblingHandsItsChildrenToTheRoot)
{
    // a sits in node 2 beside the subtree (node 4) of b and c: when a leaves the root, node 4's
    // contents move up into node 0, and b's and c's leaves must point back at node 0.
    for (const bool removed : {true, false})
    {
        ItemTree tree;
        TreeItem a{UnitBoxAt(0)}, b{UnitBoxAt(10)}, c{UnitBoxAt(11)};
        for (TreeItem* item : {&a, &b, &c})
            tree.Insert(item->box, item);
        // Node 4 is the split node over b (1) and c (3). The case under test needs exactly this
        // shape, so the test stops here if insertion ever builds another one.
        ASSERT_EQ((std::vector<uint32_t>{a.proxy, b.proxy, c.proxy}), (std::vector<uint32_t>{2, 1, 3}));
        ASSERT_EQ(tree.GetNodes()[0].child1, 2u);
        ASSERT_EQ(tree.GetNodes()[0].child2, 4u);
        std::vector<TreeItem*> left{&b, &c};
        if (removed)
            tree.Remove(&a);
        else
        {
            a.box = UnitBoxAt(20);
            tree.Update(&a, a.box, Hx::Vec3());
            left.push_back(&a);
        }
        EXPECT_EQ(CheckTree(tree, left), "") << (removed ? "removed" : "moved");
        // Moved, a joins c, the nearer to it, under the node the root left over.
        EXPECT_EQ(tree.GetNodes()[b.proxy].parent, 0u);
        EXPECT_EQ(tree.GetNodes()[c.proxy].parent, removed ? 0u : 4u);
    }
}

TEST(DynamicAABBTree, UpdateFattensOnlyWhenTheItemLeavesItsBox)
{
    ItemTree tree;
    TreeItem item{UnitBoxAt(0)};
    tree.Insert(item.box, &item);

    item.box = UnitBoxAt(0.2f);
    tree.Update(&item, item.box, Hx::Vec3(4, 0, 0));
    // This has to be a copy: the node's box may be overwritten by the next update, and a reference
    // would then compare the box with itself.
    const Hx::AABB fat = tree.GetNodes()[0].box;
    // A margin of 0.1 goes on all sides, and a quarter of the velocity is added on the side of
    // travel: 4 * 0.25 = 1, so the maximum x is 1.2 + 0.1 + 1 = 2.3.
    EXPECT_TRUE(SameBox(fat, Box(0.1f, -0.1f, -0.1f, 1.2f + 1.1f, 1.1f, 1.1f)));

    // The box now spans x from 0.25 to 1.25, still inside the stored 0.1 to 2.3, so the update
    // must leave the node as it is.
    item.box = UnitBoxAt(0.25f);
    tree.Update(&item, item.box, Hx::Vec3(4, 0, 0));
    EXPECT_TRUE(SameBox(tree.GetNodes()[0].box, fat));

    // A negative velocity lowers the minimum instead.
    item.box = UnitBoxAt(-3.0f);
    tree.Update(&item, item.box, Hx::Vec3(0, 0, -2));
    // On z the minimum is 0 - 0.1 - 2 * 0.25 = -0.6, while the maximum gets just the margin, 1.1.
    EXPECT_TRUE(SameBox(tree.GetNodes()[0].box, Box(-3.1f, -0.1f, -0.6f, -1.9f, 1.1f, 1.1f)));
}

TEST(DynamicAABBTree, BadBoxesAreReportedAndCannotHideTheOtherLeaves)
{
    ItemTree tree;
    PairCollector collector;
    tree.SetPairCallback(&PairCollector::Collect, &collector);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TreeItem a{UnitBoxAt(10), 0, 1}, b{UnitBoxAt(10.5f), 0, 2}, bad{Box(nan, 0, 0, 1, 1, 1), 0, 3};
    tree.Insert(a.box, &a);
    testing::internal::CaptureStderr();
    // The bad leaf goes in between a and b so that it shares ancestors with good leaves. NaN
    // compares false with every number, so if it were merged into a parent's box, overlap tests
    // could reject the whole subtree and lose the pair of a and b. Only the minimum is bad here,
    // hence one message and not the other.
    tree.Insert(bad.box, &bad);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("BAD BOX MIN"), std::string::npos);
    EXPECT_EQ(report.find("BAD BOX MAX"), std::string::npos);
    tree.Insert(b.box, &b);

    for (const auto& node : tree.GetNodes())
        EXPECT_TRUE(node.box.IsFinite());
    tree.QuerySelf();
    EXPECT_TRUE(collector.pairs.count({1, 2}));
}

TEST(DynamicAABBTree, RemovingTwiceIsReportedAndChangesNothing)
{
    ItemTree tree;
    TreeItem a{UnitBoxAt(0)}, b{UnitBoxAt(3)}, c{UnitBoxAt(6)};
    for (TreeItem* item : {&a, &b, &c})
        tree.Insert(item->box, item);
    tree.Remove(&b);
    testing::internal::CaptureStderr();
    tree.Remove(&b);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("DOUBLE DELETION!!!"), std::string::npos);
    EXPECT_EQ(CheckTree(tree, {&a, &c}), "");

    // Nor may an item of another tree unlink a stranger.
    TreeItem stranger{UnitBoxAt(1)};
    // The borrowed index names a live node, so a range or free-list check cannot catch this.
    // Removal has to compare the node's collider with the item it was given.
    stranger.proxy = a.proxy;
    testing::internal::CaptureStderr();
    tree.Remove(&stranger);
    // The text is not examined, but the capture must still be ended: gtest allows one stderr
    // capture at a time, and output would otherwise stay swallowed.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CheckTree(tree, {&a, &c}), "");
}

TEST(DynamicAABBTree, RebuildSplitsFourBoxesTwoAndTwoAlongX)
{
    ItemTree tree;
    // The two clusters, at 0 and 1 and at 10 and 11, are inserted alternately, so the clean split
    // has to come from the rebuild and not from the insertion order.
    TreeItem items[4] = {{UnitBoxAt(10)}, {UnitBoxAt(0)}, {UnitBoxAt(11)}, {UnitBoxAt(1)}};
    for (TreeItem& item : items)
        tree.Insert(item.box, &item);
    tree.Rebuild();
    EXPECT_EQ(CheckTree(tree, {&items[0], &items[1], &items[2], &items[3]}), "");
    EXPECT_TRUE(tree.GetFreeList().empty());
    const auto& nodes = tree.GetNodes();
    // Four leaves need three inner nodes, 2 * 4 - 1 = 7. With the empty free list this shows that
    // a rebuild leaves no unused nodes behind.
    ASSERT_EQ(nodes.size(), 7u);
    const auto& left = nodes[nodes[0].child1];
    const auto& right = nodes[nodes[0].child2];
    EXPECT_TRUE(SameBox(left.box, Box(0, 0, 0, 2, 1, 1)));
    EXPECT_TRUE(SameBox(right.box, Box(10, 0, 0, 12, 1, 1)));
}

TEST(DynamicAABBTree, RebuildOfManyEqualBoxesStaysWhole)
{
    // Equal boxes split one off at a time: a tree as deep as it has leaves.
    constexpr int Count = 3000;
    // A deque keeps its elements in place when it grows at the end. A vector would move them and
    // leave both the tree and `pointers` with dangling addresses.
    std::deque<TreeItem> items;
    std::vector<TreeItem*> pointers;
    ItemTree tree;
    for (int i = 0; i < Count; ++i)
    {
        items.push_back(TreeItem{UnitBoxAt(0), 0, i});
        pointers.push_back(&items.back());
        tree.Insert(items.back().box, &items.back());
    }
    tree.Rebuild();
    EXPECT_EQ(CheckTree(tree, pointers), "");
    long pairs = 0;
    // Counting calls instead of collecting a set means a pair reported twice would also fail the
    // test. All boxes coincide, so 3000 * 2999 / 2 = 4498500 calls are expected.
    tree.SetPairCallback([](void* context, TreeItem*, TreeItem*) { ++*static_cast<long*>(context); }, &pairs);
    tree.QuerySelf();
    EXPECT_EQ(pairs, static_cast<long>(Count) * (Count - 1) / 2);
}

float SegmentEntry(const Hx::Vec3& origin, const Hx::Vec3& delta, const Hx::AABB& box)
{
    // Entry parameters lie between 0 and 1, so 2 can stand for a miss without being confused with
    // a hit at the very end of the segment.
    float t = 2.0f;
    return Hx::RaySegmentBox(origin, delta, box, t) ? t : 2.0f;
}

TEST(RaySegmentBox, InsideParallelAndEndCases)
{
    const Hx::AABB box = Box(-1, -1, -1, 1, 1, 1);
    EXPECT_EQ(SegmentEntry(Hx::Vec3(0.5f, 0, 0), Hx::Vec3(5, 0, 0), box), 0.0f);
    EXPECT_EQ(SegmentEntry(Hx::Vec3(-5, 2, 0), Hx::Vec3(10, 0, 0), box), 2.0f);
    // The near face is at x = -1, four units from the origin, so a delta of 10 enters at 4 / 10 =
    // 0.4. With a delta of 4 the segment ends on the face and still hits at 1, while 3.9 stops
    // short.
    EXPECT_FLOAT_EQ(SegmentEntry(Hx::Vec3(-5, 0, 0), Hx::Vec3(10, 0, 0), box), 0.4f);
    EXPECT_FLOAT_EQ(SegmentEntry(Hx::Vec3(-5, 0, 0), Hx::Vec3(4, 0, 0), box), 1.0f);
    EXPECT_EQ(SegmentEntry(Hx::Vec3(-5, 0, 0), Hx::Vec3(3.9f, 0, 0), box), 2.0f);
    // Along a face: touching counts.
    EXPECT_FLOAT_EQ(SegmentEntry(Hx::Vec3(-5, 1, 0), Hx::Vec3(10, 0, 0), box), 0.4f);
    EXPECT_FLOAT_EQ(SegmentEntry(Hx::Vec3(-5, 0, -1), Hx::Vec3(10, 0, 0), box), 0.4f);
    // Moving less than 0.0001 across a slab is moving along it: the origin alone decides.
    EXPECT_EQ(SegmentEntry(Hx::Vec3(-5, 1.00001f, 0), Hx::Vec3(10, -0.00009f, 0), box), 2.0f);
    // Here y moves enough to count: it comes down to the face at 0.00001 / 0.0002 = 0.05, before x
    // enters at 0.4, so x decides. In the case above, the same sum would give a touch at about
    // 0.11, yet the motion is too small to be considered.
    EXPECT_FLOAT_EQ(SegmentEntry(Hx::Vec3(-5, 1.00001f, 0), Hx::Vec3(10, -0.0002f, 0), box), 0.4f);
}

// The ray callback of the tests: the item's own box.
bool BoxRay(float& t, Hx::Vec3& normal, TreeItem* item, const Hx::Vec3& origin, const Hx::Vec3& delta,
            const ItemTree::RayFilter& filter)
{
    if (item == filter.ignore)
        return false;
    // A fixed placeholder, as no test here looks at the normal.
    normal = Hx::Vec3(0, 0, 1);
    return Hx::RaySegmentBox(origin, delta, item->box, t);
}

TEST(DynamicAABBTree, RayQueryFindsTheNearestAndNothingAtTheVeryEnd)
{
    ItemTree tree;
    tree.SetRayCallback(&BoxRay);
    TreeItem near{UnitBoxAt(2), 0, 1}, far{UnitBoxAt(6), 0, 2};
    tree.Insert(near.box, &near);
    tree.Insert(far.box, &far);
    float t = -1;
    Hx::Vec3 normal;
    TreeItem* hit = nullptr;
    ASSERT_TRUE(tree.RayQuery(t, normal, hit, Hx::Vec3(0, 0.5f, 0.5f), Hx::Vec3(10, 0, 0), {}));
    EXPECT_EQ(hit, &near);
    EXPECT_FLOAT_EQ(t, 0.2f);
    EXPECT_TRUE(tree.RayQuery(t, normal, hit, Hx::Vec3(0, 0.5f, 0.5f), Hx::Vec3(10, 0, 0), {&near, 0xFFFF}));
    EXPECT_EQ(hit, &far);
    // The segment ends exactly on the near box's face. `RaySegmentBox` accepts that as t = 1, but
    // the tree query accepts only hits strictly before the end.
    EXPECT_FALSE(tree.RayQuery(t, normal, hit, Hx::Vec3(0, 0.5f, 0.5f), Hx::Vec3(2, 0, 0), {}));
    EXPECT_TRUE(tree.RayQuery(t, normal, hit, Hx::Vec3(2.5f, 0.5f, 0.5f), Hx::Vec3(1, 0, 0), {}));
    EXPECT_EQ(t, 0.0f);
}

// Random boxes in a 100-unit cube, of sizes 0.5 to 6.
struct RandomScene
{
    // The fixed seed makes a failure repeatable with the same build. Another toolchain may produce
    // a different scene, since the distributions are defined by the library and the order of
    // evaluating the constructor arguments below is left to the compiler.
    std::mt19937 random{20261212};
    std::deque<TreeItem> items;

    Hx::AABB RandomBox()
    {
        std::uniform_real_distribution<float> place(0.0f, 100.0f), size(0.5f, 6.0f);
        const Hx::Vec3 min(place(random), place(random), place(random));
        return Hx::AABB{min, min + Hx::Vec3(size(random), size(random), size(random))};
    }
};

// Pairs are stored with the smaller id first, so the sets compare equal whichever side was
// reported first. With `self` set, both lists must be the same one: j then starts after i, which
// skips an item against itself and the mirrored pair.
PairSet BruteForce(const std::vector<TreeItem*>& a, const std::vector<TreeItem*>& b, bool self)
{
    PairSet pairs;
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = self ? i + 1 : 0; j < b.size(); ++j)
            if (a[i]->box.Overlaps(b[j]->box))
                pairs.insert(std::minmax(a[i]->id, b[j]->id));
    return pairs;
}

TEST(DynamicAABBTree, RandomChurnKeepsTheTreeWholeAndPairsMatchBruteForce)
{
    RandomScene scene;
    ItemTree tree;
    std::vector<TreeItem*> live;
    int nextId = 0;
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_real_distribution<float> step(-1.5f, 1.5f);
    for (int round = 0; round < 3000; ++round)
    {
        // A leaf keeps its node unless it enters or leaves the root.
        std::vector<uint32_t> before;
        for (const TreeItem* item : live)
            before.push_back(item->proxy);
        // Copied before the action, because an erase shifts the later entries of `live`. The copy
        // keeps index i in step with `before[i]`, and a removed item can still be read through it
        // because `scene.items` does not shrink.
        const std::vector<TreeItem*> stayed = live;
        const TreeItem* removed = nullptr;
        // Below 20 items the round always inserts. After that four outcomes in ten insert, two
        // remove and four move, so the tree grows by about one item in five rounds while nodes are
        // freed and reused.
        const int what = live.size() < 20 ? 0 : action(scene.random);
        if (what <= 3)
        {
            scene.items.push_back(TreeItem{scene.RandomBox(), 0, nextId++});
            live.push_back(&scene.items.back());
            tree.Insert(live.back()->box, live.back());
        }
        else if (what <= 5)
        {
            const size_t at = scene.random() % live.size();
            removed = live[at];
            tree.Remove(live[at]);
            live.erase(live.begin() + static_cast<long>(at));
        }
        else
        {
            TreeItem* item = live[scene.random() % live.size()];
            const Hx::Vec3 move(step(scene.random), step(scene.random), step(scene.random));
            item->box = Hx::AABB{item->box.min + move, item->box.max + move};
            // The velocity is twenty times the step, up to 30 per axis, which stretches the stored
            // box well ahead of the item. Later small moves can then stay inside it, so both the
            // early return and the relinking path get exercised.
            tree.Update(item, item->box, move * 20.0f);
        }
        for (size_t i = 0; i < stayed.size(); ++i)
        {
            const bool kept = stayed[i]->proxy == before[i];
            // Removals start at 20 items, so in this run the exemption serves the second
            // insertion, when the first leaf moves out of node 0.
            const bool viaRoot = before[i] == 0 || stayed[i]->proxy == 0;
            ASSERT_TRUE(stayed[i] == removed || kept || viaRoot)
                << "round " << round << ": leaf moved from node " << before[i] << " to " << stayed[i]->proxy;
        }
        if (round % 100 == 0)
        {
            ASSERT_EQ(CheckTree(tree, live), "") << "round " << round;
        }
    }
    ASSERT_EQ(CheckTree(tree, live), "");

    // Leaves met directly pair on their fattened boxes: every true overlap, and nothing
    // beyond the fattened boxes.
    PairCollector collector;
    tree.SetPairCallback(&PairCollector::Collect, &collector);
    tree.QuerySelf();
    EXPECT_EQ(collector.duplicates, 0);
    // Item boxes do not change from here on, so the same set also serves as the expected result
    // after the rebuild.
    const PairSet exact = BruteForce(live, live, true);
    for (const auto& pair : exact)
        EXPECT_TRUE(collector.pairs.count(pair)) << pair.first << " " << pair.second;
    std::vector<TreeItem> fattened;
    for (TreeItem* item : live)
        fattened.push_back(TreeItem{tree.GetNodes()[item->proxy].box, 0, item->id});
    // Pointers are taken in a second pass, once `fattened` has stopped growing, because a
    // `push_back` may move its elements. The ids are kept so that these pairs compare with the
    // collected ones.
    std::vector<TreeItem*> fatPointers;
    for (TreeItem& item : fattened)
        fatPointers.push_back(&item);
    const PairSet loose = BruteForce(fatPointers, fatPointers, true);
    for (const auto& pair : collector.pairs)
        EXPECT_TRUE(loose.count(pair));

    // Rebuilt, leaf boxes are the items' own: exactly the brute-force pairs.
    tree.Rebuild();
    ASSERT_EQ(CheckTree(tree, live), "");
    PairCollector rebuilt;
    tree.SetPairCallback(&PairCollector::Collect, &rebuilt);
    tree.QuerySelf();
    EXPECT_EQ(rebuilt.pairs, exact);
    EXPECT_EQ(rebuilt.duplicates, 0);
}

TEST(DynamicAABBTree, TreeAgainstTreeMatchesBruteForce)
{
    RandomScene scene;
    ItemTree moving, resting;
    std::vector<TreeItem*> a, b;
    for (int i = 0; i < 400; ++i)
    {
        scene.items.push_back(TreeItem{scene.RandomBox(), 0, i});
        (i % 2 ? a : b).push_back(&scene.items.back());
        (i % 2 ? moving : resting).Insert(scene.items.back().box, &scene.items.back());
    }
    PairCollector collector;
    // Only the tree that runs the query gets a callback; `resting` is passed as an argument and
    // needs none.
    moving.SetPairCallback(&PairCollector::Collect, &collector);
    moving.QueryTree(resting);
    EXPECT_EQ(collector.pairs, BruteForce(a, b, false));
    EXPECT_EQ(collector.duplicates, 0);

    ItemTree empty;
    PairCollector none;
    empty.SetPairCallback(&PairCollector::Collect, &none);
    empty.QueryTree(resting);
    moving.SetPairCallback(&PairCollector::Collect, &none);
    moving.QueryTree(empty);
    EXPECT_TRUE(none.pairs.empty());
}

// The pair order of the recursion as documented, written recursively over the node arrays:
// the order in which pairs are reported is the order of the contacts, so it must not change.
struct RecursiveOrder
{
    // These point into the trees' node storage, so they must be taken again after anything that
    // may reallocate it, such as an insertion or a rebuild. For `Self` both must point to the same
    // array.
    const ItemTree::TreeNode* a;
    const ItemTree::TreeNode* b;
    std::vector<std::pair<int, int>> pairs;

    static Hx::AABB Own(const TreeItem* item) { return item->box; }

    void Leaf(const ItemTree::TreeNode* tree, TreeItem* item, uint32_t node)
    {
        const ItemTree::TreeNode& n = tree[node];
        if (n.IsLeaf())
        {
            // A leaf reached by descending is tested on the items' own boxes, which can be tighter
            // than the fattened box in the node.
            if (Own(item).Overlaps(Own(n.collider)))
                pairs.push_back({item->id, n.collider->id});
            return;
        }
        if (!n.box.Overlaps(Own(item)))
            return;
        Leaf(tree, item, n.child1);
        Leaf(tree, item, n.child2);
    }

    void Nodes(uint32_t ia, uint32_t ib)
    {
        const ItemTree::TreeNode& na = a[ia];
        const ItemTree::TreeNode& nb = b[ib];
        if (!na.box.Overlaps(nb.box))
            return;
        // No further test here: the node boxes have already overlapped, and for two leaves met
        // directly that is enough.
        if (na.IsLeaf() && nb.IsLeaf())
            pairs.push_back({na.collider->id, nb.collider->id});
        else if (na.IsLeaf())
        {
            Leaf(b, na.collider, nb.child1);
            Leaf(b, na.collider, nb.child2);
        }
        else if (nb.IsLeaf())
        {
            // The fixed leaf is reported first, so in this branch the pair reads b's item and then
            // a's. The sequence comparison is sensitive to that swap, which a set of sorted pairs
            // would hide.
            Leaf(a, nb.collider, na.child1);
            Leaf(a, nb.collider, na.child2);
        }
        else
        {
            Nodes(na.child1, nb.child1);
            Nodes(na.child1, nb.child2);
            Nodes(na.child2, nb.child1);
            Nodes(na.child2, nb.child2);
        }
    }

    void Self(uint32_t node)
    {
        if (a[node].IsLeaf())
            return;
        // Pairs across the two children come first, then those within the first child, then those
        // within the second.
        Nodes(a[node].child1, a[node].child2);
        Self(a[node].child1);
        Self(a[node].child2);
    }
};

struct PairSequence
{
    std::vector<std::pair<int, int>> pairs;
    static void Add(void* context, TreeItem* a, TreeItem* b)
    {
        static_cast<PairSequence*>(context)->pairs.push_back({a->id, b->id});
    }
};

TEST(DynamicAABBTree, PairsComeInTheRecursionsOrderAndTouchingBoxesPair)
{
    // A lattice of unit boxes that touch their neighbours on faces, edges and corners, among
    // random boxes; a second lattice shifted by half a unit for the tree-against-tree query.
    RandomScene scene;
    ItemTree first, second;
    std::vector<TreeItem*> inFirst;
    int id = 0;
    // k runs through a 4 by 4 by 4 lattice. Ids are handed out in turn, even ones to `first` and
    // odd ones to `second`, so the lattice takes 0 to 127 and the random boxes start at 128.
    for (int k = 0; k < 64; ++k)
        for (const float shift : {0.0f, 0.5f})
        {
            const Hx::Vec3 at(static_cast<float>(k % 4) + shift, static_cast<float>(k / 4 % 4),
                              static_cast<float>(k / 16));
            scene.items.push_back(TreeItem{Hx::AABB{at, at + Hx::Vec3(1.0f)}, 0, id++});
            (shift == 0.0f ? first : second).Insert(scene.items.back().box, &scene.items.back());
            if (shift == 0.0f)
                inFirst.push_back(&scene.items.back());
        }
    for (int i = 0; i < 200; ++i)
    {
        scene.items.push_back(TreeItem{scene.RandomBox(), 0, id++});
        (i % 2 ? first : second).Insert(scene.items.back().box, &scene.items.back());
        if (i % 2)
            inFirst.push_back(&scene.items.back());
    }

    // The inserted shape has to be checked first, since a rebuild cannot be undone, and the set
    // comparison after the loop relies on the trees being left rebuilt.
    for (const bool rebuilt : {false, true})
    {
        if (rebuilt)
        {
            first.Rebuild();
            second.Rebuild();
        }
        PairSequence self;
        // The context is a local of this pass, so the callback has to be set again before the next
        // query; the old pointer is dead once the pass ends.
        first.SetPairCallback(&PairSequence::Add, &self);
        first.QuerySelf();
        RecursiveOrder expected{first.GetNodes().data(), first.GetNodes().data(), {}};
        expected.Self(0);
        EXPECT_EQ(self.pairs, expected.pairs) << (rebuilt ? "rebuilt" : "inserted");

        PairSequence across;
        first.SetPairCallback(&PairSequence::Add, &across);
        first.QueryTree(second);
        RecursiveOrder expectedAcross{first.GetNodes().data(), second.GetNodes().data(), {}};
        expectedAcross.Nodes(0, 0);
        EXPECT_EQ(across.pairs, expectedAcross.pairs) << (rebuilt ? "rebuilt" : "inserted");
    }

    // Rebuilt, the leaf boxes are the items' own: every touching pair of the lattice is there
    // (each unit box meets the up to 26 around it).
    PairCollector collector;
    first.SetPairCallback(&PairCollector::Collect, &collector);
    first.QuerySelf();
    EXPECT_EQ(collector.pairs, BruteForce(inFirst, inFirst, true));
    int latticePairs = 0;
    for (const auto& [x, y] : collector.pairs)
        latticePairs += x < 128 && y < 128;
    // 144 face pairs, 216 edge pairs and 108 corner pairs make 468. For faces, each of 3 axes has
    // 3 * 4 * 4 neighbouring pairs; edges have 2 diagonals in each of 3 planes, corners 4
    // diagonals through 3 * 3 * 3 cells.
    EXPECT_EQ(latticePairs, 3 * 4 * 4 * 3 + 3 * 4 * 3 * 3 * 2 + 3 * 3 * 3 * 4); // faces, edges, corners
}

TEST(DynamicAABBTree, RayQueryMatchesBruteForce)
{
    RandomScene scene;
    ItemTree tree;
    tree.SetRayCallback(&BoxRay);
    std::vector<TreeItem*> all;
    for (int i = 0; i < 500; ++i)
    {
        scene.items.push_back(TreeItem{scene.RandomBox(), 0, i});
        all.push_back(&scene.items.back());
        tree.Insert(all.back()->box, all.back());
    }
    std::uniform_real_distribution<float> place(-10.0f, 110.0f);
    for (int ray = 0; ray < 2000; ++ray)
    {
        const Hx::Vec3 origin(place(scene.random), place(scene.random), place(scene.random));
        const Hx::Vec3 delta =
            Hx::Vec3(place(scene.random), place(scene.random), place(scene.random)) - origin;
        // Starting at 1 with a strict comparison drops hits at the very end, the same rule as the
        // tree query's.
        float best = 1.0f;
        for (TreeItem* item : all)
        {
            float t;
            if (Hx::RaySegmentBox(origin, delta, item->box, t) && t < best)
                best = t;
        }
        float t = -1.0f;
        Hx::Vec3 normal;
        TreeItem* hit = nullptr;
        const bool found = tree.RayQuery(t, normal, hit, origin, delta, {});
        ASSERT_EQ(found, best < 1.0f) << ray;
        if (found)
        {
            // Exact equality holds because the callback runs the same function on the same inputs.
            // The item hit is not compared, as several boxes can tie, for example at 0 when all of
            // them contain the origin.
            EXPECT_EQ(t, best);
        }
    }
}

// Items that carry a material, paired only when the layer masks agree.
struct MaterialItem : TreeItem
{
    Vo::CollisionMaterial* material = nullptr;
};

void AcceptByLayers(void* context, TreeItem* a, TreeItem* b)
{
    // The downcast is valid only in a tree filled with `MaterialItem` objects, and each material
    // must be set before the query because it is dereferenced here.
    if (Vo::CollisionMaterial::Pairs(*static_cast<MaterialItem*>(a)->material,
                                     *static_cast<MaterialItem*>(b)->material))
        PairCollector::Collect(context, a, b);
}

TEST(DynamicAABBTree, LayerMasksDecidePairing)
{
    Vo::CollisionMaterialTable materials;
    materials.LoadCollisionMaterials();
    const char* names[] = {"Default", "Debris", "Debris", "Ghost", "Road"};
    // Sized once and not grown afterwards, so the addresses given to the tree stay valid.
    std::vector<MaterialItem> items(5);
    ItemTree tree;
    for (int i = 0; i < 5; ++i)
    {
        // Starts 0.1 apart make all five unit boxes overlap, giving ten candidate pairs. The masks
        // alone reduce them to five: the four with the ghost and the one between the two debris
        // items drop out.
        items[i].box = UnitBoxAt(0.1f * static_cast<float>(i));
        items[i].id = i;
        items[i].material = materials.FindCollisionMaterial(names[i]);
        tree.Insert(items[i].box, &items[i]);
    }
    PairCollector collector;
    tree.SetPairCallback(&AcceptByLayers, &collector);
    tree.QuerySelf();
    // Debris seeks the world but not itself; the ghost meets nothing.
    EXPECT_EQ(collector.pairs, (PairSet{{0, 1}, {0, 2}, {0, 4}, {1, 4}, {2, 4}}));
}

} // namespace
