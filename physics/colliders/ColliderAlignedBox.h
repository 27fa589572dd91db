/*
 * Keeps one set of half extents and combines it with the cached world position into the shape on
 * which the collider's geometric queries run.
 */
#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/AlignedBoxShape.h"

namespace Vo
{

// A box that stays aligned with the world axes whatever its object's rotation and scale.
// It never turns through contacts.
class ColliderAlignedBox : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderAlignedBox;

    int VGetID() override { return ComponentId; }
    // VSerialize reads and writes its fields for this version only, so the two have to change
    // together.
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane) override;
    bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box) override;
    bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box) override;
    bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere) override;
    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override;
    void DebugDraw() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    // Built anew on each call, so changed half extents take effect in the next query. The cast is
    // needed because the shape takes a non-const collider pointer.
    AlignedBoxShape Shape() const
    {
        return AlignedBoxShape{const_cast<ColliderAlignedBox*>(this), worldPosition, halfExtents};
    }
    const Hx::Vec3& GetHalfExtents() const { return halfExtents; }
    // Changes the stored value alone: the cached world box keeps its old size until UpdateBounds
    // runs.
    void SetHalfExtents(const Hx::Vec3& value) { halfExtents = value; }

private:
    // Half extents of 1 make a box two units wide on each axis.
    Hx::Vec3 halfExtents = Hx::Vec3(1.0f);
};

} // namespace Vo
