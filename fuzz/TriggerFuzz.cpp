// Bytes as a blueprint file and as a level layer file of triggers (levels come from authors'
// files): the game's trigger blueprints and those of the input are loaded, every layer is
// created, and then every trigger is triggered once, every name it answers to is fired, the
// updating triggers run, the level finishes and the layers are written back. Chains may lead
// anywhere, names and indices may be anything: nothing may crash, hang or read freed memory.
#include "FuzzWorkingFolder.h"
#include "audio/AudioLogic.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/TutorialInfoDisplay.h"
#include "frontend/VehicleList.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerAchievement.h"
#include "gameplay/triggers/TriggerAnnouncer.h"
#include "gameplay/triggers/TriggerAtFinish.h"
#include "gameplay/triggers/TriggerBranchOnVehicle.h"
#include "gameplay/triggers/TriggerControlScheme.h"
#include "gameplay/triggers/TriggerCylinderZone.h"
#include "gameplay/triggers/TriggerDelay.h"
#include "gameplay/triggers/TriggerEndStory.h"
#include "gameplay/triggers/TriggerManager.h"
#include "gameplay/triggers/TriggerRespawnLocation.h"
#include "gameplay/triggers/TriggerSphereZone.h"
#include "gameplay/triggers/TriggerTutorialText.h"
#include "gameplay/triggers/TriggerZoneAABox.h"
#include "gameplay/triggers/TriggerZoneOrientedBox.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

template <typename T> void Register(Hx::Factory_& factory)
{
    factory.RegisterComponent(Hx::FindComponentType(T::ComponentId)->typeName, T::ComponentId,
                              new Hx::ComponentCreator<T>);
}

void RegisterTriggerTypes(Hx::Factory_& factory)
{
    Register<Hx::Transform>(factory);
    Register<Vo::TriggerBase>(factory);
    Register<Vo::TriggerDelay>(factory);
    Register<Vo::TriggerSphereZone>(factory);
    Register<Vo::TriggerCylinderZone>(factory);
    Register<Vo::TriggerTutorialText>(factory);
    Register<Vo::TriggerAnnouncer>(factory);
    Register<Vo::TriggerControlScheme>(factory);
    Register<Vo::TriggerRespawnLocation>(factory);
    Register<Vo::TriggerAchievement>(factory);
    Register<Vo::TriggerEndStory>(factory);
    Register<Vo::TriggerZoneAABox>(factory);
    Register<Vo::TriggerZoneOrientedBox>(factory);
    Register<Vo::TriggerAtFinish>(factory);
    Register<Vo::TriggerBranchOnVehicle>(factory);
    Register<Vo::CheckpointLogic>(factory);
    Register<TutorialInfoDisplay>(factory);
}

// Every active trigger, by its object's handle, so that one destroyed by a chain is passed over.
std::vector<std::pair<Hx::GameObjectHandle, int>> ListTriggers(Vo::TriggerManager& manager)
{
    std::vector<std::pair<Hx::GameObjectHandle, int>> found;
    for (const auto& list : {manager.GetTriggers(), manager.GetUpdatingTriggers()})
        for (Vo::TriggerBase* trigger : list)
            if (trigger->GetOwner())
                found.emplace_back(trigger->GetOwner()->GetHandle(), trigger->VGetID());
    return found;
}

// The factory with the trigger types registered, made once and started and shut down for each
// input as a game does between levels: a fresh one's object table costs more than most inputs.
Hx::Factory_& ReusedFactory()
{
    static Hx::Factory_* const factory = []
    {
        FuzzWorkingFolder::EnterWithXmlBlueprints();
        auto* made = new Hx::Factory_;
        RegisterTriggerTypes(*made);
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
    std::ofstream("input.xml", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::LevelLayerManager layers;
    Vo::TriggerManager triggers;
    Vo::AudioLogic audio;
    Vo::PlayerData player;
    Vo::PlayerFeedbackTracking tracking;
    Vo::VehicleList vehicles;
    vehicles.vehicles.resize(1);
    vehicles.vehicles[0].name = "Tarvic";
    factory.VInitialize();
    factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/triggers.xml");
    factory.AddBlueprint("input.xml");

    Hx::GameObject* car = factory.CreateGameObject();
    factory.SetObjectName(car->GetHandle(), "Car");
    car->Initialize(0);
    Hx::GameObject* display = factory.CreateGameObject();
    display->AddComponent<TutorialInfoDisplay>();
    factory.SetObjectName(display->GetHandle(), "Tutorial_Display");
    display->Initialize(0);

    Hx::LevelLayerFile* file = layers.LoadLayerFile("input.xml");
    for (const auto& [handle, id] : ListTriggers(triggers))
        if (Hx::GameObject* object = factory.GetGameObject(handle))
            if (auto* trigger = static_cast<Vo::TriggerBase*>(object->GetComponent(id)))
            {
                trigger->Trigger();
                triggers.FireTrigger(trigger->GetIncoming());
            }
    for (int frame = 0; frame < 3; ++frame)
    {
        triggers.VUpdate(0.6f);
        components.VUpdate(0.6f);
        factory.VUpdate(0.0f);
    }
    Vo::LevelFinishedMessage finished(true);
    Hx::Message_System::GetInstance()->Send(&finished);

    Hx::HexialDataMap written;
    written.getRoot()->setTypeName("LevelLayers");
    if (file)
        for (Hx::LevelLayer* layer : file->GetLayers())
            Hx::LevelLayer::SaveToHexialValue(layer, written.getRoot()->appendChildOfType("LevelLayer"));

    layers.VShutdown();
    factory.DestroyAllGameObjects();
    factory.VUpdate(0.0f);
    factory.VShutdown();
    factory.VUpdate(0.0f);
    return 0;
}
