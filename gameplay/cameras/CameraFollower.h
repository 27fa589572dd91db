#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Keeps its object "Distance" units in front of whichever camera is current, on its line of
// sight: a sky or a backdrop that travels with the view.
class CameraFollower : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CameraFollower;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    float distance = 0.0f;
};
