/*
 * Fits a capsule's stored segment half height and radius to the collider interface. Each query
 * builds a PillShape from the current pose, scale and sizes and forwards to it, so a new size
 * counts from the next query on, while the body's inertia waits for ComputeInverseInertia.
 */
#include "physics/colliders/ColliderPill.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"

namespace Vo
{

void ColliderPill::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    // The half height stops at the segment's end and leaves out the round cap: before scaling, a
    // half height of 1 and a radius of 0.25 reach 1.25 from the center.
    visitor->VVisitFloat(&halfHeight, "Half Height",
                         "help='Distance from center to end of line segment' step = 0.05 min = 0.001");
    visitor->VVisitFloat(&radius, "Radius", "help='Radius surrounding line segment' step = 0.05 min = 0.001");
}

void ColliderPill::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    stream->Serialize(halfHeight, "Half Height", "Float");
    stream->Serialize(radius, "Radius", "Float");
}

bool ColliderPill::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithPill(out, this);
}

bool ColliderPill::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderPill::DebugDraw()
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        Shape().DebugDraw(*draw);
}

void ColliderPill::ComputeInverseInertia()
{
    if (!body)
        return;
    body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderPill::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
