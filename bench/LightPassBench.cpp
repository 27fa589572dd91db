#include "OffscreenRenderer.h"
#include "Silence.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"

#include <benchmark/benchmark.h>
#include <vector>

// The CPU cost of the light pass for 1,000 lights: queueing them (each light entering and
// leaving the pass queues, as on activation and deactivation), and drawing the pass, with
// every light of one kind (one group, drawn instanced 256 at a time) or of four kinds (four
// groups). The lights are small and far from the camera's surfaces, so the rasteriser's
// fill cost stays small next to the submission. Draw calls per pass are reported.
namespace
{

constexpr int Lights = 1000;

class Scene : public OffscreenRenderer
{
public:
    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    ~Scene()
    {
        lights.clear();
        factory.DestroyAllGameObjects();
        Stop();
    }

    // Lights spread over the view, each of the kind of its index modulo `kinds` (point,
    // spot, tube, quad).
    void Populate(int kinds)
    {
        lights.clear();
        factory.DestroyAllGameObjects();
        factory.VUpdate(0.0f);
        const int kindOf[] = {Light::Point, Light::Spot, Light::Tube, Light::Quad};
        Silence silence;
        for (int i = 0; i < Lights; ++i)
        {
            Hx::GameObject* object = factory.CreateGameObject();
            object->GetTransform().SetPos(Hx::Vec3(static_cast<float>(i % 40) * 0.25f - 5.0f,
                                                   static_cast<float>(i / 40) * 0.25f - 3.0f, 0.0f));
            Light* light = object->AddComponent<Light>();
            light->SetKind(kindOf[i % kinds]);
            light->SetAttenuation(0.01f, 0.05f);
            light->SetSpotAnglesDegrees(20.0f, 30.0f);
            object->Initialize(0);
            lights.push_back(light);
        }
    }

    int LightPass() const { return graphics->GetMaterialLibrary().FindPass("Light"); }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    std::vector<Light*> lights;

private:
    Scene()
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        factory.VInitialize();
        Start(TARVIC_SOURCE_DIR "/content");
    }
};

void QueueLights(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready(state))
        return;
    scene.Populate(static_cast<int>(state.range(0)));
    Vo::MaterialLibrary& library = scene.graphics->GetMaterialLibrary();
    for (auto _ : state)
    {
        for (Light* light : scene.lights)
            library.RemoveLight(*light);
        for (Light* light : scene.lights)
            library.AddLight(*light);
    }
    state.SetItemsProcessed(state.iterations() * Lights);
}

void DrawLightPass(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.Ready(state))
        return;
    scene.Populate(static_cast<int>(state.range(0)));
    scene.TimePass(state, 5, scene.LightPass(), Lights);
}

} // namespace

BENCHMARK(QueueLights)->Arg(1)->Arg(4)->ArgName("kinds")->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawLightPass)->Arg(1)->Arg(4)->ArgName("kinds")->Unit(benchmark::kMicrosecond);
