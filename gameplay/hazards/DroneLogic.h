#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A flying body that moves forward at a constant speed and keeps turning toward a point
// "radius" from its home, on the side away from where the camera looks, so it circles there
// in view.
class DroneLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_DroneLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    // Sets the body's velocities for a camera looking along minus `look` (its third axis).
    void Steer(const Hx::Vec3& look);

    float speed = 0.0f;
    Hx::Vec3 home;
    float radius = 0.0f;
};
