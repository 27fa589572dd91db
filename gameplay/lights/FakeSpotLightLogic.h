#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A sweeping spotlight: the owner turns about its own Y axis until its Z axis sinks below the
// swap height, then swings back. It moves fastest far from that height.
class FakeSpotLightLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FakeSpotLightLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Also the current direction.
    bool counterClockwise = false;
    float rotationSpeed = 0.0f;
    float swapThreshold = 0.0f;
};
