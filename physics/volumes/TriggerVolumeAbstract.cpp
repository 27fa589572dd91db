/*
 * Registers the volume with the physics manager while it is active and gives derived volumes a
 * shared test for which bodies they act on. ApplyToCollider implementations call BodyInside first
 * and work from the offset it returns.
 */
#include "physics/volumes/TriggerVolumeAbstract.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/WireCircle.h"

namespace Vo
{

void TriggerVolumeAbstract::VActivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->AddTriggerVolume(this);
}

void TriggerVolumeAbstract::VDeactivate()
{
    // The manager is looked up again because it may be absent by now; then there is nothing to
    // unregister from.
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RemoveTriggerVolume(this);
}

BodyRigid* TriggerVolumeAbstract::BodyInside(ColliderAbstract* collider, Hx::Vec3& offset) const
{
    Hx::GameObject* object = collider->GetOwner();
    BodyRigid* body = object ? BodyRigid::FromComponent(object->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    if (!body || !owner)
        return nullptr;
    // The offset is written before the distance test, so it means something to the caller only
    // when a body is returned.
    offset = collider->GetWorldPosition() - owner->GetTransform().GetPos();
    const float distanceSq = offset.LengthSq();
    // Rejecting zero distance lets callers divide by the offset's length. The negated comparison
    // also turns away a NaN distance.
    if (distanceSq == 0.0f || !(distanceSq < radius * radius))
        return nullptr;
    return body;
}

void TriggerVolumeAbstract::DebugDraw()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !owner)
        return;
    const Hx::Vec3 centre = owner->GetTransform().GetPos();
    const Hx::Vec3 colour(0.5f, 0.0f, 1.0f);
    draw->VSetShapeColor(colour);
    draw->VSetLineColor(colour);
    const Hx::Vec3 x(radius, 0, 0);
    const Hx::Vec3 y(0, radius, 0);
    const Hx::Vec3 z(0, 0, radius);
    // Each pair of radius vectors spans one coordinate plane, so the circles lie in the yz, zx and
    // xy planes.
    DrawWireCircle(*draw, centre, y, z);
    DrawWireCircle(*draw, centre, z, x);
    DrawWireCircle(*draw, centre, x, y);
    draw->VDrawPoint(centre);
}

} // namespace Vo
