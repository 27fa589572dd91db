#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

namespace Hx
{
class IMessage;
}

// Rolls spiked barrels ("spike_barrel") toward the car: while the watched car is within the
// trigger distance, one barrel at a time leaves the spawner with fixed delays, up to a
// maximum alive, launched along minus the spawner's second axis. A reset to a checkpoint
// clears every barrel and the first delay starts again.
class BarrelSpawnerLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BarrelSpawnerLogic;
    // More alive than this is a data fault: barrels on flat ground live on.
    static constexpr int MaxBarrelsLimit = 64;

    BarrelSpawnerLogic() = default;
    ~BarrelSpawnerLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SpawnBarrel();
    // Drops the entry equal to the handle; the order of the list is not kept.
    void RemoveBarrel(const Hx::GameObjectHandle& barrel);
    void Reset(Hx::IMessage* message);

    float triggerDistance = 0.0f;
    float triggerDistanceSq = 0.0f;
    float delayBetweenSpawns = 0.0f;
    float delayBeforeFirstSpawn = 0.0f;
    int maxBarrels = 0;
    float barrelSpinRate = 0.0f;
    // A barrel may come once it is above 0.
    float timer = 0.0f;
    std::vector<Hx::GameObjectHandle> barrels;

private:
    void ReportOnce(const char* fault);
    void DrawReach() const;

    bool subscribed = false;
    bool reported = false;
};
