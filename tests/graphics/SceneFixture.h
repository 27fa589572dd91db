#pragma once
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/CulledStatic.h"
#include "graphics/components/Light.h"
#include "graphics/components/Material.h"
#include "graphics/components/ParticleEmitter.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/StaticMesh.h"
#include "graphics/components/Text.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transformer_.h"
#include "tests/graphics/DataTree.h"
#include "tests/graphics/ResourceFixture.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The graphics system and the resource manager on a copy of the data tree, with a factory
// that makes render meshes, cameras, materials, texts, culled statics and particle emitters,
// for scenes built in code.
class SceneFixture : public ResourceFixture
{
protected:
    using Rgba = std::vector<uint8_t>;

    void SetUp() override
    {
        factory.RegisterComponent("Hx::Transform", Hx::CID_Transform,
                                  new Hx::ComponentCreator<Hx::Transform>);
        factory.RegisterComponent("StaticMesh", Hx::CID_StaticMesh, new Hx::ComponentCreator<StaticMesh>);
        factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
        factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
        factory.RegisterComponent("Material", Hx::CID_Material, new Hx::ComponentCreator<Material>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("Text", Hx::CID_Text, new Hx::ComponentCreator<Text>);
        factory.RegisterComponent("CulledStatic", Hx::CID_CulledStatic,
                                  new Hx::ComponentCreator<CulledStatic>);
        factory.RegisterComponent("ParticleEmitter", Hx::CID_ParticleEmitter,
                                  new Hx::ComponentCreator<ParticleEmitter>);
        factory.VInitialize();
        ResourceFixture::SetUp();
    }

    void TearDown() override
    {
        factory.DestroyAllGameObjects();
        if (levelLoaded)
            layers.VShutdown();
        factory.VShutdown();
        graphics.reset();
        resources.reset();
    }

    // An object at the position with a render mesh of the mesh and materials, initialised
    // (and so queued) unless asked otherwise.
    Hx::GameObject* MakeMesh(const char* mesh, const std::vector<std::string>& materials,
                             const Hx::Vec3& position, bool initialise = true)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        RenderMesh* renderMesh = object->AddComponent<RenderMesh>();
        renderMesh->mesh = resources->GetMesh(mesh);
        renderMesh->materialNames = materials;
        if (initialise)
            object->Initialize(0);
        return object;
    }

    // A level file of the data tree with the blueprints of the object manifest, as start-up
    // loads them; its objects are initialised (and so queued).
    Hx::LevelLayerFile* LoadLevel(const char* path)
    {
        Hx::ConfigFile config("core_config");
        for (Hx::ISystem* system : std::initializer_list<Hx::ISystem*>{&layers, &factory})
        {
            config.SetSection(system->VName());
            system->VReadConfig(config);
        }
        layers.VInitialize();
        levelLoaded = true;
        factory.LoadBlueprintManifest("Objects/objects.manifest");
        factory.RebuildFastBlueprintLookupMap();
        return layers.LoadLayerFile(path);
    }

    // A light of the kind at the position, unturned (spots and suns shine down), initialised
    // and so queued. Surfaces are lit by the light pass alone, so a scene needs one.
    Light* MakeLight(int kind, const Hx::Vec3& position, float ambient = 0.0f)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        Light* light = object->AddComponent<Light>();
        light->SetKind(kind);
        light->SetAmbientStrength(ambient);
        object->Initialize(0);
        return light;
    }

    // White light from straight above, with as much again from all around.
    Light* MakeSun() { return MakeLight(Light::Sun, Hx::Vec3(0, 0, 50), 0.5f); }

    static RenderMesh* MeshOf(Hx::GameObject* object)
    {
        return static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
    }

    // A camera at `eye` looking at `target`, made current.
    Camera* MakeCamera(const Hx::Vec3& eye, const Hx::Vec3& target, float fieldOfView = 60.0f)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(eye);
        object->GetTransform().LookAt(target);
        Camera* camera = object->AddComponent<Camera>();
        camera->fieldOfView = fieldOfView;
        object->Initialize(0);
        camera->Activate();
        viewer = camera;
        return camera;
    }

    // One frame of the graphics system, with what it printed.
    std::string Frame(float dt = 0.016f)
    {
        testing::internal::CaptureStdout();
        graphics->VUpdate(dt);
        return testing::internal::GetCapturedStdout();
    }

    Rgba Pixel(unsigned x, unsigned y, const Gfx::Texture* target = nullptr)
    {
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        if (!graphics->GetDevice()->ReadPixels(target, pixels, w, h) || x >= w || y >= h)
            return {};
        const size_t at = (static_cast<size_t>(y) * w + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    // Where a world point lands on the back buffer under the last camera made (the frame
    // ends with the HUD camera).
    bool Project(const Hx::Vec3& world, unsigned& x, unsigned& y) const
    {
        if (!viewer)
            return false;
        const Hx::Vec4 clip = viewer->projection * (viewer->view * Hx::Vec4(world, 1.0f));
        if (clip.w <= 0.0f)
            return false;
        const float px = (clip.x / clip.w * 0.5f + 0.5f) * graphics->backBufferSize[0];
        const float py = (0.5f - clip.y / clip.w * 0.5f) * graphics->backBufferSize[1];
        if (px < 0.0f || py < 0.0f || px >= graphics->backBufferSize[0] || py >= graphics->backBufferSize[1])
            return false;
        x = static_cast<unsigned>(px);
        y = static_cast<unsigned>(py);
        return true;
    }

    DataTree tree;
    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    Hx::LevelLayerManager layers;
    bool levelLoaded = false;
    Camera* viewer = nullptr;
};
