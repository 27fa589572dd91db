/*
 * Fits an ellipsoid's stored half sizes to the collider interface. Ray test, outline, inertia and
 * support each work on an EllipsoidShape built for that call, so they follow the present pose,
 * scale and half sizes.
 */
#include "physics/colliders/ColliderEllipsoid.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"

namespace Vo
{

void ColliderEllipsoid::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitVec3(&halfSize, "Half Size", 0, nullptr);
}

void ColliderEllipsoid::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    Hx::SerializeVec3(halfSize, "Half Size", stream);
}

bool ColliderEllipsoid::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    // The roles swap here: the virtual call picks the override by the other's type, and the
    // method's name tells it that its partner is an ellipsoid.
    return other->CollideWithEllipsoid(out, this);
}

bool ColliderEllipsoid::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderEllipsoid::DebugDraw()
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        Shape().DebugDraw(*draw);
}

void ColliderEllipsoid::ComputeInverseInertia()
{
    // A collider without a body has nowhere to store the inertia.
    if (!body)
        return;
    body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderEllipsoid::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
