#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// An oriented box in which the current camera is in a tunnel: each frame the camera is
// inside, it tells the audio logic, which ramps the tunnel reverb in.
class TunnelReverbLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TunnelReverbLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Whether the point lies in the box (its faces count as inside).
    bool Contains(const Hx::Vec3& point);

    // The box's half-extent along each local axis, in units of the object's scale.
    Hx::Vec3 scaleOffset;
    // The box centre's offset from the object along each local axis, in half-extents.
    Hx::Vec3 scaledPosOffset;
};
