/*
 * Collides a triangle mesh with the other kinds by walking its triangles. Whichever side of a pair
 * is asked first, the work ends in one of three walks: one for spheres, one for oriented boxes and
 * a general one for the other convex kinds. The walks pass contacts to the physics manager, so the
 * pair methods here return false even when shapes touch. The file name must be set before
 * VInitialize, which turns it into the mesh; until then the collider is empty.
 */
#include "physics/colliders/ColliderTriMesh.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/IStream.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderCone.h"
#include "physics/colliders/ColliderConvexMesh.h"
#include "physics/colliders/ColliderCylinder.h"
#include "physics/colliders/ColliderEllipsoid.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderPill.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/narrowphase/TriangleMeshWalk.h"

namespace Vo
{

// Shared by every mesh collider and null until the game calls SetMeshSource, which therefore has
// to come before the colliders are initialised.
ColliderTriMesh::MeshSource ColliderTriMesh::meshSource = nullptr;

void ColliderTriMesh::VInitialize(int arg)
{
    // Fetched before the base initialisation, so that bounds or inertia worked out during it can
    // see the mesh. This replaces a mesh given earlier through SetMesh.
    mesh = FetchMesh(fileName);
    ColliderAbstract::VInitialize(arg);
}

void ColliderTriMesh::VSerialize(Hx::IStream* stream, unsigned version)
{
    ColliderAbstract::VSerialize(stream, version);
    // Only the name is read; no mesh is fetched until VInitialize.
    stream->Serialize(fileName, "File", "String");
}

bool ColliderTriMesh::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    CollideOrientedBox(out, box);
    return false;
}

bool ColliderTriMesh::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    // Aligned boxes have no walk of their own and take the general one, which works from the
    // collider's support mapping.
    CollideTriangles(out, static_cast<ColliderAbstract*>(box));
    return false;
}

bool ColliderTriMesh::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    CollideSphere(sphere, out);
    return false;
}

bool ColliderTriMesh::CollideWithTriMesh(CollisionInfo&, ColliderTriMesh*)
{
    // Two meshes never meet: neither is convex, and no walk here pairs triangles with triangles.
    return false;
}

bool ColliderTriMesh::CollideWithGroundPlane(CollisionInfo&, ColliderGroundPlane*)
{
    return false;
}

bool ColliderTriMesh::CollideWithPill(CollisionInfo& out, ColliderPill* pill)
{
    CollideTriangles(out, static_cast<ColliderAbstract*>(pill));
    return false;
}

bool ColliderTriMesh::CollideWithCone(CollisionInfo& out, ColliderCone* cone)
{
    CollideTriangles(out, static_cast<ColliderAbstract*>(cone));
    return false;
}

bool ColliderTriMesh::CollideWithCylinder(CollisionInfo& out, ColliderCylinder* cylinder)
{
    CollideTriangles(out, static_cast<ColliderAbstract*>(cylinder));
    return false;
}

bool ColliderTriMesh::CollideWithEllipsoid(CollisionInfo& out, ColliderEllipsoid* ellipsoid)
{
    CollideTriangles(out, static_cast<ColliderAbstract*>(ellipsoid));
    return false;
}

bool ColliderTriMesh::CollideWithConvexMesh(CollisionInfo& out, ColliderConvexMesh* convex)
{
    CollideTriangles(out, static_cast<ColliderAbstract*>(convex));
    return false;
}

bool ColliderTriMesh::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithTriMesh(out, this);
}

bool ColliderTriMesh::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    // A missing mesh is a miss, and the shape is not asked.
    return mesh && Shape().RayTest(hit, origin, delta);
}

void ColliderTriMesh::UpdateBounds()
{
    // Without a mesh the box shrinks to the single point at the collider's position, which
    // replaces any stale bounds.
    if (mesh)
        SetBounds(Shape().Bounds());
    else
        SetBounds(Hx::AABB{worldPosition, worldPosition});
}

void ColliderTriMesh::ComputeInverseInertia()
{
    // The empty fallback mesh has no size to divide by.
    if (body && mesh && !mesh->triangles.empty())
        body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderTriMesh::Support(Hx::Vec3& out, const Hx::Vec3&) const
{
    // The mesh isn't convex, so one farthest point can't describe it. The zero vector only gives
    // the caller something defined after the error is shown.
    Hx::ShowErrorBox(__FILE__, __LINE__, "This function shouldn't ever be called");
    return out = Hx::Vec3(0.0f);
}

void ColliderTriMesh::CollideTriangles(CollisionInfo& record, ColliderAbstract* other)
{
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    // HasShape turns away a convex mesh without a hull, which has no support points to offer.
    if (!mesh || !physics || !other->HasShape())
        return;
    // The other's stored bounds choose the triangles to visit, so they must be up to date before
    // this call.
    CollideMeshTriangles(record, Shape(), *other, other, other->GetBounds(), *physics, PairTestDrawer());
}

void ColliderTriMesh::CollideSphere(ColliderSphere* sphere, CollisionInfo& record)
{
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    if (!mesh || !physics)
        return;
    CollideMeshSphere(record, Shape(), sphere->Shape(), *physics, PairTestDrawer());
}

void ColliderTriMesh::CollideOrientedBox(CollisionInfo& record, ColliderOrientedBox* box)
{
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    // The manager receives the contacts, so without it the walk would have nowhere to report.
    if (!mesh || !physics)
        return;
    CollideMeshOrientedBox(record, Shape(), box->Shape(), *physics, PairTestDrawer());
}

} // namespace Vo
