// Bytes as a blueprint file and as a level layer file at once (levels and blueprints come from
// players' and authors' files): every blueprint it holds is built and initialised, every layer
// created, then everything is written back against its blueprint and torn down. Nothing may
// crash, hang or read freed memory, whatever the tree holds.
#include "FuzzWorkingFolder.h"
#include "hexmoor/ComponentCreator.h"
#include "hexmoor/ComponentManager_.h"
#include "hexmoor/ConfigFile.h"
#include "hexmoor/Factory.h"
#include "hexmoor/GameObject.h"
#include "hexmoor/GameObjectSpawner.h"
#include "hexmoor/GameStateManager_.h"
#include "hexmoor/HexialDataMap.h"
#include "hexmoor/HexialValue.h"
#include "hexmoor/LevelLayer.h"
#include "hexmoor/LevelLayerFile.h"
#include "hexmoor/LevelLayerManager.h"
#include "hexmoor/Transform.h"
#include "hexmoor/Transformer_.h"

#include <cstdint>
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
    FuzzWorkingFolder::Enter({"config"});
    std::ofstream("config/core_config.ini") << "[Factory]\nObjectInFormat=xml\n";
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareFolder();
    (void)prepared;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream("input.xml", std::ios::binary | std::ios::trunc) << text;

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::LevelLayerManager layers;
    Hx::Factory_ factory;
    factory.RegisterComponent("Hx::Transform", Hx::CID_Transform, new Hx::ComponentCreator<Hx::Transform>);
    factory.RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                              new Hx::ComponentCreator<Hx::GameObjectSpawner>);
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
            Hx::GameObject::SaveToLevelLayerFile(written.getRoot()->appendChildOfType("GameObject"), object,
                                                 false);
        }

    if (Hx::LevelLayerFile* file = layers.LoadLayerFile("input.xml"))
        for (Hx::LevelLayer* layer : file->GetLayers())
            Hx::LevelLayer::SaveToHexialValue(layer, written.getRoot()->appendChildOfType("LevelLayer"));

    transformer.VUpdate(0.016f);
    components.VUpdate(0.016f);
    layers.VShutdown();
    factory.VUpdate(0.0f);
    factory.VShutdown();
    return 0;
}
