/*
 * Routes the ground plane's pairs: boxes and spheres go to closed-form tests, while triangle
 * meshes and a second plane report no contact. Those tests take the plane as their first shape,
 * here and in the sphere's and oriented box's own overrides, so the order of the shapes doesn't
 * depend on which collider was asked.
 */
#include "physics/colliders/ColliderGroundPlane.h"

#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/narrowphase/ClosedFormTests.h"

namespace Vo
{

bool ColliderGroundPlane::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    return CollidePlaneOrientedBox(out, Shape(), box->Shape());
}

bool ColliderGroundPlane::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    return CollidePlaneAlignedBox(out, Shape(), box->Shape());
}

bool ColliderGroundPlane::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    return CollidePlaneSphere(out, Shape(), sphere->Shape());
}

bool ColliderGroundPlane::CollideWithTriMesh(CollisionInfo&, ColliderTriMesh*)
{
    // The record is left untouched, so its contents mean nothing after this false.
    return false;
}

bool ColliderGroundPlane::CollideWithGroundPlane(CollisionInfo&, ColliderGroundPlane*)
{
    return false;
}

bool ColliderGroundPlane::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithGroundPlane(out, this);
}

bool ColliderGroundPlane::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

} // namespace Vo
