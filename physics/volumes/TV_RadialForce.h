#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/volumes/TriggerVolumeAbstract.h"

namespace Vo
{

// Extra drag inside the radius: a body's speed s drops by ((c2 s + c1) s + c0) dt each frame,
// never below zero.
class TV_RadialForce : public TriggerVolumeAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_TV_RadialForce;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    void ApplyToCollider(float dt, ColliderAbstract* collider) override;
};

} // namespace Vo
