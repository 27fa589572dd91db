#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/SphereShape.h"

namespace Vo
{

// A sphere. Its support, box, inertia and outline take the radius times the x scale of its
// object; the closed-form pair tests and the ray test take the radius as stored.
class ColliderSphere : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderSphere;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane) override;
    bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box) override;
    bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box) override;
    bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere) override;
    bool CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh) override;
    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    SphereShape Shape() const
    {
        return SphereShape{const_cast<ColliderSphere*>(this), worldPosition, radius, GetScale().x};
    }
    float GetRadius() const { return radius; }
    void SetRadius(float value) { radius = value; }

private:
    float radius = 1.0f;
};

} // namespace Vo
