#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/CylinderShape.h"

namespace Vo
{

// A solid cylinder along its local z axis. It meets every other kind through the portal test, which needs
// only its support mapping, and a triangle mesh through the mesh's walk.
class ColliderCylinder : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderCylinder;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    CylinderShape Shape() const
    {
        return CylinderShape{
            {const_cast<ColliderCylinder*>(this), worldPosition, worldOrientation, GetScale()},
            halfHeight,
            radius};
    }
    float GetHalfHeight() const { return halfHeight; }
    void SetHalfHeight(float value) { halfHeight = value; }
    float GetRadius() const { return radius; }
    void SetRadius(float value) { radius = value; }

private:
    float halfHeight = 0.0f;
    float radius = 0.0f;
};

} // namespace Vo
