#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"
#include "physics/shapes/RoundShapePose.h"

namespace Vo
{

// A solid cylinder from z = -halfHeight to +halfHeight about the local Z axis.
struct CylinderShape : RoundShapePose
{
    float halfHeight = 0.0f;
    float radius = 0.0f;

    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    Hx::AABB Bounds() const;
    Hx::Vec3 InverseInertia() const;
    void DebugDraw(Hx::IDebugDraw& draw) const;
    // With the sizes as stored, without the scale.
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
