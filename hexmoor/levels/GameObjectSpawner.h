#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>
#include <vector>

namespace Hx
{

class IMessage;

// Creates an object from a blueprint at its own object's place whenever a spawn message
// with its event name is sent. The subscription follows the event name alone: a sleeping
// or disabled spawner still spawns.
class GameObjectSpawner : public Component
{
public:
    static constexpr int ComponentId = CID_GameObjectSpawner;

    GameObjectSpawner() = default;
    ~GameObjectSpawner() override;

    int VGetID() override { return CID_GameObjectSpawner; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    void VSerialize(IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}

    void OnSpawnMessage(IMessage* message);
    void spawn();

    const std::string& GetBlueprintToSpawn() const { return blueprintToSpawn; }
    const std::string& GetSpawnEvent() const { return spawnEvent; }
    const std::string& GetSpawnedName() const { return spawnedName; }

private:
    void Unsubscribe();
    void Subscribe();

    std::string blueprintToSpawn;
    std::string spawnEvent;
    std::string spawnedName;
    // The spawn messages whose delivery was running when this spawner subscribed. The
    // message system hands a message on to listeners added during its delivery; a spawner
    // made by that very message must not answer it, or a blueprint that spawns itself would
    // fill the object table from one message. Each is dropped once it has come by.
    std::vector<const IMessage*> deliveriesAtSubscription;
};

} // namespace Hx
