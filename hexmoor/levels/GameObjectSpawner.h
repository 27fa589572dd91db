#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>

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
};

} // namespace Hx
