// Our dynamic AABB tree beside Bullet's btDbvt on the same boxes in the same run: inserting
// N boxes into an emptied tree, moving every box one step and refitting, and finding every
// overlapping pair within the tree, for N of 1,000, 10,000 and 100,000. Before timing, both
// trees must find the same pairs; after the usual table it prints our median time over
// Bullet's per operation.
#include "PeerRatioReporter.h"

#include "physics/DynamicAABBTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct BenchItem
{
    Hx::AABB box;
    uint32_t proxy = 0;
    btDbvtNode* leaf = nullptr;

    const Hx::Vec3& GetBoundsMin() const { return box.min; }
    const Hx::Vec3& GetBoundsMax() const { return box.max; }
    uint32_t GetProxyIndex() const { return proxy; }
    void SetProxyIndex(uint32_t index) { proxy = index; }
};

using Tree = Hx::DynamicAABBTree<BenchItem>;

// Boxes of 0.5 to 2 units at a density of about one per 20 cubic units, so that each box
// meets a few others; each has a speed of up to 10 units per second.
struct Scene
{
    std::vector<BenchItem> items;
    std::vector<Hx::Vec3> start;
    std::vector<Hx::Vec3> velocity;

    explicit Scene(int count)
    {
        std::mt19937 random(static_cast<unsigned>(count));
        const float side = std::cbrt(20.0f * static_cast<float>(count));
        std::uniform_real_distribution<float> place(0.0f, side), size(0.5f, 2.0f), speed(-10.0f, 10.0f);
        for (int i = 0; i < count; ++i)
        {
            const Hx::Vec3 min(place(random), place(random), place(random));
            items.push_back(
                BenchItem{Hx::AABB{min, min + Hx::Vec3(size(random), size(random), size(random))}});
            start.push_back(min);
            velocity.push_back(Hx::Vec3(speed(random), speed(random), speed(random)));
        }
    }

    // Passes of 0.005 s in one back-and-forth cycle of the motion.
    static constexpr int CyclePasses = 400;

    // Pass k of the back-and-forth motion: every box at its k-th place.
    void MoveTo(int pass)
    {
        const int phase = pass % CyclePasses;
        const int half = CyclePasses / 2;
        const float t = static_cast<float>(phase < half ? phase : CyclePasses - phase) * 0.005f;
        for (size_t i = 0; i < items.size(); ++i)
        {
            const Hx::Vec3 extent = items[i].box.max - items[i].box.min;
            items[i].box.min = start[i] + velocity[i] * t;
            items[i].box.max = items[i].box.min + extent;
        }
    }
    Hx::Vec3 VelocityAt(int pass, size_t i) const
    {
        return pass % CyclePasses < CyclePasses / 2 ? velocity[i] : -velocity[i];
    }
};

btDbvtVolume Volume(const Hx::AABB& box)
{
    return btDbvtVolume::FromMM(btVector3(box.min.x, box.min.y, box.min.z),
                                btVector3(box.max.x, box.max.y, box.max.z));
}

// Each side fills one tree again and again, emptied between runs by its own clear (outside
// the timing), as the physics system empties its static tree and fills it anew per level. A
// new tree per run measured the C library rather than the tree at 1,000 boxes: the freed node
// array of the last run lay just above glibc's trim threshold, went back to the kernel and
// was faulted in again by the next run, while btDbvt's small nodes stayed in malloc's caches.
// For the same reason each side fills and empties its tree once before the timing: the first
// fill of 100,000 boxes grows our node array through fresh pages, whose faults cost more or
// less as the virtual machine's host pleases: timed, they swung the row between 70 and 160 ms
// a fill, against 45 to 65 ms without them.
void Hexmoor_Insert(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    Tree tree;
    for (BenchItem& item : scene.items)
        tree.Insert(item.box, &item);
    tree.Clear();
    for (auto _ : state)
    {
        for (BenchItem& item : scene.items)
            tree.Insert(item.box, &item);
        benchmark::DoNotOptimize(tree.GetCount());
        state.PauseTiming();
        tree.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_Insert(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    btDbvt tree;
    for (BenchItem& item : scene.items)
        item.leaf = tree.insert(Volume(item.box), &item);
    tree.clear();
    for (auto _ : state)
    {
        for (BenchItem& item : scene.items)
            item.leaf = tree.insert(Volume(item.box), &item);
        benchmark::DoNotOptimize(tree.m_leaves);
        state.PauseTiming();
        tree.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One pass of moving bodies: every box moves, and its leaf is refreshed when it leaves its
// fattened box (0.1 margin and a quarter second of travel for both trees). How many leaves
// move differs from pass to pass along the cycle, so both sides run the same passes: whole
// cycles, set in RegisterPairs, rather than as many passes as each side fits in its time.
void Hexmoor_MoveRefit(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    Tree tree;
    for (BenchItem& item : scene.items)
        tree.Insert(item.box, &item);
    int pass = 0;
    for (auto _ : state)
    {
        scene.MoveTo(++pass);
        for (size_t i = 0; i < scene.items.size(); ++i)
            tree.Update(&scene.items[i], scene.items[i].box, scene.VelocityAt(pass, i));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_MoveRefit(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    btDbvt tree;
    for (BenchItem& item : scene.items)
        item.leaf = tree.insert(Volume(item.box), &item);
    int pass = 0;
    for (auto _ : state)
    {
        scene.MoveTo(++pass);
        for (size_t i = 0; i < scene.items.size(); ++i)
        {
            btDbvtVolume volume = Volume(scene.items[i].box);
            const Hx::Vec3 v = scene.VelocityAt(pass, i) * 0.25f;
            tree.update(scene.items[i].leaf, volume, btVector3(v.x, v.y, v.z), 0.1f);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct PairCounter : btDbvt::ICollide
{
    long pairs = 0;
    void Process(const btDbvtNode*, const btDbvtNode*) override { ++pairs; }
};

using Pairs = std::vector<std::pair<const BenchItem*, const BenchItem*>>;

void AddPair(Pairs& pairs, const BenchItem* a, const BenchItem* b)
{
    pairs.push_back(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
}

struct PairLister : btDbvt::ICollide
{
    Pairs pairs;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override
    {
        AddPair(pairs, static_cast<const BenchItem*>(a->data), static_cast<const BenchItem*>(b->data));
    }
};

Pairs Sorted(Pairs pairs)
{
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

Pairs OurPairs(Tree& tree)
{
    Pairs pairs;
    tree.SetPairCallback([](void* context, BenchItem* a, BenchItem* b)
                         { AddPair(*static_cast<Pairs*>(context), a, b); },
                         &pairs);
    tree.QuerySelf();
    return Sorted(pairs);
}

Pairs BulletPairs(btDbvt& tree)
{
    PairLister lister;
    tree.collideTT(tree.m_root, tree.m_root, lister);
    return Sorted(lister.pairs);
}

// The pairs whose boxes overlap where the items are now.
Pairs Overlapping(const Pairs& pairs)
{
    Pairs overlapping;
    for (const auto& pair : pairs)
        if (pair.first->box.Overlaps(pair.second->box))
            overlapping.push_back(pair);
    return overlapping;
}

// Once boxes move, the trees pair differently beyond the boxes that overlap: Bullet pairs any
// two leaves whose fattened boxes overlap, ours tests a leaf against a subtree by its item's
// own box. Both must find every pair that overlaps, and ours nothing beyond Bullet's pairs.
struct MovedPairs : btDbvt::ICollide
{
    long overlapping = 0;
    long beyondBullet = 0;

    void Process(const btDbvtNode* a, const btDbvtNode* b) override
    {
        overlapping +=
            static_cast<const BenchItem*>(a->data)->box.Overlaps(static_cast<const BenchItem*>(b->data)->box);
    }
    static void Ours(void* context, BenchItem* a, BenchItem* b)
    {
        MovedPairs& self = *static_cast<MovedPairs*>(context);
        if (a->box.Overlaps(b->box))
            ++self.overlapping;
        else if (!Intersect(a->leaf->volume, b->leaf->volume))
            ++self.beyondBullet;
    }
};

// A faster tree that missed pairs would only read as faster: before timing, both sides fill a
// tree with each scene and must find the same pairs, then run the moving passes of one whole
// cycle, as MoveRefit does, and must find as many overlapping pairs after each pass and the
// same ones at its end.
bool CheckSamePairs()
{
    for (const int count : {1000, 10000, 100000})
    {
        Scene scene(count);
        Tree ours;
        btDbvt bullet;
        for (BenchItem& item : scene.items)
        {
            ours.Insert(item.box, &item);
            item.leaf = bullet.insert(Volume(item.box), &item);
        }
        const auto differ = [count](const std::string& what, size_t ourCount, size_t bulletCount)
        {
            std::printf("CHECK FAILED: %d boxes %s: we find %zu, Bullet %zu.\n", count, what.c_str(),
                        ourCount, bulletCount);
            std::fflush(stdout);
            return false;
        };
        const Pairs inserted = OurPairs(ours);
        if (inserted != BulletPairs(bullet))
            return differ("after insertion, pairs", inserted.size(), BulletPairs(bullet).size());
        for (int pass = 1; pass <= Scene::CyclePasses; ++pass)
        {
            scene.MoveTo(pass);
            for (size_t i = 0; i < scene.items.size(); ++i)
            {
                const Hx::Vec3 velocity = scene.VelocityAt(pass, i);
                ours.Update(&scene.items[i], scene.items[i].box, velocity);
                btDbvtVolume volume = Volume(scene.items[i].box);
                const Hx::Vec3 v = velocity * 0.25f;
                bullet.update(scene.items[i].leaf, volume, btVector3(v.x, v.y, v.z), 0.1f);
            }
            MovedPairs ourPairs, bulletPairs;
            ours.SetPairCallback(&MovedPairs::Ours, &ourPairs);
            ours.QuerySelf();
            bullet.collideTT(bullet.m_root, bullet.m_root, bulletPairs);
            const std::string after = "after moving pass " + std::to_string(pass);
            if (ourPairs.overlapping != bulletPairs.overlapping)
                return differ(after + ", overlapping pairs", static_cast<size_t>(ourPairs.overlapping),
                              static_cast<size_t>(bulletPairs.overlapping));
            if (ourPairs.beyondBullet != 0)
                return differ(after + ", pairs of leaves apart", static_cast<size_t>(ourPairs.beyondBullet),
                              0);
        }
        const Pairs ourEnd = Overlapping(OurPairs(ours));
        const Pairs bulletEnd = Overlapping(BulletPairs(bullet));
        if (ourEnd != bulletEnd)
            return differ("after a cycle of moving passes, overlapping pairs", ourEnd.size(),
                          bulletEnd.size());
        std::printf(
            "%d boxes: both trees find the same %zu pairs once filled, as many overlapping pairs after "
            "each moving pass, and the same %zu at the cycle's end.\n",
            count, inserted.size(), ourEnd.size());
    }
    std::fflush(stdout);
    return true;
}

void Hexmoor_PairQuery(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    Tree tree;
    for (BenchItem& item : scene.items)
        tree.Insert(item.box, &item);
    long pairs = 0;
    tree.SetPairCallback([](void* context, BenchItem*, BenchItem*) { ++*static_cast<long*>(context); },
                         &pairs);
    for (auto _ : state)
    {
        pairs = 0;
        tree.QuerySelf();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_PairQuery(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    btDbvt tree;
    for (BenchItem& item : scene.items)
        item.leaf = tree.insert(Volume(item.box), &item);
    PairCounter counter;
    for (auto _ : state)
    {
        counter.pairs = 0;
        tree.collideTT(tree.m_root, tree.m_root, counter);
        benchmark::DoNotOptimize(counter.pairs);
    }
    state.counters["pairs"] = static_cast<double>(counter.pairs);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each operation and size runs its repetitions on both sides in turn, ours and Bullet's
// alternating which goes first, so that a change of load between them falls on both sides
// alike rather than deciding a ratio; the ratio is taken from the medians of each side's runs.
constexpr int Repetitions = 5;

void RegisterPairs()
{
    const struct
    {
        const char* name;
        void (*ours)(benchmark::State&);
        void (*bullet)(benchmark::State&);
    } operations[] = {{"Insert", Hexmoor_Insert, Bullet_Insert},
                      {"MoveRefit", Hexmoor_MoveRefit, Bullet_MoveRefit},
                      {"PairQuery", Hexmoor_PairQuery, Bullet_PairQuery}};
    for (const auto& operation : operations)
        for (const int count : {1000, 10000, 100000})
        {
            const std::string suffix = std::string("_") + operation.name;
            // Whole cycles of moving passes: 40, 4 and 1 for the three sizes.
            const int64_t passes = Scene::CyclePasses * std::max(1, 40000 / count);
            for (int repetition = 0; repetition < Repetitions; ++repetition)
                for (const bool ours : {repetition % 2 == 0, repetition % 2 != 0})
                {
                    auto* bench =
                        benchmark::RegisterBenchmark((ours ? "Hexmoor" + suffix : "Bullet" + suffix).c_str(),
                                                     ours ? operation.ours : operation.bullet);
                    bench->Arg(count)->Unit(benchmark::kMicrosecond);
                    if (operation.ours == Hexmoor_MoveRefit)
                        bench->Iterations(passes);
                }
        }
}

} // namespace

// At 100,000 boxes a run follows what the other cores do to the shared cache, and single runs
// of the same code differ by a fifth and more: hence the repetitions and their medians.
int main(int argc, char** argv)
{
    if (!CheckSamePairs())
        return 1;
    RegisterPairs();
    return RunWithPeerRatios(argc, argv);
}
