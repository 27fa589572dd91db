#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Vo
{

// An in-world pointer a little way off the car toward the nearest proximity cooler, facing
// it, green near it, yellow at middle range and red far away. The LAN manager gives it the
// car, the cooler and the cooler's distances every frame.
class TargetIndicator : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TargetIndicator;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VUpdate(float dt) override;

    // The colour for a target at that squared distance; the fourth component is 1.
    Hx::Vec4 GetColor(float distanceSquared) const;
    // Writes that colour into the object's render mesh and light, when it has them.
    void ApplyColor(float distanceSquared);

    Hx::GameObjectHandle host;
    Hx::GameObjectHandle target;
    float distanceOffHost = 2.0f;
    // Squared distances.
    float greenDistance = 10000.0f;
    float yellowDistance = 90000.0f;
    float redDistance = 640000.0f;
};

} // namespace Vo
