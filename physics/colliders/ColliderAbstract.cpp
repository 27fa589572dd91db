/*
 * Gives the collider components their shared behaviour: a cached pose, world box and material, and
 * a fallback pair test that needs nothing but a support mapping. Initialization finds the body
 * first, because the pose, the box and the inertia follow from it; activation then hands the
 * collider to the physics manager, and deactivation takes it back. Most of the CollideWith
 * operations end in CollideByPortal, which names both colliders in the record and runs the portal
 * intersection. The cached values are refreshed only by the update methods, so these have to run
 * after a move and before the next test.
 */
#include "physics/colliders/ColliderAbstract.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderCone.h"
#include "physics/colliders/ColliderConvexMesh.h"
#include "physics/colliders/ColliderCylinder.h"
#include "physics/colliders/ColliderEllipsoid.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderPill.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "physics/narrowphase/MPRIntersector.h"
#include "physics/shapes/SupportBounds.h"

#include <initializer_list>

namespace Vo
{

namespace
{

// The support mapping of a collider as the bounds helper wants it.
struct ColliderSupport
{
    const ColliderAbstract& collider;

    Hx::Vec3 Support(const Hx::Vec3& direction) const
    {
        // Support fills storage supplied by the caller and returns a reference; returning by value
        // here copies the result before this local goes away.
        Hx::Vec3 out;
        return collider.Support(out, direction);
    }
};

} // namespace

// The orientation stays all zeros until UpdateTransform finds a body or an owner to read a pose
// from.
ColliderAbstract::ColliderAbstract() : worldOrientation(Hx::Mtx33::Zero())
{
}

ColliderAbstract* ColliderAbstract::FromComponent(Hx::Component* component)
{
    if (!component)
        return nullptr;
    const int id = component->VGetID();
    // Relies on the collider ids forming one unbroken run: a collider id outside it would give
    // null, and a foreign id inside it would be cast to the wrong type.
    return id >= Hx::CID_ColliderAlignedBox && id <= Hx::CID_ColliderEllipsoid
               ? static_cast<ColliderAbstract*>(component)
               : nullptr;
}

void ColliderAbstract::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The edited values live in the material, so there is nothing to show until one has been
    // found.
    if (!material)
        return;
    visitor->VVisitFloat(&material->Restitution, "Restitution",
                         "help='How much an object bounces' step = 0.05 min = -3.0 max = 3.0");
    visitor->VVisitFloat(&material->Friction, "Friction",
                         "help='Friction coefficient to reduce tagential motion' step = 0.05 min = -1.0");
}

void ColliderAbstract::VInitialize(int)
{
    body = owner ? static_cast<BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    collector =
        owner ? static_cast<CollisionInfoCollector*>(owner->GetComponent(Hx::CID_CollisionInfoCollector))
              : nullptr;
    // The order matters: the pose is read from the body found above, and the box is built from
    // support points that depend on that pose.
    UpdateTransform();
    UpdateBounds();
    if (body)
        ComputeInverseInertia();
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    // Running this again points the collider back at the material found by name, even if it was
    // using a private copy.
    material = physics ? physics->FindCollisionMaterial(materialName) : nullptr;
    if (!material)
        Hx::ShowErrorBox(__FILE__, __LINE__, "No collision material for \"%s\"", materialName.c_str());
}

CollisionMaterial* ColliderAbstract::MakeMaterialOwn()
{
    if (HasOwnMaterial())
        return material;
    const CollisionMaterial copy = material ? *material : CollisionMaterial();
    // A private copy can already exist without being in use, after the material was looked up
    // again. It is overwritten in place, which keeps its address. With no current material the
    // copy starts from the default values.
    if (ownMaterial)
        *ownMaterial = copy;
    else
        ownMaterial = std::make_unique<CollisionMaterial>(copy);
    material = ownMaterial.get();
    return material;
}

void ColliderAbstract::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Any other version reads nothing and leaves the material name as it was.
    if (version != 0)
        return;
    stream->Serialize(materialName, "Material", "String");
}

void ColliderAbstract::VActivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->AddCollider(this);
}

void ColliderAbstract::VDeactivate()
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->RemoveCollider(this);
}

bool ColliderAbstract::CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane)
{
    return static_cast<ColliderAbstract*>(plane)->CollideByPortal(out, this);
}

bool ColliderAbstract::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(box));
}

bool ColliderAbstract::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(box));
}

bool ColliderAbstract::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(sphere));
}

bool ColliderAbstract::CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh)
{
    mesh->CollideTriangles(out, this);
    // False is returned even when triangles were hit, so a caller must not take it for a miss.
    return false;
}

bool ColliderAbstract::CollideWithPill(CollisionInfo& out, ColliderPill* pill)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(pill));
}

bool ColliderAbstract::CollideWithCone(CollisionInfo& out, ColliderCone* cone)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(cone));
}

bool ColliderAbstract::CollideWithCylinder(CollisionInfo& out, ColliderCylinder* cylinder)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(cylinder));
}

bool ColliderAbstract::CollideWithEllipsoid(CollisionInfo& out, ColliderEllipsoid* ellipsoid)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(ellipsoid));
}

bool ColliderAbstract::CollideWithConvexMesh(CollisionInfo& out, ColliderConvexMesh* mesh)
{
    return CollideByPortal(out, static_cast<ColliderAbstract*>(mesh));
}

bool ColliderAbstract::CollideByPortal(CollisionInfo& out, ColliderAbstract* other)
{
    // Checked before either support mapping is asked, since a collider without a shape has no
    // support point to give. The record is then left untouched.
    if (!HasShape() || !other->HasShape())
        return false;
    // Both colliders are written before the test runs, so they are set even when it reports no
    // contact.
    out.a = this;
    out.b = other;
    return MPRIntersect(out, *this, *other);
}

bool ColliderAbstract::CollideShape(CollisionInfo& out, const MPRAbstract& shape)
{
    return HasShape() && MPRIntersect(out, shape, *this);
}

void ColliderAbstract::UpdateBounds()
{
    // Goes through the virtual Support, so a derived class gets its box without overriding this
    // method.
    SetBounds(SupportBounds(ColliderSupport{*this}));
}

void ColliderAbstract::GetBoundsInFrame(Hx::Vec3& min, Hx::Vec3& max, const Hx::Mtx33& rotation,
                                        const Hx::Vec3& origin, const Hx::Vec3& scale) const
{
    const Hx::Vec3 centre = (boundsMin + boundsMax) * 0.5f;
    const Hx::Vec3 half = (boundsMax - boundsMin) * 0.5f;
    const Hx::Vec3 localCentre = rotation.TransposeMultVec(centre - origin);
    // The absolute rotation adds up how far each extent reaches along the frame's axes, whatever
    // its sign. Half extents (1, 2, 3) seen from a frame turned 90 degrees about z become (2, 1,
    // 3); at slanted angles the result encloses the world box and is larger than it.
    const Hx::Vec3 localHalf = rotation.Abs().TransposeMultVec(half);
    // The frame's scale must be positive on each axis for min to stay below max.
    min = (localCentre - localHalf) / scale;
    max = (localCentre + localHalf) / scale;
}

void ColliderAbstract::UpdateTransform()
{
    // The body wins over the transform when both exist; with neither, the cached pose keeps its
    // last value.
    if (body)
    {
        worldPosition = body->GetPosition();
        worldOrientation = body->GetOrientation();
    }
    else if (owner)
    {
        Hx::Transform& transform = owner->GetTransform();
        worldPosition = transform.GetPos();
        worldOrientation = transform.GetOrient();
    }
}

void ColliderAbstract::ComputeInverseInertia()
{
    if (body)
        body->SetLocalInverseInertia(Hx::Vec3());
}

void ColliderAbstract::SetRestitution(float value)
{
    // Writes through to whichever material is in use, so other colliders of that name change too
    // unless MakeMaterialOwn was called first.
    if (material)
        material->Restitution = value;
}

void ColliderAbstract::SetFriction(float value)
{
    if (material)
        material->Friction = value;
}

Hx::Vec3 ColliderAbstract::GetScale() const
{
    return owner ? owner->GetTransform().GetScale() : Hx::Vec3(1.0f);
}

Hx::IDebugDraw* ColliderAbstract::PairTestDrawer()
{
    const PhysicsManager_* physics = PhysicsManager_::GetInstance();
    return physics && physics->IsDebugDrawing() ? Hx::IDebugDraw::GetCurrent() : nullptr;
}

ColliderAbstract* FindObjectCollider(Hx::GameObject* object)
{
    if (!object)
        return nullptr;
    // The order of this list decides, not the order of components on the object: one with both a
    // pill and a sphere yields the sphere. The cast is unchecked and relies on each id here
    // belonging to a collider class.
    for (const int id :
         {Hx::CID_ColliderOrientedBox, Hx::CID_ColliderTriMesh, Hx::CID_ColliderConvexMesh,
          Hx::CID_ColliderSphere, Hx::CID_ColliderCone, Hx::CID_ColliderCylinder, Hx::CID_ColliderPill})
        if (Hx::Component* component = object->GetComponent(id))
            return static_cast<ColliderAbstract*>(component);
    return nullptr;
}

} // namespace Vo
