#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "physics/ControllerAbstract.h"

namespace Vo
{

class BodyRigid;
class ColliderAbstract;

// The car's glide: while the wings are out it damps the body's spin, rolls the car level with
// a reference up (the camera's, or the surface ahead within 25 units) and turns the pitch, roll
// and yaw inputs into changes of angular velocity. It adds no lift or drag: only the angular
// velocity changes. The car logic writes the deployment and the inputs.
class ControllerWings : public ControllerAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ControllerWings;
    // How far ahead the glide looks for a surface to level with.
    static constexpr float ProbeLength = 25.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    void VUpdate(float dt) override { Step(dt); }
    // The wing outlines.
    void DebugDraw(float dt) override;

    void Step(float dt);

    BodyRigid* GetBody() const { return body; }

    float wingPitchSpeed = 15.0f;
    float wingRollSpeed = 15.0f;
    float wingYawSpeed = 15.0f;
    // 0: wings in, 1: fully out.
    float deployment = 0.0f;
    float pitchInput = 0.0f;
    float rollInput = 0.0f;
    float yawInput = 0.0f;

private:
    void Turn(const Hx::Vec3& axis, float amount);

    BodyRigid* body = nullptr;
    ColliderAbstract* collider = nullptr;
};

} // namespace Vo
