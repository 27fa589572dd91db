// The static cull tree beside Bullet's btDbvt on the same boxes in the same run: building the
// tree over N boxes (ours: one sort per axis and surface-area splits; Bullet: inserting every
// leaf, then its top-down rebuild), and one frustum query of a camera looking into a corner
// of the level, for N of 10,000 and 100,000. Both queries do the whole of the same work, from
// the camera's matrix to every box's in-view flag: the six planes taken from the matrix, the
// flags reset, and each flag that the tree decides written through a pointer the tree was
// given when it was built. Ours sets every flag, then clears those of boxes outside (as the
// game does), from its list of the flags of records whose objects stood at its last check;
// Bullet's collideKDOP clears every flag, then sets those of the leaves it keeps, each leaf's
// data being its box's flag.
#include "PeerRatioReporter.h"

#include "graphics/PerspectiveFovRH.h"
#include "graphics/culling/StaticCullTree.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Crates of 1 to 10 units on a square level, one per 100 square units, and a camera standing
// outside one corner looking in, seeing about a twentieth of the level.
struct Level
{
    explicit Level(int count)
    {
        const float half = 5.0f * std::sqrt(static_cast<float>(count));
        std::mt19937 random(static_cast<unsigned>(count));
        std::uniform_real_distribution<float> across(-half, half);
        std::uniform_real_distribution<float> size(0.5f, 5.0f);
        handle = Owner()->GetHandle();
        flags.assign(static_cast<size_t>(count), 1);
        for (int i = 0; i < count; ++i)
        {
            Vo::CullRecord record;
            const float centre[3] = {across(random), across(random), size(random)};
            for (int axis = 0; axis < 3; ++axis)
            {
                const float extent = size(random);
                record.min[axis] = centre[axis] - extent;
                record.max[axis] = centre[axis] + extent;
            }
            record.object = handle;
            record.inView = reinterpret_cast<bool*>(&flags[static_cast<size_t>(i)]);
            records.push_back(record);
        }
        const Hx::Vec3 eye(-half * 1.05f, -half * 1.05f, 30.0f);
        const Hx::Vec3 forward = (Hx::Vec3(-half * 0.8f, -half * 0.8f, 0.0f) - eye).Normalize();
        const Hx::Vec3 right = forward.Cross(Hx::Vec3(0, 0, 1)).Normalize();
        const Hx::Vec3 up = right.Cross(forward);
        // The view looks down its -z axis.
        const Hx::Mtx44 view(right.x, right.y, right.z, -right.Dot(eye), up.x, up.y, up.z, -up.Dot(eye),
                             -forward.x, -forward.y, -forward.z, forward.Dot(eye), 0, 0, 0, 1);
        clip = Vo::PerspectiveFovRH(1.0f, 4.0f / 3.0f, 0.1f, half * 0.6f) * view;
    }

    // The one object every record belongs to, so that the query writes the flags.
    static Hx::GameObject* Owner()
    {
        static Hx::Factory_ factory;
        static Hx::GameObject* owner = []
        {
            factory.VInitialize();
            return factory.CreateGameObject();
        }();
        return owner;
    }

    Hx::GameObjectHandle handle;
    std::vector<uint8_t> flags;
    std::vector<Vo::CullRecord> records;
    Hx::Mtx44 clip;
};

btDbvtVolume Volume(const Vo::CullRecord& record)
{
    return btDbvtVolume::FromMM(btVector3(record.min[0], record.min[1], record.min[2]),
                                btVector3(record.max[0], record.max[1], record.max[2]));
}

std::unique_ptr<btDbvt> BulletTree(Level& level)
{
    auto tree = std::make_unique<btDbvt>();
    for (const Vo::CullRecord& record : level.records)
        tree->insert(Volume(record), record.inView);
    tree->optimizeTopDown();
    return tree;
}

void Hexmoor_Build(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    Vo::StaticCullTree tree;
    for (auto _ : state)
    {
        tree.records = level.records;
        tree.Build();
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["leaves"] = tree.leafCount;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_Build(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    int leaves = 0;
    for (auto _ : state)
    {
        std::unique_ptr<btDbvt> tree = BulletTree(level);
        leaves = tree->m_leaves;
        benchmark::DoNotOptimize(tree->m_root);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["leaves"] = leaves;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Hexmoor_Query(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    Vo::StaticCullTree tree;
    tree.records = level.records;
    tree.Build();
    for (auto _ : state)
    {
        std::fill(level.flags.begin(), level.flags.end(), 1);
        tree.SetFrustum(level.clip);
        tree.Query();
        benchmark::DoNotOptimize(level.flags.data());
    }
    state.counters["kept"] = static_cast<double>(std::count(level.flags.begin(), level.flags.end(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Sets the flag of each kept box.
struct KeepInView : btDbvt::ICollide
{
    void Process(const btDbvtNode* leaf) override { *static_cast<bool*>(leaf->data) = true; }
};

// The six planes of the clip matrix (the rows' sums and differences), pointing in, as
// collideKDOP keeps what lies on their positive side.
void InwardPlanes(const Hx::Mtx44& m, btVector3 (&normals)[6], btScalar (&offsets)[6])
{
    const float* r3 = &m.m[12];
    for (int row = 0; row < 3; ++row)
    {
        const float* r = &m.m[4 * row];
        normals[2 * row] = btVector3(r3[0] - r[0], r3[1] - r[1], r3[2] - r[2]);
        offsets[2 * row] = r3[3] - r[3];
        normals[2 * row + 1] = btVector3(r3[0] + r[0], r3[1] + r[1], r3[2] + r[2]);
        offsets[2 * row + 1] = r3[3] + r[3];
    }
}

void Bullet_Query(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    std::unique_ptr<btDbvt> tree = BulletTree(level);
    KeepInView keep;
    for (auto _ : state)
    {
        std::fill(level.flags.begin(), level.flags.end(), 0);
        btVector3 normals[6];
        btScalar offsets[6];
        InwardPlanes(level.clip, normals, offsets);
        tree->collideKDOP(tree->m_root, normals, offsets, 6, keep);
        benchmark::DoNotOptimize(level.flags.data());
    }
    state.counters["kept"] = static_cast<double>(std::count(level.flags.begin(), level.flags.end(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Hexmoor_Build)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_Build)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Query)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_Query)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
