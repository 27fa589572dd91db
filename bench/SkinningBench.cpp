// The CPU part of skinning, per frame: 100 armatures of 30 bones each play an action (two
// keys read and blended per bone, blended again toward the target pose, composed with the
// parent, turned into a matrix and multiplied by the inverse bind), beside the same matrix
// work written plainly with GLM on the same keys. After the usual table it prints our time
// over GLM's.
#include "ChainArmatureFile.h"
#include "PeerRatioReporter.h"

#include "graphics/animation/Armature.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/hexmoor/TempFile.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

namespace
{

constexpr int Armatures = 100;
constexpr int Bones = 30;
constexpr int Frames = 9;
constexpr float FrameTime = 1.0f / 60.0f;

// A chain of 30 bones along +Y, each turning back and forth about Z in an action of 9 keys.
std::string ArmatureFile()
{
    return ChainArmatureFile(Bones, "wave", Frames,
                             [](int i, int f)
                             {
                                 const float half = 0.3f * std::sin(static_cast<float>(f + i) * 0.7f);
                                 return std::array<float, 4>{std::cos(half), 0.0f, 0.0f, std::sin(half)};
                             });
}

// The shared data: the armature file and the objects whose armatures play it.
struct Scene
{
    Scene()
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("Armature", Hx::CID_Armature, new Hx::ComponentCreator<Armature>);
        factory.VInitialize();
        for (int i = 0; i < Bones; ++i)
            mesh.boneNames.push_back("bone" + std::to_string(i));
        for (int i = 0; i < Armatures; ++i)
        {
            Hx::GameObject* object = factory.CreateGameObject();
            object->AddComponent<RenderMesh>()->mesh = &mesh;
            Armature* armature = object->AddComponent<Armature>();
            armature->armatureFile = file.path;
            armature->SetOwner(object);
            armature->VInitialize(0);
            // Each at its own point of the cycle.
            armature->time = static_cast<float>(i) * 0.013f;
            armatures.push_back(armature);
        }
    }
    ~Scene() { factory.VShutdown(); }

    const TempFile file{"skinning.arm", ArmatureFile()};
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    Hx::MeshResource mesh;
    std::vector<Armature*> armatures;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void Hexmoor_Skinning(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (Armature* armature : scene.armatures)
            armature->VUpdate(FrameTime);
    state.SetItemsProcessed(state.iterations() * Armatures * Bones);
}

// The same keys, inverse binds and parents, played by plain GLM code.
struct GlmPose
{
    glm::vec3 position;
    glm::quat rotation;
    float scale;
};

struct GlmArmature
{
    float time = 0.0f;
    std::vector<GlmPose> pose;
    std::vector<glm::mat4> skin;
};

GlmPose Blend(const GlmPose& a, const GlmPose& b, float t)
{
    return {glm::mix(b.position, a.position, t), glm::mix(b.rotation, a.rotation, t),
            b.scale * std::pow(a.scale / b.scale, t)};
}

void Glm_Skinning(benchmark::State& state)
{
    const ArmatureDataHandle& handle = *GetScene().armatures.front()->GetHandle();
    std::vector<std::vector<GlmPose>> keys(Frames, std::vector<GlmPose>(Bones));
    std::vector<GlmPose> target(Bones);
    std::vector<glm::mat4> inverseBind(Bones);
    std::vector<int> parents(Bones);
    for (int b = 0; b < Bones; ++b)
    {
        for (int f = 0; f < Frames; ++f)
        {
            const Hx::Vec3& p = handle.GetPositionKeys(0, b)[f];
            const Hx::Quat& q = handle.GetRotationKeys(0, b)[f];
            keys[f][b] = {glm::vec3(p.x, p.y, p.z), glm::quat(q.w, q.x, q.y, q.z),
                          handle.GetScaleKeys(0, b)[f]};
        }
        target[b] = keys[Frames - 1][b];
        const Hx::Mtx44& m = handle.GetBone(b).inverseBind;
        inverseBind[b] = glm::transpose(glm::make_mat4(m.m));
        parents[b] = handle.GetBoneParent(b);
    }
    const float rate = handle.GetFrameRate(0);
    std::vector<GlmArmature> armatures(Armatures);
    for (int i = 0; i < Armatures; ++i)
    {
        armatures[i].time = static_cast<float>(i) * 0.013f;
        armatures[i].pose.resize(Bones);
        armatures[i].skin.resize(Bones);
    }
    const float blend = 0.0f;
    for (auto _ : state)
        for (GlmArmature& armature : armatures)
        {
            armature.time += FrameTime;
            const float b = rate * armature.time;
            const float whole = std::floor(b);
            const int current = static_cast<int>(whole) % (Frames - 1);
            const int next = (current + 1) % (Frames - 1);
            const float f = b - whole;
            for (int i = 0; i < Bones; ++i)
            {
                GlmPose p = Blend(keys[next][i], keys[current][i], f);
                p = Blend(target[i], p, blend);
                if (parents[i] != -1)
                {
                    const GlmPose& outer = armature.pose[parents[i]];
                    p = {outer.position + outer.rotation * (p.position * outer.scale),
                         outer.rotation * p.rotation, p.scale * outer.scale};
                }
                armature.pose[i] = p;
                glm::mat4 m = glm::mat4_cast(p.rotation) * p.scale;
                m[3] = glm::vec4(p.position, 1.0f);
                armature.skin[i] = m * inverseBind[i];
            }
        }
    state.SetItemsProcessed(state.iterations() * Armatures * Bones);
}

BENCHMARK(Hexmoor_Skinning);
BENCHMARK(Glm_Skinning);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
