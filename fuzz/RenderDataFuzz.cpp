// Bytes as a material file and, at once, as a blueprint file and a level layer file whose
// objects carry render meshes, cameras and materials (materials, blueprints and levels come
// from authors' files): every blueprint is built, queued into the passes and written back,
// every layer created, everything torn down. Nothing may crash, hang or read freed memory.
#include "FuzzWorkingFolder.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Material.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/StaticMesh.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// A working folder of its own with a configuration that makes objects from XML blueprints.
bool PrepareFolder()
{
    setenv("TARVIC_NO_ERROR_BOX", "1", 1);
    FuzzWorkingFolder::Enter({"config", "materials"});
    std::ofstream("config/core_config.ini") << "[Factory]\nObjectInFormat=xml\n";
    // The renderer reports every fault on standard output; the fuzzer only needs its own lines.
    std::freopen("/dev/null", "w", stdout);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareFolder();
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream("input.xml", std::ios::binary | std::ios::trunc) << text;
    std::ofstream("materials/input.txt", std::ios::binary | std::ios::trunc) << text;

    Hx::GameStateManager_ states;
    Hx::Transformer_ transformer;
    Hx::LevelLayerManager layers;
    // Without a device: resources are the "Default" stand-ins, queues are built all the same.
    Hx::ResourceManager_ resources;
    // Too large for the stack: the particle pool lives inside the system.
    const std::unique_ptr<Vo::GraphicsManager_> graphics = std::make_unique<Vo::GraphicsManager_>();
    Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
    library.CreateDefaultMaterial();
    library.RegisterPasses();
    library.BuildFrameSteps();
    library.GetMaterial("input");

    Hx::Factory_ factory;
    factory.RegisterComponent("Hx::Transform", Hx::CID_Transform, new Hx::ComponentCreator<Hx::Transform>);
    factory.RegisterComponent("StaticMesh", Hx::CID_StaticMesh, new Hx::ComponentCreator<StaticMesh>);
    factory.RegisterComponent("Camera", Hx::CID_Camera, new Hx::ComponentCreator<Camera>);
    factory.RegisterComponent("Material", Hx::CID_Material, new Hx::ComponentCreator<Material>);
    factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
    Hx::ConfigFile config("core_config");
    config.SetSection("Factory");
    factory.VReadConfig(config);
    factory.VInitialize();
    factory.AddBlueprint("input.xml");

    Hx::HexialDataMap written;
    written.getRoot()->setTypeName("GameObjects");
    for (const std::string& name : factory.GetBlueprintNames("input.xml"))
        if (Hx::GameObject* object = factory.CreateObject(name.c_str()))
        {
            object->Initialize(0);
            object->Sleep();
            object->Awake();
            Hx::GameObject::SaveToLevelLayerFile(written.getRoot()->appendChildOfType("GameObject"), object,
                                                 false);
        }

    if (Hx::LevelLayerFile* file = layers.LoadLayerFile("input.xml"))
        for (Hx::LevelLayer* layer : file->GetLayers())
            Hx::LevelLayer::SaveToHexialValue(layer, written.getRoot()->appendChildOfType("LevelLayer"));

    transformer.VUpdate(0.016f);
    graphics->ChooseCamera(0.016f);
    layers.VShutdown();
    factory.VUpdate(0.0f);
    factory.VShutdown();
    return 0;
}
