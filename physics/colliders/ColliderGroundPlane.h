#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/GroundPlaneShape.h"

namespace Vo
{

// The infinite world plane z = 0, solid below. Its own pose plays no part in its tests, and
// its world box stays the zero box at the origin: the broad phase pairs it only with
// colliders whose box holds the origin. It has no properties, and so the default material.
class ColliderGroundPlane : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderGroundPlane;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream*, unsigned) override {}

    bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box) override;
    bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box) override;
    bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere) override;
    bool CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh) override;
    bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane) override;
    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override {}
    // The portal test sees the plane as the single point at the origin.
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3&) const override { return out = Hx::Vec3(); }

    GroundPlaneShape Shape() const
    {
        return GroundPlaneShape{const_cast<ColliderGroundPlane*>(this), worldPosition};
    }
};

} // namespace Vo
