#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/ConeShape.h"

namespace Vo
{

// A solid cone along its local z axis, its apex up; its reference point is the middle of
// its height, its centre of mass a quarter of the height above the base. It meets every other kind through
// the portal test, which needs only its support mapping, and a triangle mesh through the mesh's walk.
class ColliderCone : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderCone;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    ConeShape Shape() const
    {
        return ConeShape{{const_cast<ColliderCone*>(this), worldPosition, worldOrientation, GetScale()},
                         halfHeight,
                         baseRadius};
    }
    float GetHalfHeight() const { return halfHeight; }
    void SetHalfHeight(float value) { halfHeight = value; }
    float GetBaseRadius() const { return baseRadius; }
    void SetBaseRadius(float value) { baseRadius = value; }

private:
    float halfHeight = 0.0f;
    float baseRadius = 0.0f;
};

} // namespace Vo
