// Our dynamic AABB tree beside Bullet's btDbvt on the same boxes in the same run: inserting
// N boxes into an emptied tree, moving every box one step and refitting, and finding every
// overlapping pair within the tree, for N of 1,000, 10,000 and 100,000. After the usual
// table it prints our median time over Bullet's per operation.
#include "PeerRatioReporter.h"

#include "physics/DynamicAABBTree.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <string>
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

// Each operation and size runs on both sides back to back, so that a busy machine's load
// drifts as little as possible between a pair.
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
            for (auto* bench : {benchmark::RegisterBenchmark(("Hexmoor" + suffix).c_str(), operation.ours),
                                benchmark::RegisterBenchmark(("Bullet" + suffix).c_str(), operation.bullet)})
            {
                bench->Arg(count)->Unit(benchmark::kMicrosecond);
                if (operation.ours == Hexmoor_MoveRefit)
                    bench->Iterations(passes);
            }
        }
}

} // namespace

// Five runs of each benchmark and the ratios from their medians, unless the command line
// asks otherwise (a later flag wins): at 100,000 boxes a run follows what the other cores do
// to the shared cache, and single runs of the same code differ by a fifth and more.
int main(int argc, char** argv)
{
    RegisterPairs();
    char repetitions[] = "--benchmark_repetitions=5";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> arguments{argv[0], repetitions, aggregatesOnly};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return RunWithPeerRatios(count, arguments.data());
}
