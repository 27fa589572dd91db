#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "physics/ControllerAbstract.h"
#include "physics/PhysicsManager_.h"

#include <vector>

namespace Hx
{
class GameObject;
class HexialValue;
} // namespace Hx

namespace Vo
{

class BodyRigid;
class ColliderAbstract;

// Makes a rigid body drive like a car. Every physics pass it casts one ray per wheel down the
// car's up axis, turns the hit distance into a spring length, holds the body up with spring
// impulses along the surface normal, and drives, brakes and holds the car sideways with
// friction impulses cut to a static/kinetic friction ellipse. The car logic writes steering,
// throttle and brake and reads the wheel records back.
class ControllerCar : public ControllerAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ControllerCar;

    struct Wheel
    {
        bool canSteer = false;
        float steerFactor = 1.0f;
        bool isDriveWheel = false;
        // Mount point in the car's local frame, before the object's scale.
        Hx::Vec3 pos;
        float brakeStrength = 1.0f;
        float maxBrakeStrength = 300.0f;
        float frontStaticFriction = 1.0f;
        float frontKineticFriction = 0.8f;
        float sideStaticFriction = 1.0f;
        float sideKineticFriction = 0.8f;

        bool contact = false;
        float springLength = 0.0f;
        float springForce = 0.0f;
        Hx::Vec3 mount;
        Hx::Vec3 up = Hx::Vec3(0.0f, 0.0f, 1.0f);
        Hx::Vec3 side = Hx::Vec3(1.0f, 0.0f, 0.0f);
        Hx::Vec3 forward = Hx::Vec3(0.0f, 1.0f, 0.0f);
        Hx::Vec3 contactPoint;
        Hx::Vec3 contactNormal = Hx::Vec3(0.0f, 0.0f, 1.0f);
        Hx::GameObject* contactObject = nullptr;
        Hx::Vec3 groundVelocity;
        float normalFactor = 1.0f;
        // Negative while the suspension compresses.
        float compressionSpeed = 0.0f;
        // How far the friction ellipse cut this step's impulses (1: not at all).
        float gripScale = 1.0f;
        float driveImpulse = 0.0f;
        float sideImpulse = 0.0f;
        Hx::Vec3 frictionForward;
        Hx::Vec3 frictionSide;
        // Radians per second; negative while rolling forward.
        float angularSpeed = 0.0f;
        bool sliding = false;

        // The settings by key; a missing key keeps its value.
        void Read(const Hx::HexialValue* entry);
        void Write(Hx::HexialValue* entry) const;
    };

    ControllerCar() = default;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    void VUpdate(float dt) override;
    // Every wheel's debug lines.
    void DebugDraw(float dt) override;

    void SetSteering(float value);
    void SetThrottle(float value);
    void SetBrake(float value);

    int GetWheelCount() const { return static_cast<int>(wheels.size()); }
    // The index must be in range.
    Wheel& GetWheel(int index) { return wheels[static_cast<size_t>(index)]; }
    const Wheel& GetWheel(int index) const { return wheels[static_cast<size_t>(index)]; }
    const Hx::Vec3& GetWheelMount(int index) const { return GetWheel(index).mount; }
    // Columns: the wheel's side, forward and up axes.
    Hx::Mtx33 GetWheelOrientation(int index) const;
    // A default wheel whose spring starts fully extended.
    Wheel& AddWheel();

    // Steps 4 and 5 of the pass for one wheel; no contact gives 0.
    float ComputeSpringForce(Wheel& wheel) const;
    void ApplySpringImpulse(Wheel& wheel, float dt);

    // The speed shown and scored, from any component of a car object.
    static float GetCarSpeed(Hx::Component* component);

    void DebugDrawWheel(const Wheel& wheel, float dt) const;

    BodyRigid* GetBody() const { return body; }
    ColliderAbstract* GetCollider() const { return collider; }

    float sideRollCoefficient = 1.0f;
    float frontRollCoefficient = 1.0f;
    float wheelRadius = 0.35f;
    float springMinLength = 0.1f;
    float springMaxLength = 0.6f;
    float springRestLength = 0.4f;
    float springStrength = 100.0f;
    float maxSpringForce = 100.0f;
    float springDampingCompression = 5.0f;
    float springDampingRelaxation = 5.0f;
    float forwardForceFactor = 10.0f;
    float reverseForceFactor = 5.0f;
    float drivingRestitution = 0.3f;
    float rollingRestitution = 0.6f;
    float drivingFriction = 0.0f;
    float rollingFriction = 1.0f;

    float steering = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    int wheelsOnGround = 0;

private:
    void UpdateWheelFrame(Wheel& wheel);
    // The moving colliders near the wheels' rays, gathered once a pass for all of them.
    void GatherNearby(PhysicsManager_& physics);
    // The wheel's cast: from its mount down its reach, scaled with the object's height.
    Hx::Vec3 WheelRay(const Wheel& wheel) const;
    void CastWheel(Wheel& wheel, float dt);
    void UpdateCollisionMaterial();
    void ComputeWheelFriction(Wheel& wheel, float dt) const;
    void ApplyWheelFriction(Wheel& wheel);
    // Inverse mass |u|^2 + (r x u) . I^-1 (r x u): what an impulse along u at offset r meets.
    float ImpulseDenominator(const Hx::Vec3& offset, const Hx::Vec3& direction) const;
    Hx::Vec3 BodyVelocityAt(const Hx::Vec3& point) const;
    void ReadWheels(Hx::HexialValue* component);
    void WriteWheels(Hx::HexialValue* component) const;

    std::vector<Wheel> wheels;
    BodyRigid* body = nullptr;
    ColliderAbstract* collider = nullptr;
    // Kept between passes so that the gathering does not allocate.
    PhysicsManager_::MovingColliders nearby;
};

} // namespace Vo
