#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Slides the car body's centre of mass along the car's up axis between a ground height and an
// air height, so the car handles one way on its wheels and another in flight. The blend starts
// toward the air only after the car has been off the ground for the ground time bias.
class GravityCenterLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_GravityCenterLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    float airOffset = 0.0f;
    float groundOffset = 0.0f;
    // Blend per second.
    float airToGroundSpeed = 0.0f;
    float groundToAirSpeed = 0.0f;
    // Seconds.
    float groundTimeBias = 0.0f;
    float airTimer = 0.0f;
    // 0 on the ground, 1 in the air.
    float blend = 0.0f;
};
