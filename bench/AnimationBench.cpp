// One frame of each of the procedural animations: a cloth of 32 x 32 particles (six
// relaxation passes), flocks of 500 and 5,000 members (every member's update, neighbours
// found through the registry's grid) beside a plain O(n^2) loop over float arrays doing the
// same steering, and a chain of 10 bones solved by 80 limited CCD visits beside a plain CCD loop on
// quaternions written here. After the usual table it prints our time over the plain loop's.
#include "ChainArmatureFile.h"
#include "PeerRatioReporter.h"

#include "graphics/VertexFormat.h"
#include "graphics/animation/Armature.h"
#include "graphics/animation/FishZone.h"
#include "graphics/animation/Flocking.h"
#include "graphics/animation/Jov_Cloth.h"
#include "graphics/animation/Jov_InverseKinematics.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/hexmoor/TempFile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr float FrameTime = 1.0f / 60.0f;
constexpr int ClothSide = 32;
constexpr int ChainBones = 10;

// A chain of 10 bones of length 1 along +Y, with a still action of two keys.
std::string ChainFile()
{
    return ChainArmatureFile(ChainBones, "still", 2,
                             [](int, int) {
                                 return std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.0f};
                             });
}

// The systems objects live in; declared so that the factory goes first.
struct World
{
    World()
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("Armature", Hx::CID_Armature, new Hx::ComponentCreator<Armature>);
        factory.RegisterComponent("Jov_Cloth", Hx::CID_Jov_Cloth, new Hx::ComponentCreator<Jov_Cloth>);
        factory.RegisterComponent("Flocking", Hx::CID_Flocking, new Hx::ComponentCreator<Flocking>);
        factory.RegisterComponent("Jov_InverseKinematics", Hx::CID_Jov_InverseKinematics,
                                  new Hx::ComponentCreator<Jov_InverseKinematics>);
        factory.VInitialize();
    }
    ~World() { factory.VShutdown(); }

    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
};

// A 32 x 32 sheet hanging from its black top row, blown by the wind.
void Hexmoor_Cloth(benchmark::State& state)
{
    World world;
    Vo::VertexFormat format{"p3n4ccu2t3b3", 64, nullptr};
    std::vector<uint8_t> vertices(ClothSide * ClothSide * 64, 0);
    for (int row = 0; row < ClothSide; ++row)
        for (int column = 0; column < ClothSide; ++column)
        {
            uint8_t* v = &vertices[(row * ClothSide + column) * 64];
            const float p[3] = {column * 0.25f, 0.0f, -row * 0.25f};
            std::memcpy(v, p, 12);
            const uint32_t color = row == 0 ? 0xFF000000u : 0xFFFFFFFFu;
            std::memcpy(v + 28, &color, 4);
        }
    std::vector<uint16_t> indices;
    for (int row = 0; row + 1 < ClothSide; ++row)
        for (int column = 0; column + 1 < ClothSide; ++column)
        {
            const uint16_t a = static_cast<uint16_t>(row * ClothSide + column);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + ClothSide);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Hx::MeshResource mesh;
    mesh.format = &format;
    mesh.dynamic = true;
    mesh.vertexMemory = vertices.data();
    mesh.indexMemory = indices.data();
    mesh.vertexCount = static_cast<uint32_t>(ClothSide * ClothSide);
    mesh.indexCount = static_cast<uint32_t>(indices.size());
    Hx::GameObject* object = world.factory.CreateGameObject();
    object->AddComponent<RenderMesh>()->mesh = &mesh;
    Jov_Cloth* cloth = object->AddComponent<Jov_Cloth>();
    cloth->SetOwner(object);
    cloth->gravity = -12.0f;
    cloth->shearStrength = 0.3f;
    cloth->constraintIterations = 6;
    cloth->windAngle = 1.35f;
    cloth->windForce = 14.0f;
    cloth->airResistance = 0.05f;
    object->GetTransform().ComputeWorldMatrix();
    cloth->VInitialize(0);
    for (auto _ : state)
        cloth->VUpdate(FrameTime);
    benchmark::DoNotOptimize(vertices.data());
    state.SetItemsProcessed(state.iterations() * ClothSide * ClothSide);
}

// Members scattered at random over a layer 12 deep, 60 x 60 for 500 of them and wider with
// their number, so that every flock is as dense and a member has as many neighbours; all seek
// one far point.
std::vector<Hx::Vec3> Spread(int count)
{
    std::mt19937 random(53);
    const float side = 60.0f * std::sqrt(static_cast<float>(count) / 500.0f);
    std::uniform_real_distribution<float> across(0.0f, side);
    std::uniform_real_distribution<float> deep(0.0f, 12.0f);
    std::vector<Hx::Vec3> points;
    for (int i = 0; i < count; ++i)
    {
        const float x = across(random), y = across(random), z = deep(random);
        points.emplace_back(x, y, z);
    }
    return points;
}

void Hexmoor_Flock(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    World world;
    FishZone::zoneChanged = false;
    std::vector<Flocking*> members;
    const std::vector<Hx::Vec3> points = Spread(count);
    for (int i = 0; i < count; ++i)
    {
        Hx::GameObject* object = world.factory.CreateGameObject();
        object->GetTransform().SetPos(points[static_cast<size_t>(i)]);
        Flocking* member = object->AddComponent<Flocking>();
        member->SetOwner(object);
        member->VInitialize(0);
        member->target = Hx::Vec3(1000, 1000, 10);
        members.push_back(member);
    }
    double neighbours = 0;
    for (auto _ : state)
        for (Flocking* member : members)
        {
            member->VUpdate(FrameTime);
            neighbours += static_cast<double>(Flocking::neighbours.size());
        }
    // Neighbours per member and frame (straight ahead counting three times): the work a member
    // does beyond its own steering.
    state.counters["neighbours"] = neighbours / static_cast<double>(state.iterations() * count);
    state.SetItemsProcessed(state.iterations() * count);
}

// The same steering on float arrays, every pair looked at: neighbours ahead within reach
// (three times when straight ahead) push apart or pull together and align; the target is
// sought; the sum is held to the acceleration limit in priority order.
void Plain_Flock(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<float> px(n), py(n), pz(n), vx(n), vy(n), vz(n), fx(n, 0.0f), fy(n, 1.0f);
    const std::vector<Hx::Vec3> points = Spread(n);
    for (int i = 0; i < n; ++i)
    {
        const Hx::Vec3& p = points[static_cast<size_t>(i)];
        px[i] = p.x, py[i] = p.y, pz[i] = p.z;
        vx[i] = vy[i] = vz[i] = 0.0f;
    }
    const FlockParameters k;
    const float reach = k.maxNeighborDist * k.maxNeighborDist;
    const float ideal = k.idealNeighborDist * k.idealNeighborDist;
    for (auto _ : state)
        for (int i = 0; i < n; ++i)
        {
            float a[5][3] = {};
            int neighbours = 0;
            for (int j = 0; j < n; ++j)
            {
                const float dx = px[j] - px[i], dy = py[j] - py[i], dz = pz[j] - pz[i];
                const float s = dx * dx + dy * dy + dz * dz;
                const float ahead = dx * fx[i] + dy * fy[i];
                if (j == i || !(s < reach) || !(ahead > 0.0f) || s < 0.001f)
                    continue;
                const float length = std::sqrt(s);
                const int times = ahead / length > 0.9f ? 3 : 1;
                const float ratio = ideal / s - 1.0f;
                const int slot = ratio >= 0.0f ? 1 : 2;
                const float scale =
                    (ratio >= 0.0f ? -k.moveApartMult * ratio : -ratio) * k.maxMoveAcc / length;
                a[slot][0] += times * dx * scale, a[slot][1] += times * dy * scale,
                    a[slot][2] += times * dz * scale;
                a[3][0] += times * vx[j], a[3][1] += times * vy[j], a[3][2] += times * vz[j];
                neighbours += times;
            }
            if (neighbours > 0)
                for (int c = 0; c < 3; ++c)
                    a[3][c] = (a[3][c] / neighbours) * 5.5f;
            const float tx = 1000 - px[i], ty = 1000 - py[i], tz = 10 - pz[i];
            const float tl = std::sqrt(tx * tx + ty * ty + tz * tz);
            a[4][0] = (tx / tl * k.defaultSpeed - vx[i]) * 0.05f;
            a[4][1] = (ty / tl * k.defaultSpeed - vy[i]) * 0.05f;
            a[4][2] = (tz / tl * k.defaultSpeed - vz[i]) * 0.05f;
            float sum[3] = {0, 0, 0};
            for (const float* step : a)
            {
                const float next[3] = {sum[0] + step[0], sum[1] + step[1], sum[2] + step[2]};
                const float nextSq = next[0] * next[0] + next[1] * next[1] + next[2] * next[2];
                if (nextSq <= k.maxAcc * k.maxAcc)
                {
                    std::copy(next, next + 3, sum);
                    continue;
                }
                const float stepSq = step[0] * step[0] + step[1] * step[1] + step[2] * step[2];
                const float along = next[0] * step[0] + next[1] * step[1] + next[2] * step[2];
                const float e =
                    (along -
                     std::sqrt(std::max(along * along - stepSq * (nextSq - k.maxAcc * k.maxAcc), 0.0f))) /
                    stepSq;
                for (int c = 0; c < 3; ++c)
                    sum[c] = next[c] - step[c] * e;
                break;
            }
            vx[i] = (vx[i] + sum[0] * FrameTime) * 0.98f;
            vy[i] = (vy[i] + sum[1] * FrameTime) * 0.98f;
            vz[i] = (vz[i] + sum[2] * FrameTime) * 0.98f;
            px[i] += vx[i] * FrameTime, py[i] += vy[i] * FrameTime, pz[i] += vz[i] * FrameTime;
            const float speed = std::sqrt(vx[i] * vx[i] + vy[i] * vy[i]);
            if (speed > 0.001f)
                fx[i] = vx[i] / speed, fy[i] = vy[i] / speed;
        }
    benchmark::DoNotOptimize(px.data());
    state.SetItemsProcessed(state.iterations() * n);
}

// The target moves round a circle within reach, so that every frame solves afresh.
Hx::Vec3 ChainTarget(int frame)
{
    const float angle = static_cast<float>(frame) * 0.05f;
    return Hx::Vec3(4.0f * std::cos(angle), 5.0f + 2.0f * std::sin(angle), 3.0f);
}

void Hexmoor_Chain(benchmark::State& state)
{
    const TempFile file("chain.arm", ChainFile());
    World world;
    Hx::MeshResource mesh;
    for (int i = 0; i < ChainBones; ++i)
        mesh.boneNames.push_back("bone" + std::to_string(i));
    Hx::GameObject* object = world.factory.CreateGameObject();
    object->AddComponent<RenderMesh>()->mesh = &mesh;
    Armature* armature = object->AddComponent<Armature>();
    armature->armatureFile = file.path;
    armature->SetOwner(object);
    armature->VInitialize(0);
    Jov_InverseKinematics* solver = object->AddComponent<Jov_InverseKinematics>();
    solver->SetOwner(object);
    solver->VInitialize(0);
    solver->SetChain({9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    object->GetTransform().ComputeWorldMatrix();
    int frame = 0;
    for (auto _ : state)
    {
        solver->target = ChainTarget(frame++);
        solver->VUpdate(FrameTime);
    }
    benchmark::DoNotOptimize(armature->targetPose.data());
    state.SetItemsProcessed(state.iterations());
}

// The plain CCD: 80 visits round the chain from its tip, each turning one joint toward the
// target by at most 15 degrees, with the chain's frames kept as local quaternions and the
// points carried through them bone by bone.
struct PlainBone
{
    Hx::Quat rotation;
    Hx::Vec3 position;
};

Hx::Vec3 Rotate(const Hx::Quat& q, const Hx::Vec3& p)
{
    const Hx::Vec3 u(q.x, q.y, q.z);
    return p * (q.w * q.w - u.Dot(u)) + u * (2.0f * u.Dot(p)) + u.Cross(p) * (2.0f * q.w);
}

void Plain_Chain(benchmark::State& state)
{
    const std::vector<PlainBone> rest(ChainBones, PlainBone{Hx::Quat(1, 0, 0, 0), Hx::Vec3(0, 1, 0)});
    std::vector<PlainBone> bones = rest;
    bones[0].position = Hx::Vec3();
    const std::vector<PlainBone> start = bones;
    const float limit = 0.2617994f;
    int frame = 0;
    for (auto _ : state)
    {
        bones = start;
        const Hx::Vec3 target = ChainTarget(frame++);
        int joint = ChainBones - 1;
        for (int visit = 0; visit < 80; ++visit)
        {
            const int f = joint;
            joint = joint == 0 ? ChainBones - 1 : joint - 1;
            Hx::Vec3 t = target;
            for (int b = 0; b <= f; ++b)
            {
                const Hx::Quat& q = bones[b].rotation;
                t = Rotate(Hx::Quat(q.w, -q.x, -q.y, -q.z), t - bones[b].position);
            }
            Hx::Vec3 e(0, 1, 0);
            for (int b = ChainBones - 1; b > f; --b)
                e = bones[b].position + Rotate(bones[b].rotation, e);
            if (t.LengthSq() < 1e-6f || e.LengthSq() < 1e-6f)
                continue;
            t = t.Normalize();
            e = e.Normalize();
            const Hx::Vec3 axis = t.Cross(e);
            const float s = axis.Length();
            if (s < 1e-4f)
                continue;
            float angle = std::asin(std::min(s, 1.0f));
            if (t.Dot(e) < 0.0f)
                angle = 3.14159265f - angle;
            const float half = -std::min(angle, limit) * 0.5f;
            const Hx::Vec3 a = axis * (std::sin(half) / s);
            bones[f].rotation = bones[f].rotation * Hx::Quat(std::cos(half), a.x, a.y, a.z);
        }
        benchmark::DoNotOptimize(bones.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Hexmoor_Cloth)->Unit(benchmark::kMicrosecond);
// A flock's cost follows how it has spread since the start (a flock of 500 flying ten seconds
// costs a fifth less a frame than in its first second), so both flocks fly the same first
// second.
BENCHMARK(Hexmoor_Flock)->Arg(500)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Flock)->Arg(5000)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Flock)->Arg(500)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Flock)->Arg(5000)->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Chain)->Unit(benchmark::kMicrosecond);
BENCHMARK(Plain_Chain)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
