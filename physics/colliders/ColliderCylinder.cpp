/*
 * Fits a cylinder's stored half height and radius to the collider interface. Ray test, outline,
 * inertia and support each build a new CylinderShape from the current pose, scale and sizes, so
 * there is no cached shape to refresh. The body is the exception: it is handed a result, so
 * ComputeInverseInertia must run again after a size changes.
 */
#include "physics/colliders/ColliderCylinder.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"

namespace Vo
{

void ColliderCylinder::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitFloat(&halfHeight, "Half Height",
                         "help='Distance from center to top of cylinder' step = 0.05 min = 0.001");
    visitor->VVisitFloat(&radius, "Radius", "help='Radius of cylinder' step = 0.05 min = 0.001");
}

void ColliderCylinder::VSerialize(Hx::IStream* stream, unsigned version)
{
    // A version other than the 0 that VGetVersion reports is left wholly unread, base properties
    // included, and the sizes keep their present values.
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    stream->Serialize(halfHeight, "Half Height", "Float");
    stream->Serialize(radius, "Radius", "Float");
}

bool ColliderCylinder::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithCylinder(out, this);
}

bool ColliderCylinder::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderCylinder::DebugDraw()
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        Shape().DebugDraw(*draw);
}

void ColliderCylinder::ComputeInverseInertia()
{
    if (!body)
        return;
    body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderCylinder::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
