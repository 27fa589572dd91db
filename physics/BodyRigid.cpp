/*
 * Simulates a rigid body and hands its pose to the owner's transform. VInitialize takes the
 * starting pose from there, and VActivate enters the body in the physics manager. Impulses change
 * the velocities, Integrate turns these into a new pose, and Interpolate blends the pose kept by
 * SaveState with the current one for the transform. `position` is the object's origin, not its
 * centre of mass, so a change of rotation has to renew worldCenterOfMassOffset. Linked constraints
 * are deleted when the body is deactivated.
 */
#include "physics/BodyRigid.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/PhysicsManager_.h"
#include "physics/constraints/ConstraintAbstract.h"

#include <cmath>

namespace Vo
{

// The component's id decides the cast; null and a component of another type both give null.
BodyRigid* BodyRigid::FromComponent(Hx::Component* component)
{
    return component && component->VGetID() == ComponentId ? static_cast<BodyRigid*>(component) : nullptr;
}

void BodyRigid::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec3(
        &centerOfMass, "Center Of Mass", 0,
        "help='The Offset in local space from the object center where the center of mass is'");
    // A kinematic body offers only its centre of mass for editing; Integrate applies no drag to
    // it.
    if (kinematic)
        return;
    visitor->VVisitFloat(
        &inverseMass, "Inverse Mass",
        "help='1 / Mass of the object ( 0 = Infinite mass )' step = 0.05 min = 0.0 max = 1000.0");
    visitor->VVisitVec3(&drag, "Drag", 0,
                        "help='Constant, Linear, and Squared drag coefficients' step = 0.05 min = 0.0");
    visitor->VVisitFloat(
        &rotationalFactor, "Rotational Factor",
        "help='causes an object to tend to roll less or more (1.0 = normal)' step = 0.01 min = "
        "0.01 max = 10.0");
}

void BodyRigid::VInitialize(int)
{
    if (owner)
    {
        Hx::Transform& transform = owner->GetTransform();
        position = transform.GetPos();
        orientation = transform.GetOrient();
    }
    // Saved and current pose start equal, so an Interpolate before the first step shows the body
    // where it was placed.
    savedPosition = position;
    quaternion = Hx::Quat::FromMtx33(orientation);
    quaternion.NormalizeThis();
    savedQuaternion = quaternion;
    linearVelocity = Hx::Vec3();
    worldCenterOfMassOffset = orientation * centerOfMass;
    worldCenterOfMass = position + worldCenterOfMassOffset;
}

void BodyRigid::VSerialize(Hx::IStream* stream, unsigned version)
{
    // With any other version the stream is not touched and the fields keep their values.
    if (version != 0)
        return;
    stream->Serialize(kinematic, "Is Kinematic", "Boolean");
    Hx::SerializeVec3(drag, "Drag", stream);
    stream->Serialize(rotationalFactor, "Rotational Factor", "Float");
    stream->Serialize(inverseMass, "Inverse Mass", "Float");
    Hx::SerializeVec3(centerOfMass, "Center Of Mass", stream);
}

void BodyRigid::VActivate()
{
    // RemoveBody has to get the same value as AddBody did, even if `kinematic` changes while the
    // body is active.
    joinedKinematic = kinematic;
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->AddBody(this, joinedKinematic);
}

void BodyRigid::VDeactivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RemoveBody(this, joinedKinematic);
    DestroyConstraints();
}

// Appends at the tail. The node carries the links itself, so it must not be in a list already and
// has to stay alive until it is unlinked.
void BodyRigid::LinkConstraint(ConstraintNode* node)
{
    node->next = nullptr;
    node->prev = lastConstraint;
    (lastConstraint ? lastConstraint->next : firstConstraint) = node;
    lastConstraint = node;
    ++constraintCount;
}

void BodyRigid::UnlinkConstraint(ConstraintNode* node)
{
    // A node without a predecessor that is not the first is in no list. Unlinking it again
    // therefore does nothing and the count stays right, which relies on the links being cleared
    // below.
    if (!node->prev && firstConstraint != node)
        return;
    (node->prev ? node->prev->next : firstConstraint) = node->next;
    (node->next ? node->next->prev : lastConstraint) = node->prev;
    node->next = nullptr;
    node->prev = nullptr;
    --constraintCount;
}

// Without a physics system (at shutdown) the constraint still leaves both bodies.
void BodyRigid::DestroyConstraints()
{
    // The first constraint is fetched anew in each pass, because either branch has to take its
    // node off this list before the delete. If one did not, the next pass would use a deleted
    // constraint.
    while (constraintCount != 0)
    {
        ConstraintAbstract* constraint = firstConstraint->constraint;
        if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
            physics->RemoveConstraint(constraint);
        else
            constraint->UnlinkFromBodies();
        delete constraint;
    }
}

void BodyRigid::SetVelocity(const Hx::Vec3& velocity)
{
    linearVelocity = velocity;
    // Saved as well, so that RestoreState does not bring back the velocity from before this call.
    savedLinearVelocity = velocity;
}

// `offset` runs from the centre of mass to the point hit, in world axes. With an inverse mass of
// 0.5 an impulse of 4 adds 2 to the speed; with 0 the body does not react.
void BodyRigid::ApplyImpulse(const Hx::Vec3& offset, const Hx::Vec3& impulse)
{
    linearVelocity += impulse * inverseMass;
    angularVelocity += worldInverseInertia * offset.Cross(impulse);
}

void BodyRigid::ApplyLinearImpulse(const Hx::Vec3& impulse)
{
    linearVelocity += impulse * inverseMass;
}

void BodyRigid::ApplyAngularImpulse(const Hx::Vec3& angularImpulse)
{
    angularVelocity += worldInverseInertia * angularImpulse;
}

Hx::Vec3 BodyRigid::GetPointVelocity(const Hx::Vec3& worldPoint) const
{
    return linearVelocity + angularVelocity.Cross(worldPoint - worldCenterOfMass);
}

// The same as GetPointVelocity for a caller that already has the arm from the centre of mass.
Hx::Vec3 BodyRigid::GetOffsetVelocity(const Hx::Vec3& offset) const
{
    return linearVelocity + angularVelocity.Cross(offset);
}

// `q` has to be of unit length, as it is not normalised here. The saved rotation is set too, so
// Interpolate does not swing over from the old one.
void BodyRigid::SetOrientation(const Hx::Quat& q)
{
    quaternion = q;
    savedQuaternion = q;
    orientation = Hx::Quat::ToMtx33(q);
    worldCenterOfMassOffset = orientation * centerOfMass;
}

void BodyRigid::Integrate(float dt)
{
    // The pose moves with the velocities the step began with; the acceleration and drag applied
    // further down show in the next step.
    position += linearVelocity * dt;

    // q += h (0, w) q, from the old components.
    const float h = dt * 0.5f;
    const Hx::Vec3& w = angularVelocity;
    const Hx::Quat q = quaternion;
    quaternion.w -= h * (w.x * q.x + w.y * q.y + w.z * q.z);
    quaternion.x += h * (w.x * q.w + w.y * q.z - w.z * q.y);
    quaternion.y += h * (w.y * q.w + w.z * q.x - w.x * q.z);
    quaternion.z += h * (w.z * q.w + w.x * q.y - w.y * q.x);
    // The sum above is slightly longer than a unit quaternion; left so, the error would grow with
    // each step and distort the matrix.
    quaternion.NormalizeThis();
    orientation = Hx::Quat::ToMtx33(quaternion);
    UpdateInverseInertia();

    // The body turns about its centre of mass, which the rotation leaves in place.
    const Hx::Vec3 oldOffset = worldCenterOfMassOffset;
    worldCenterOfMassOffset = orientation * centerOfMass;
    // If the offset turns from (1, 0, 0) to (-1, 0, 0), the origin moves by 2 along x and the
    // centre of mass stays where it was.
    position += oldOffset - worldCenterOfMassOffset;
    worldCenterOfMass = position + worldCenterOfMassOffset;

    if (!kinematic)
    {
        linearVelocity += acceleration * dt;
        // Acceleration lasts for one step and has to be added again for the next.
        acceleration = Hx::Vec3();
        const float speedSq = linearVelocity.LengthSq();
        if (speedSq > 0.0f)
        {
            const float speed = std::sqrt(speedSq);
            // With drag (1, 0.5, 0.1), speed 10 and dt 0.1 this is ((0.1 * 10 + 0.5) * 10 + 1) *
            // 0.1 = 1.6, leaving a speed of 8.4. The Min below stops a slow body at zero instead
            // of reversing it.
            const float slowing = ((drag.z * speed + drag.y) * speed + drag.x) * dt;
            linearVelocity = linearVelocity * ((speed - Min(speed, slowing)) / speed);
        }
        // Applied per step, whatever dt is: after 60 steps about 74% of the spin is left.
        angularVelocity = angularVelocity * 0.995f;
    }
    if (owner)
        owner->GetTransform().AccumulateRotation(angularVelocity * dt);
}

void BodyRigid::UpdateInverseInertia()
{
    // The local values lie along the body's axes, so they are turned into world axes and this has
    // to run after each change of orientation. The inverse mass is a factor, so a body of infinite
    // mass cannot be turned by impulses.
    const Hx::Mtx33 diagonal =
        Hx::Mtx33::Scale(localInverseInertia.x, localInverseInertia.y, localInverseInertia.z);
    worldInverseInertia =
        orientation.Mult(diagonal).MultTranspose(orientation) * (inverseMass * rotationalFactor);
}

void BodyRigid::Interpolate(float f)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    // 0 gives the saved pose and 1 the current one: from 2 to 4 with f = 0.25 gives 2.5. Only the
    // transform is written, so the simulation is not affected.
    transform.SetPos(savedPosition * (1.0f - f) + position * f);
    // Component by component, with no sign correction.
    Hx::Quat q = Hx::Quat::Scale(savedQuaternion, 1.0f - f) + Hx::Quat::Scale(quaternion, f);
    // A blend of two different unit quaternions is shorter than 1 and would scale the matrix.
    q.NormalizeThis();
    transform.SetOrient(Hx::Quat::ToMtx33(q));
}

void BodyRigid::SaveState()
{
    savedPosition = position;
    savedQuaternion = quaternion;
    savedLinearVelocity = linearVelocity;
    savedAngularVelocity = angularVelocity;
}

// A kinematic body keeps its velocities: they are its own, not the simulation's.
void BodyRigid::RestoreState()
{
    position = savedPosition;
    quaternion = savedQuaternion;
    // The matrix and the centre of mass are not saved but rebuilt from the pose, in this order,
    // since each line uses the one before.
    orientation = Hx::Quat::ToMtx33(quaternion);
    worldCenterOfMassOffset = orientation * centerOfMass;
    worldCenterOfMass = position + worldCenterOfMassOffset;
    if (kinematic)
        return;
    linearVelocity = savedLinearVelocity;
    angularVelocity = savedAngularVelocity;
}

void BodyRigid::DebugDraw() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !owner)
        return;
    // The axes come from the transform, as Interpolate last left it, while the point they start
    // from is the simulation's centre of mass.
    const Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 colours[3] = {{0.8f, 0, 0}, {0, 0.8f, 0}, {0, 0, 0.8f}};
    for (int axis = 0; axis < 3; ++axis)
    {
        draw->VSetLineColor(colours[axis]);
        draw->VDrawLine(worldCenterOfMass, worldCenterOfMass + transform.GetOrient().GetColumn(axis));
    }
    draw->VSetShapeColor(Hx::Vec3(1, 1, 0));
    draw->VDrawPoint(worldCenterOfMass);
}

} // namespace Vo
