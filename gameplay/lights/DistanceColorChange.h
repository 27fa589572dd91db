#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Colours the mesh by the camera's distance: the near colour inside the near distance, the
// far colour beyond the far one, blended between. The fourth component is the glow.
class DistanceColorChange : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_DistanceColorChange;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The colour at that camera distance.
    Hx::Vec4 ColorAt(float distance) const;

    Hx::Vec4 colorNear;
    Hx::Vec4 colorFar;
    float distNear = 0.0f;
    float distFar = 0.0f;
};
