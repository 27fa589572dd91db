// Bytes as a blueprint file and as a level layer file at once (levels and blueprints come from
// players' and authors' files): every blueprint it holds is built and initialised, every layer
// created, then everything is written back against its blueprint and torn down. Nothing may
// crash, hang or read freed memory, whatever the tree holds.
#include "FuzzWorkingFolder.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameObjectSpawner.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// The factory with its types registered, made once and started and shut down for each input
// as a game does between levels: a fresh one's object table costs more than most inputs.
Hx::Factory_& ReusedFactory()
{
    static Hx::Factory_* const factory = []
    {
        FuzzWorkingFolder::EnterWithXmlBlueprints();
        auto* made = new Hx::Factory_;
        made->RegisterComponent("Hx::Transform", Hx::CID_Transform, new Hx::ComponentCreator<Hx::Transform>);
        made->RegisterComponent("Hx::GameObjectSpawner", Hx::CID_GameObjectSpawner,
                                new Hx::ComponentCreator<Hx::GameObjectSpawner>);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        made->VReadConfig(config);
        return made;
    }();
    return *factory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Hx::Factory_& factory = ReusedFactory();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream("input.xml", std::ios::binary | std::ios::trunc) << text;

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::LevelLayerManager layers;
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
    factory.VUpdate(0.0f);
    return 0;
}
