#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// Marks its object as a cooler whose effect on the player's car depends on the car's squared
// distance to it: full cooling close by, nothing at middle range, heating far away. The LAN
// manager applies the nearest active one.
class ProximityCarCooler : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ProximityCarCooler;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VActivate() override;
    void VDeactivate() override;

    // 0 (none) to 1 (full) for a car at that squared distance.
    float GetCoolFactor(float distanceSquared) const;
    float GetHeatFactor(float distanceSquared) const;

    bool cools = true;
    bool heats = true;
    // Squared distances.
    float maxCoolingDistance = 10000.0f;
    float noEffectDistance = 90000.0f;
    float maxHeatingDistance = 640000.0f;
};

} // namespace Vo
