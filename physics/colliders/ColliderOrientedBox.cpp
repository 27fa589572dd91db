/*
 * Implements the oriented box: its pair tests, its saving against a blueprint and the upkeep of
 * its scaled size. Two sizes run through it. The unscaled half extents are what is edited,
 * streamed and saved; the scaled ones are what Shape() hands to the tests, bounds, inertia and
 * support. UpdateTransform carries the first into the second, so it must run after a change of
 * size or scale before those results follow.
 */
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderTriMesh.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/narrowphase/BoxSeparatingAxes.h"
#include "physics/narrowphase/ClosedFormTests.h"
#include "physics/shapes/WireBox.h"

#include <cmath>

namespace Vo
{

namespace
{

// The three "Float" items of a blueprint's "Size" against the half extents.
bool SameSize(const Hx::HexialValue* size, const Hx::Vec3& halfExtents)
{
    // Matches by position among the "Float" items, x then y then z, and ignores whatever follows
    // the third.
    const float wanted[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    const Hx::HexialValue* item = size->getFirstChild();
    for (int i = 0; i < 3; ++i, item = item->getNext())
    {
        // Items of other types are skipped, not counted as components.
        while (item && item->getTypeName() != "Float")
            item = item->getNext();
        // Too few items count as a different size. The tolerance hides rounding from stored text:
        // against 0.5, a value of 0.5000005 is the same and 0.50001 is not. This check also leaves
        // item non-null for the loop's getNext.
        if (!item || std::fabs(item->getFloat() - wanted[i]) > 0.000001f)
            return false;
    }
    return true;
}

} // namespace

ColliderOrientedBox* ColliderOrientedBox::FromCollider(ColliderAbstract* collider)
{
    // The id comparison stands in for a runtime type check and makes the downcast valid; null is
    // passed through as null.
    return collider && collider->VGetID() == ComponentId ? static_cast<ColliderOrientedBox*>(collider)
                                                         : nullptr;
}

void ColliderOrientedBox::VSaveToLevelLayer(Hx::HexialValue* objectComponent,
                                            Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent)
        return;
    // Old attributes go first, so that a repeated save doesn't add a second version. Children
    // already on the element are not removed.
    objectComponent->removeAttributes();
    if (Hx::HexialValue* version = objectComponent->addFirstAttribute(Hx::HexialInteger))
    {
        version->setName("version");
        version->setTypeName("Integer");
        version->setInteger(0);
    }
    // With no blueprint to compare against, the element carries its version alone.
    if (!blueprintComponent || !blueprintComponent->hasChildren())
        return;
    const Hx::HexialValue* blueprintMaterial = blueprintComponent->findChild("Material");
    // A property that the blueprint lacks has nothing to differ from and is not written.
    if (blueprintMaterial && blueprintMaterial->getText() != materialName)
        if (Hx::HexialValue* item = objectComponent->appendChild(Hx::HexialString))
        {
            item->setName("Material");
            item->setTypeName("String");
            item->setString(materialName);
        }
    const Hx::HexialValue* blueprintSize = blueprintComponent->findChild("Size");
    // The unscaled extents are compared and written, since the scale belongs to the object. The
    // name must stay "Size", the one VSerialize streams.
    if (blueprintSize && !SameSize(blueprintSize, halfExtents))
        Hx::WriteVec3Element(objectComponent->appendChild(Hx::HexialArray), halfExtents, "Size");
}

void ColliderOrientedBox::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    ColliderAbstract::VReflect(visitor);
    visitor->VVisitString(&materialName, "Material", nullptr);
    visitor->VVisitVec3(&halfExtents, "Half Extents", 0, " help='Distance from center to edges of the box' ");
}

void ColliderOrientedBox::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    ColliderAbstract::VSerialize(stream, version);
    // Only the unscaled extents are filled here; the scaled ones keep their old value until the
    // next UpdateTransform.
    Hx::SerializeVec3(halfExtents, "Size", stream);
}

bool ColliderOrientedBox::CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane)
{
    return CollidePlaneOrientedBox(out, plane->Shape(), Shape());
}

bool ColliderOrientedBox::CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box)
{
    // Reached through Collide, this box is the one that was passed as other, so the first shape is
    // the other collider's and the second the caller's.
    return CollideOrientedBoxes(out, Shape(), box->Shape(), PairTestDrawer());
}

bool ColliderOrientedBox::CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box)
{
    return CollideAlignedBoxOrientedBox(out, box->Shape(), Shape(), PairTestDrawer());
}

bool ColliderOrientedBox::CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere)
{
    return CollideSphereOrientedBox(out, sphere->Shape(), Shape());
}

bool ColliderOrientedBox::CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh)
{
    // The walk hands its contacts to the physics system itself, so false means that nothing is
    // left for the caller to add, not that the two are apart.
    mesh->CollideOrientedBox(out, this);
    return false;
}

bool ColliderOrientedBox::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithOrientedBox(out, this);
}

bool ColliderOrientedBox::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderOrientedBox::UpdateBounds()
{
    SetBounds(Shape().Bounds());
}

void ColliderOrientedBox::DebugDraw()
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        DrawWireBox(*draw, worldPosition, worldOrientation, scaledHalfExtents);
}

void ColliderOrientedBox::UpdateTransform()
{
    ColliderAbstract::UpdateTransform();
    // With half extents (1, 2, 3) and a uniform scale of 2, the scaled ones become (2, 4, 6).
    Rescale();
}

void ColliderOrientedBox::ComputeInverseInertia()
{
    if (body)
        body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderOrientedBox::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
