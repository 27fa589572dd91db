#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"
#include "physics/shapes/RoundShapePose.h"

namespace Vo
{

// A solid cone with its apex at (0, 0, +halfHeight) and its base disc of baseRadius at
// z = -halfHeight: the position is the middle of its height, not its centre of mass.
struct ConeShape : RoundShapePose
{
    float halfHeight = 0.0f;
    float baseRadius = 0.0f;

    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    Hx::AABB Bounds() const;
    Hx::Vec3 InverseInertia() const;
    // The centre of mass in the local frame, unscaled: a quarter of the height above the base.
    Hx::Vec3 LocalCentreOfMass() const { return Hx::Vec3(0.0f, 0.0f, -0.5f * halfHeight); }
    void DebugDraw(Hx::IDebugDraw& draw) const;
    // With the sizes as stored, without the scale.
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
