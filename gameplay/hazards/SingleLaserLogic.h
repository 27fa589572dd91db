#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

// One always-on beam along the object's own Y axis, up to "Max Distance" in world units: the
// object's mesh is stretched to the first thing the beam meets, whatever its parents' scales,
// and a "LaserDot" marks the spot. A car in the beam warms by 1 a second, less than it cools by
// itself.
class SingleLaserLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SingleLaserLogic;
    static constexpr float MinDistance = 0.01f;

    SingleLaserLogic() = default;
    ~SingleLaserLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes nothing into a level layer: the blueprint's values stand.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnSleep() override;
    void VOnAwake() override;

    float maxDistance = 0.0f;
    Hx::GameObjectHandle dot;

private:
    bool distanceReported = false;
};
