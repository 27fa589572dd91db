/*
 * Forwards the cone collider's ray casts, drawing, mass properties and support queries to a
 * temporary cone shape, built from the cached pose, the owner's scale and the two stored
 * dimensions. Pair tests come from the base class, reached when the other collider calls back.
 */
#include "physics/colliders/ColliderCone.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"

namespace Vo
{

void ColliderCone::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitFloat(&halfHeight, "Half Height",
                         "help='Distance from center to top of cone' step = 0.05 min = 0.001");
    visitor->VVisitFloat(&baseRadius, "Base Radius", "help='Radius of cone base' step = 0.05 min = 0.001");
}

void ColliderCone::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    stream->Serialize(halfHeight, "Half Height", "Float");
    stream->Serialize(baseRadius, "Base Radius", "Float");
}

bool ColliderCone::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithCone(out, this);
}

bool ColliderCone::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderCone::DebugDraw()
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        Shape().DebugDraw(*draw);
}

void ColliderCone::ComputeInverseInertia()
{
    if (!body)
        return;
    // The centre of mass lies below the reference point: with half height 2 and unit scale the
    // base is at z = -2, and a quarter of the height 4 above it is z = -1.
    body->SetCenterOfMass(Shape().LocalCentreOfMass());
    body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderCone::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
