/*
 * Implements the sphere collider. Planes, boxes and other spheres go to closed-form tests, a
 * triangle mesh to the mesh's own walk, and Support serves the portal test for the remaining
 * kinds. Each path starts from a SphereShape built on the spot, which carries the stored radius
 * and the object's x scale separately, so every test picks which of the two it uses.
 */
#include "physics/colliders/ColliderSphere.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "physics/narrowphase/ClosedFormTests.h"
#include "physics/shapes/WireCircle.h"

namespace Vo
{

void ColliderSphere::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitFloat(&radius, "Radius", nullptr);
}

void ColliderSphere::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    stream->Serialize(radius, "Radius", "Float");
}

bool ColliderSphere::CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane)
{
    return CollidePlaneSphere(out, plane->Shape(), Shape());
}

bool ColliderSphere::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    return CollideSphereOrientedBox(out, Shape(), box->Shape());
}

bool ColliderSphere::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    return CollideSphereAlignedBox(out, Shape(), box->Shape());
}

bool ColliderSphere::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    return CollideSpheres(out, Shape(), sphere->Shape());
}

bool ColliderSphere::CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh)
{
    // The walk reports its contacts to the physics system directly; the false below keeps the
    // caller from treating the record as one more contact.
    mesh->CollideSphere(this, out);
    return false;
}

bool ColliderSphere::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    // Double dispatch: the other collider's type selects the override, and the method's name
    // supplies this one's type.
    return other->CollideWithSphere(out, this);
}

bool ColliderSphere::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderSphere::UpdateBounds()
{
    SetBounds(Shape().Bounds());
}

void ColliderSphere::DebugDraw()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    // One circle about each of the sphere's own axes.
    const float r = Shape().ScaledRadius();
    const Hx::Vec3 axes[3] = {worldOrientation.GetColumn(0), worldOrientation.GetColumn(1),
                              worldOrientation.GetColumn(2)};
    // The two axes other than the normal span each circle: normal 0 uses axes 1 and 2, normal 1
    // uses 2 and 0, normal 2 uses 0 and 1. Scaled by r, they reach from the center to the rim.
    for (int normal = 0; normal < 3; ++normal)
        DrawWireCircle(*draw, worldPosition, axes[(normal + 1) % 3] * r, axes[(normal + 2) % 3] * r);
    // Set after the circles, so this is the line color the method leaves behind for later drawing.
    draw->VSetLineColor(Hx::Vec3(0.8f, 0.8f, 0.8f));
}

void ColliderSphere::ComputeInverseInertia()
{
    // Without a body there is nothing to receive the inertia.
    if (body)
        body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderSphere::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
