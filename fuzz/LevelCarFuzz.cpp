// Bytes as a level layer file over the game's trigger, checkpoint and tunnel blueprints, with
// the car's logic present (levels come from authors' and modders' files): the layers are
// created, every trigger is triggered and its name fired, the car is carried through every
// checkpoint's gate and reset at its respawn point. Names may fan out, places and orientations
// may be anything: nothing may crash or hang, and the car's respawn point, and the car put
// there, stay finite and upright.
#include "FuzzWorkingFolder.h"
#include "audio/AudioLogic.h"
#include "gameplay/props/StartTunnelLogic.h"
#include "gameplay/triggers/CheckpointLogic.h"
#include "gameplay/triggers/TriggerBranchOnVehicle.h"
#include "gameplay/triggers/TriggerCylinderZone.h"
#include "gameplay/triggers/TriggerDelay.h"
#include "gameplay/triggers/TriggerManager.h"
#include "gameplay/triggers/TriggerRespawnLocation.h"
#include "gameplay/triggers/TriggerSphereZone.h"
#include "gameplay/triggers/TriggerZoneAABox.h"
#include "gameplay/triggers/TriggerZoneOrientedBox.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "vehicle/CarLogic.h"
#include "vehicle/RespawnPoint.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

template <typename T> void Register(Hx::Factory_& factory)
{
    factory.RegisterComponent(Hx::FindComponentType(T::ComponentId)->typeName, T::ComponentId,
                              new Hx::ComponentCreator<T>);
}

void RegisterTypes(Hx::Factory_& factory)
{
    Register<Hx::Transform>(factory);
    Register<Vo::TriggerBase>(factory);
    Register<Vo::TriggerDelay>(factory);
    Register<Vo::TriggerSphereZone>(factory);
    Register<Vo::TriggerCylinderZone>(factory);
    Register<Vo::TriggerZoneAABox>(factory);
    Register<Vo::TriggerZoneOrientedBox>(factory);
    Register<Vo::TriggerBranchOnVehicle>(factory);
    Register<Vo::TriggerRespawnLocation>(factory);
    Register<Vo::CheckpointLogic>(factory);
    Register<StartTunnelLogic>(factory);
    Register<RenderMesh>(factory);
    Register<Light>(factory);
    Register<CarLogic>(factory);
}

// The objects holding a component of that id, by handle, so that one a chain destroys is
// passed over.
std::vector<std::pair<Hx::GameObjectHandle, int>> Holding(const Hx::Factory_& factory, int id)
{
    std::vector<std::pair<Hx::GameObjectHandle, int>> found;
    for (const Hx::GameObjectTable::Slot& slot : factory.GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetComponent(id))
            found.emplace_back(slot.object->GetHandle(), id);
    return found;
}

std::vector<std::pair<Hx::GameObjectHandle, int>> Triggers(const Vo::TriggerManager& manager)
{
    std::vector<std::pair<Hx::GameObjectHandle, int>> found;
    for (const auto& list : {manager.GetTriggers(), manager.GetUpdatingTriggers()})
        for (Vo::TriggerBase* trigger : list)
            if (trigger->GetOwner())
                found.emplace_back(trigger->GetOwner()->GetHandle(), trigger->VGetID());
    return found;
}

// Finite, orthonormal and right-handed within a little rounding.
bool Upright(const Hx::Mtx33& m)
{
    const Hx::Mtx33 square = m.TransposeMult(m);
    const Hx::Mtx33 identity = Hx::Mtx33::Identity();
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(square.m[i] - identity.m[i]) < 1e-3f))
            return false;
    return m.GetColumn(0).Cross(m.GetColumn(1)).Dot(m.GetColumn(2)) > 0.0f;
}

void CheckCar(CarLogic& logic)
{
    if (!RespawnPoint::Finite(logic.respawnPosition) || !Upright(logic.respawnOrientation))
        std::abort();
    logic.PlaceAtRespawnPoint();
    Hx::Transform& pose = logic.GetOwner()->GetTransform();
    if (!RespawnPoint::Finite(pose.GetLocalPos()) || !Upright(pose.GetOrient()))
        std::abort();
}

// The systems objects live in, with the game's trigger and tunnel blueprints, made once: the
// input brings no blueprints, and a fresh object table and blueprint parse per input would
// cost more than the level itself.
struct ObjectWorld
{
    ObjectWorld()
    {
        FuzzWorkingFolder::EnterWithXmlBlueprints();
        RegisterTypes(factory);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/triggers.xml");
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/tunnels.xml");
    }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ObjectWorld world;
    Hx::ComponentManager_& components = world.components;
    Hx::Factory_& factory = world.factory;
    std::ofstream("input.xml", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Hx::LevelLayerManager layers;
    Vo::TriggerManager triggers;
    Vo::AudioLogic audio;

    // The car's logic without its body: what levels give it is all that is looked at.
    Hx::GameObject* car = factory.CreateGameObject();
    auto* logic = static_cast<CarLogic*>(car->AddComponent(CarLogic::ComponentId));
    // Not initialised (that would build its attachments), so its owner is set here.
    logic->SetOwner(car);
    factory.SetObjectName(car->GetHandle(), "Car");

    layers.LoadLayerFile("input.xml");
    for (const auto& [handle, id] : Triggers(triggers))
        if (Hx::GameObject* object = factory.GetGameObject(handle))
            if (auto* trigger = static_cast<Vo::TriggerBase*>(object->GetComponent(id)))
            {
                trigger->Trigger();
                triggers.FireTrigger(trigger->GetIncoming());
            }
    CheckCar(*logic);

    // Through each gate, as it stands, from 3 units before it to 3 units past.
    int gates = 0;
    for (const auto& [handle, id] : Holding(factory, Vo::CheckpointLogic::ComponentId))
    {
        Hx::GameObject* gate = factory.GetGameObject(handle);
        if (!gate || ++gates > 64)
            break;
        const Hx::Transform& pose = gate->GetTransform();
        for (float side : {3.0f, -3.0f})
        {
            car->GetTransform().SetPos(pose.GetLocalPos() + pose.GetOrient().GetColumn(1) * side);
            triggers.VUpdate(0.1f);
            components.VUpdate(0.1f);
            factory.VUpdate(0.0f);
        }
        CheckCar(*logic);
    }
    for (int frame = 0; frame < 3; ++frame)
    {
        triggers.VUpdate(0.6f);
        components.VUpdate(0.6f);
        factory.VUpdate(0.0f);
    }
    CheckCar(*logic);

    layers.VShutdown();
    factory.DestroyAllGameObjects();
    factory.VUpdate(0.0f);
    return 0;
}
