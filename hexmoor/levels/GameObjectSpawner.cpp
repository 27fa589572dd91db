#include "hexmoor/levels/GameObjectSpawner.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SpawnMessage.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace Hx
{

namespace
{

// The spawn messages being delivered to a spawner that is spawning, innermost last. They
// stay alive (on their senders' stacks) for as long as they are listed, so no other
// message can share an address with one of them.
std::vector<const IMessage*> deliveries;

} // namespace

GameObjectSpawner::~GameObjectSpawner()
{
    Unsubscribe();
}

void GameObjectSpawner::Unsubscribe()
{
    if (!spawnEvent.empty() && Message_System::Exists())
        Message_System::GetInstance()->Unsubscribe(this, SpawnMessage::Id);
}

void GameObjectSpawner::Subscribe()
{
    if (spawnEvent.empty())
        return;
    deliveriesAtSubscription = deliveries;
    Message_System::GetInstance()->Subscribe(this, &GameObjectSpawner::OnSpawnMessage, SpawnMessage::Id);
}

void GameObjectSpawner::VSerialize(IStream* stream, unsigned)
{
    Unsubscribe();
    stream->Serialize(blueprintToSpawn, "Blueprint Name", "String");
    stream->Serialize(spawnEvent, "Spawn Event", "String");
    stream->Serialize(spawnedName, "Object Name", "String");
    Subscribe();
}

void GameObjectSpawner::VLoad(Data::IDataStream& stream, unsigned)
{
    Unsubscribe();
    stream.get(blueprintToSpawn);
    stream.get(spawnEvent);
    stream.get(spawnedName);
    Subscribe();
}

void GameObjectSpawner::VStreamOut(Data::IDataStream& stream)
{
    stream.write(blueprintToSpawn);
    stream.write(spawnEvent);
    stream.write(spawnedName);
}

void GameObjectSpawner::OnSpawnMessage(IMessage* message)
{
    if (!message || message->GetType() != SpawnMessage::Id)
        return;
    // A subscription added during a delivery is reached by it exactly once.
    const auto running = std::find(deliveriesAtSubscription.begin(), deliveriesAtSubscription.end(), message);
    if (running != deliveriesAtSubscription.end())
    {
        deliveriesAtSubscription.erase(running);
        return;
    }
    if (static_cast<SpawnMessage*>(message)->eventName != spawnEvent)
        return;
    deliveries.push_back(message);
    spawn();
    deliveries.pop_back();
}

void GameObjectSpawner::spawn()
{
    GameObject* object = G::Factory ? G::Factory->CreateObject(blueprintToSpawn.c_str()) : nullptr;
    if (!object)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::GameObjectSpawner::spawn",
                       "Spawner failed to spawn object by Blueprint name [%s].  Was going to name it [%s].",
                       blueprintToSpawn.c_str(), spawnedName.c_str());
        return;
    }
    std::string name = spawnedName;
    if (G::Factory->GetGameObject(spawnedName))
    {
        const std::string id = std::to_string(object->GetObjectId());
        name = spawnedName + "_" + id;
        Debug::Log(__FILE__, __LINE__, "Hx::GameObjectSpawner::spawn", "Spawned ball_%s", id.c_str());
    }
    object->NameObject(name);
    // A spawner whose object is not initialised yet has no place of its own: the origin.
    if (owner)
    {
        Transform& place = owner->GetTransform();
        Transform& transform = object->GetTransform();
        transform.SetPos(place.GetPos());
        transform.SetOrient(place.GetOrient());
        transform.SetScale(place.GetScale());
        transform.SetInvalid(true);
    }
    object->Initialize(0);
}

} // namespace Hx
