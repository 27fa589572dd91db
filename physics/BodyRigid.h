#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "physics/constraints/ConstraintNode.h"

namespace Vo
{

// The component that gives an object mass, inertia, velocity and a simulated pose. The
// physics system integrates it once per pass and writes its pose back into the object's
// transform once per frame, interpolated between the last two passes. A kinematic body
// moves only by its own velocities: no gravity, drag, damping or contact response.
// Scripts see it as "BodyAbstract".
class BodyRigid : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_BodyRigid;

    // The checked cast of the scripts: null for a component of another type.
    static BodyRigid* FromComponent(Hx::Component* component);

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Takes the pose from the transform; the linear velocity starts at rest.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    // Leaves the physics system and deletes every constraint that joins the body.
    void VDeactivate() override;

    // Both the velocity and its saved copy, so that single-pass mode restores the new one.
    void SetVelocity(const Hx::Vec3& velocity);
    // offset: from the world centre of mass.
    void ApplyImpulse(const Hx::Vec3& offset, const Hx::Vec3& impulse);
    void ApplyLinearImpulse(const Hx::Vec3& impulse);
    void ApplyAngularImpulse(const Hx::Vec3& angularImpulse);
    Hx::Vec3 GetPointVelocity(const Hx::Vec3& worldPoint) const;
    Hx::Vec3 GetOffsetVelocity(const Hx::Vec3& offset) const;
    // Also the saved orientation; the position and the world centre of mass stay.
    void SetOrientation(const Hx::Quat& q);

    // One step: position by the old velocity, orientation, the rotation about the centre of
    // mass; for a dynamic body then the accumulated acceleration, drag and angular damping.
    void Integrate(float dt);
    void UpdateInverseInertia();
    // Writes the pose between the saved (f = 0) and the current (f = 1) one into the owner's
    // transform: the world position goes into the transform's own position.
    void Interpolate(float f);
    void SaveState();
    void RestoreState();
    void DebugDraw() const;

    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value) { kinematic = value; }
    float GetInverseMass() const { return inverseMass; }
    void SetInverseMass(float value) { inverseMass = value; }
    float GetRotationalFactor() const { return rotationalFactor; }
    void SetRotationalFactor(float value) { rotationalFactor = value; }
    const Hx::Vec3& GetDrag() const { return drag; }
    void SetDrag(const Hx::Vec3& value) { drag = value; }
    const Hx::Vec3& GetCenterOfMass() const { return centerOfMass; }
    void SetCenterOfMass(const Hx::Vec3& value) { centerOfMass = value; }
    const Hx::Vec3& GetLocalInverseInertia() const { return localInverseInertia; }
    // Per unit mass, in the body's own axes: the collider's shape writes it.
    void SetLocalInverseInertia(const Hx::Vec3& value) { localInverseInertia = value; }
    const Hx::Mtx33& GetWorldInverseInertia() const { return worldInverseInertia; }

    Hx::Vec3& GetPosition() { return position; }
    const Hx::Vec3& GetPosition() const { return position; }
    void SetPosition(const Hx::Vec3& value) { position = value; }
    Hx::Vec3& GetLinearVelocity() { return linearVelocity; }
    const Hx::Vec3& GetLinearVelocity() const { return linearVelocity; }
    Hx::Vec3& GetAngularVelocity() { return angularVelocity; }
    const Hx::Vec3& GetAngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const Hx::Vec3& value) { angularVelocity = value; }
    const Hx::Mtx33& GetOrientation() const { return orientation; }
    const Hx::Quat& GetQuaternion() const { return quaternion; }
    const Hx::Vec3& GetWorldCenterOfMass() const { return worldCenterOfMass; }
    const Hx::Vec3& GetSavedPosition() const { return savedPosition; }
    void SetSavedPosition(const Hx::Vec3& value) { savedPosition = value; }
    const Hx::Quat& GetSavedQuaternion() const { return savedQuaternion; }
    // The list of the constraints that join the body, in joining order.
    void LinkConstraint(ConstraintNode* node);
    void UnlinkConstraint(ConstraintNode* node);
    void DestroyConstraints();
    int GetConstraintCount() const { return constraintCount; }

    // Gravity and other accelerations for the next integration.
    void AddAcceleration(const Hx::Vec3& value) { acceleration += value; }

private:
    Hx::Vec3 savedAngularVelocity;
    Hx::Vec3 localInverseInertia;
    Hx::Mtx33 worldInverseInertia = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    float rotationalFactor = 0.2f;
    float inverseMass = 0.0f;
    Hx::Vec3 drag;
    Hx::Vec3 acceleration;
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Quat savedQuaternion = Hx::Quat(1, 0, 0, 0);
    Hx::Quat quaternion = Hx::Quat(1, 0, 0, 0);
    Hx::Vec3 angularVelocity;
    Hx::Vec3 savedLinearVelocity;
    Hx::Vec3 linearVelocity;
    Hx::Vec3 savedPosition;
    Hx::Vec3 position;
    Hx::Vec3 centerOfMass;
    Hx::Vec3 worldCenterOfMassOffset;
    Hx::Vec3 worldCenterOfMass;
    // A body made without data starts dynamic.
    bool kinematic = false;
    // The list joined at activation: the flag may change while the body is active, and
    // leaving must take the body out of the list it is in.
    bool joinedKinematic = false;
    ConstraintNode* firstConstraint = nullptr;
    ConstraintNode* lastConstraint = nullptr;
    int constraintCount = 0;
};

} // namespace Vo
