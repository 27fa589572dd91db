#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/volumes/TriggerVolumeAbstract.h"

namespace Vo
{

// An explosion: in the first frame after initialisation every body inside the radius is
// thrown away from the centre with a speed change of c0 + c1 / r + c2 / r^2, limited to the
// maximum, and spun by an impulse at the side facing the centre. Later frames do nothing.
class TV_RadialImpulse : public TriggerVolumeAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_TV_RadialImpulse;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override { fired = false; }

    void ApplyToCollider(float dt, ColliderAbstract* collider) override;
    // The volume is spent after its first frame, whether or not it reached a body.
    void EndApply() override { fired = true; }

    bool IsFired() const { return fired; }

private:
    bool fired = false;
};

} // namespace Vo
