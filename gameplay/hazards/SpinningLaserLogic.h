#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A wheel of fifteen "SingleLaser" children fanned out around the object's X axis, three units
// out, each pointing outward. The wheel itself does nothing each frame: whatever turns it is
// another component of the object.
class SpinningLaserLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SpinningLaserLogic;
    static constexpr int LaserCount = 15;

    SpinningLaserLogic() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes nothing into a level layer: the blueprint's values stand.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int arg) override;
    void VUpdate(float) override {}
    void VOnActivate() override;
    void VOnDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    std::vector<Hx::GameObjectHandle> children;

private:
    void CreateChildren();
    bool initialized = false;
};
