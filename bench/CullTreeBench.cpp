// The static cull tree beside Bullet's btDbvt on the same boxes in the same run: building the
// tree over N boxes, and one frustum query of a camera looking into a corner of the level, for
// N of 10,000 and 100,000. A Build round times a tree's whole life on both sides: a fresh tree
// takes the level's boxes (ours copies the records in, Bullet inserts a leaf for each), is built
// (ours: one sort per axis and surface-area splits; Bullet: its top-down rebuild) and is freed.
// Both queries do the whole of the same work, from the camera's matrix to every box's in-view
// flag: the six planes taken from the matrix, the flags reset, and each flag that the tree
// decides written through a pointer the tree was given when it was built. Ours sets every flag,
// then clears those of boxes outside (as the game does), from its list of the flags of records
// whose objects stood at its last check; Bullet's collideKDOP clears every flag, then sets those
// of the leaves it keeps, each leaf's data being its box's flag. Before timing, both sides'
// flags are set beside each box's place against the frustum worked out in double precision,
// and the program fails, timing nothing, when ours drops a box in view or keeps one of a level
// behind the camera.
#include "PeerRatioReporter.h"

#include "graphics/PerspectiveFovRH.h"
#include "graphics/culling/StaticCullTree.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace
{

// A camera's clip matrix: the view from eye towards target, z up, looking down its -z axis.
Hx::Mtx44 Camera(const Hx::Vec3& eye, const Hx::Vec3& target, float farPlane)
{
    const Hx::Vec3 forward = (target - eye).Normalize();
    const Hx::Vec3 right = forward.Cross(Hx::Vec3(0, 0, 1)).Normalize();
    const Hx::Vec3 up = right.Cross(forward);
    const Hx::Mtx44 view(right.x, right.y, right.z, -right.Dot(eye), up.x, up.y, up.z, -up.Dot(eye),
                         -forward.x, -forward.y, -forward.z, forward.Dot(eye), 0, 0, 0, 1);
    return Vo::PerspectiveFovRH(1.0f, 4.0f / 3.0f, 0.1f, farPlane) * view;
}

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
        clip = Camera(Hx::Vec3(-half * 1.05f, -half * 1.05f, 30.0f),
                      Hx::Vec3(-half * 0.8f, -half * 0.8f, 0.0f), half * 0.6f);
        // High above the middle, looking up: every box is behind it.
        skyward = Camera(Hx::Vec3(0.0f, 0.0f, 100.0f), Hx::Vec3(1.0f, 0.0f, 200.0f), half);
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
    Hx::Mtx44 skyward;
};

btDbvtVolume Volume(const Vo::CullRecord& record)
{
    return btDbvtVolume::FromMM(btVector3(record.min[0], record.min[1], record.min[2]),
                                btVector3(record.max[0], record.max[1], record.max[2]));
}

// Each side's tree over the level's boxes, as timed and as checked.
void BuildOurs(Vo::StaticCullTree& tree, const Level& level)
{
    tree.records = level.records;
    tree.Build();
}

void BuildBullet(btDbvt& tree, const Level& level)
{
    for (const Vo::CullRecord& record : level.records)
        tree.insert(Volume(record), record.inView);
    tree.optimizeTopDown();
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

// One query on each side, as timed and as checked: every box's flag from a clip matrix. Out of
// line on both sides, so that callgrind can count one (--toggle-collect).
[[gnu::noinline]] void QueryOurs(Vo::StaticCullTree& tree, Level& level, const Hx::Mtx44& clip)
{
    std::fill(level.flags.begin(), level.flags.end(), 1);
    tree.SetFrustum(clip);
    tree.Query();
}

[[gnu::noinline]] void QueryBullet(btDbvt& tree, Level& level, const Hx::Mtx44& clip, KeepInView& keep)
{
    std::fill(level.flags.begin(), level.flags.end(), 0);
    btVector3 normals[6];
    btScalar offsets[6];
    InwardPlanes(clip, normals, offsets);
    tree.collideKDOP(tree.m_root, normals, offsets, 6, keep);
}

void Hexmoor_Build(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    unsigned leaves = 0;
    for (auto _ : state)
    {
        Vo::StaticCullTree tree;
        BuildOurs(tree, level);
        leaves = tree.leafCount;
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["leaves"] = leaves;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_Build(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    int leaves = 0;
    for (auto _ : state)
    {
        btDbvt tree;
        BuildBullet(tree, level);
        leaves = tree.m_leaves;
        benchmark::DoNotOptimize(tree.m_root);
    }
    state.counters["leaves"] = leaves;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Hexmoor_Query(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    Vo::StaticCullTree tree;
    BuildOurs(tree, level);
    for (auto _ : state)
    {
        QueryOurs(tree, level, level.clip);
        benchmark::DoNotOptimize(level.flags.data());
    }
    state.counters["kept"] = static_cast<double>(std::count(level.flags.begin(), level.flags.end(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Bullet_Query(benchmark::State& state)
{
    Level level(static_cast<int>(state.range(0)));
    btDbvt tree;
    BuildBullet(tree, level);
    KeepInView keep;
    for (auto _ : state)
    {
        QueryBullet(tree, level, level.clip, keep);
        benchmark::DoNotOptimize(level.flags.data());
    }
    state.counters["kept"] = static_cast<double>(std::count(level.flags.begin(), level.flags.end(), 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Hexmoor_Build)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_Build)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Query)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_Query)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Where a box stands against a camera's frustum, worked out in double precision from the clip
// matrix alone, with depth from 0 at the near plane to 1 at the far one, as the projection
// makes it: Out when one face's plane has the whole box outside (by more than Margin), In when
// none comes within Margin of that, Edge between (either answer is right there).
enum class Place
{
    In,
    Edge,
    Out
};

// World units: floats of coordinates near 1,600 carry about 0.0001.
constexpr double Margin = 1e-3;

Place Locate(const Vo::CullRecord& box, const Hx::Mtx44& clip)
{
    const float* m = clip.m;
    // Each face's plane as a row combination that is at least 0 inside: w - x, w + x, w - y,
    // w + y, w - z, and z.
    const double faces[6][2] = {{1, -1}, {1, 1}, {1, -1}, {1, 1}, {1, -1}, {0, 1}};
    const int rows[6] = {0, 0, 1, 1, 2, 2};
    Place place = Place::In;
    for (int f = 0; f < 6; ++f)
    {
        double c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = faces[f][0] * m[12 + i] + faces[f][1] * m[4 * rows[f] + i];
        // The box's corner farthest inside, its distance from the plane in world units.
        double most = c[3];
        for (int i = 0; i < 3; ++i)
            most += std::max(c[i] * box.min[i], c[i] * box.max[i]);
        most /= std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (most < -Margin)
            return Place::Out;
        if (most < Margin)
            place = Place::Edge;
    }
    return place;
}

// Each side's flags from one camera beside the exact places; true when ours keeps every box
// inside all the faces, and none when no box is.
bool CheckCamera(const char* camera, const Hx::Mtx44& clip, Level& level, Vo::StaticCullTree& ours,
                 btDbvt& bullet)
{
    KeepInView keep;
    QueryOurs(ours, level, clip);
    const std::vector<uint8_t> ourFlags = level.flags;
    QueryBullet(bullet, level, clip, keep);
    const std::vector<uint8_t>& bulletFlags = level.flags;
    int in = 0, edge = 0, out = 0;
    int oursDropped = 0, oursExtra = 0, bulletDropped = 0, bulletExtra = 0;
    for (size_t i = 0; i < level.records.size(); ++i)
    {
        const Place place = Locate(level.records[i], clip);
        in += place == Place::In;
        edge += place == Place::Edge;
        out += place == Place::Out;
        oursDropped += place == Place::In && !ourFlags[i];
        oursExtra += place == Place::Out && ourFlags[i];
        bulletDropped += place == Place::In && !bulletFlags[i];
        bulletExtra += place == Place::Out && bulletFlags[i];
    }
    std::printf("%zu boxes, %s: %d inside every face's plane, %d wholly outside one, %d within %g of one\n",
                level.records.size(), camera, in, out, edge, Margin);
    std::printf("  ours keeps %td: %d inside dropped, %d wholly outside kept\n",
                std::count(ourFlags.begin(), ourFlags.end(), 1), oursDropped, oursExtra);
    std::printf("  Bullet's keeps %td: %d inside dropped, %d wholly outside kept\n",
                std::count(bulletFlags.begin(), bulletFlags.end(), 1), bulletDropped, bulletExtra);
    return oursDropped == 0 && (in + edge > 0 || oursExtra == 0);
}

// Builds both trees for each size as the Build rows do and queries them as the Query rows do,
// from the timed camera and from one with the whole level behind it. A box inside every face's
// plane must be kept (so no box the frustum touches is dropped); one wholly outside a face may
// be kept by a tree whose leaf holds it with a box inside, but behind the camera no box is, so
// there every flag must be cleared (one that is not belongs to a box lost from the tree).
bool CheckAnswers()
{
    std::printf(
        "Each box's in-view flag after a query on both sides, beside where the box stands against\n"
        "the frustum's faces, worked out in double precision from the camera's matrix (depth 0 to 1):\n");
    bool right = true;
    for (const int count : {10000, 100000})
    {
        Level level(count);
        Vo::StaticCullTree ours;
        BuildOurs(ours, level);
        btDbvt bullet;
        BuildBullet(bullet, level);
        right = CheckCamera("the corner camera", level.clip, level, ours, bullet) && right;
        right = CheckCamera("a camera with the level behind it", level.skyward, level, ours, bullet) && right;
    }
    if (!right)
        std::printf("CHECK FAILED: our cull tree dropped a box inside the frustum's faces or kept one behind "
                    "the camera.\n");
    std::printf("\n");
    std::fflush(stdout);
    return right;
}

} // namespace

int main(int argc, char** argv)
{
    if (!CheckAnswers())
        return 1;
    return RunWithPeerRatios(argc, argv);
}
