/*
 * Connects the axis-aligned box collider to dedicated pair tests against planes, boxes and
 * spheres, while the remaining kinds fall back to the base class. The tests, ray casts, bounds and
 * support queries work on a temporary shape built from the cached world position and the half
 * extents, so the pose has to be up to date before they run.
 */
#include "physics/colliders/ColliderAlignedBox.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/narrowphase/BoxSeparatingAxes.h"
#include "physics/narrowphase/ClosedFormTests.h"
#include "physics/shapes/WireBox.h"

namespace Vo
{

void ColliderAlignedBox::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitVec3(&halfExtents, "Half Extents", 0, "help='Distance from center to edges of the box' ");
}

void ColliderAlignedBox::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    Hx::SerializeVec3(halfExtents, "Size", stream);
}

bool ColliderAlignedBox::CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane)
{
    return CollidePlaneAlignedBox(out, plane->Shape(), Shape());
}

bool ColliderAlignedBox::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    return CollideAlignedBoxOrientedBox(out, Shape(), box->Shape(), PairTestDrawer());
}

bool ColliderAlignedBox::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    return CollideAlignedBoxes(out, Shape(), box->Shape());
}

bool ColliderAlignedBox::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    // The helper takes the sphere first, so the two shapes are passed in the reverse of the call's
    // order.
    return CollideSphereAlignedBox(out, sphere->Shape(), Shape());
}

bool ColliderAlignedBox::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    // Passing this with its own static type is what lets the other collider pick the test for the
    // pair.
    return other->CollideWithAlignedBox(out, this);
}

bool ColliderAlignedBox::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderAlignedBox::UpdateBounds()
{
    // Takes the box straight from the shape instead of probing six support points as the base
    // does.
    SetBounds(Shape().Bounds());
}

void ColliderAlignedBox::DebugDraw()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    // The identity rotation matches the shape, which ignores the object's orientation.
    DrawWireBox(*draw, worldPosition, Hx::Mtx33::Identity(), halfExtents);
    draw->VSetLineColor(Hx::Vec3(0.8f, 0.8f, 0.8f));
}

Hx::Vec3& ColliderAlignedBox::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
