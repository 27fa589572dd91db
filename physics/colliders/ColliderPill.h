#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/PillShape.h"

namespace Vo
{

// A capsule along its local z axis: the points within the radius of a segment. It meets every other kind
// through the portal test, which needs only its support mapping, and a triangle mesh through the mesh's walk.
class ColliderPill : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderPill;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    PillShape Shape() const
    {
        return PillShape{{const_cast<ColliderPill*>(this), worldPosition, worldOrientation, GetScale()},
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
