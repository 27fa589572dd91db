#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/EllipsoidShape.h"

namespace Vo
{

// An ellipsoid of three semi-axes. Rays pass through it. It meets every other kind through the portal test,
// which needs only its support mapping, and a triangle mesh through the mesh's walk.
class ColliderEllipsoid : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderEllipsoid;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    EllipsoidShape Shape() const
    {
        return EllipsoidShape{
            {const_cast<ColliderEllipsoid*>(this), worldPosition, worldOrientation, GetScale()}, halfSize};
    }
    const Hx::Vec3& GetHalfSize() const { return halfSize; }
    void SetHalfSize(const Hx::Vec3& value) { halfSize = value; }

private:
    Hx::Vec3 halfSize = Hx::Vec3();
};

} // namespace Vo
