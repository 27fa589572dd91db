#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"
#include "physics/shapes/RoundShapePose.h"

namespace Vo
{

// An ellipsoid of three semi-axes (halfSize times the scale). It has no ray test: rays
// pass through it.
struct EllipsoidShape : RoundShapePose
{
    Hx::Vec3 halfSize;

    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    Hx::AABB Bounds() const;
    Hx::Vec3 InverseInertia() const;
    void DebugDraw(Hx::IDebugDraw& draw) const;
    bool RayTest(RayCastHit&, const Hx::Vec3&, const Hx::Vec3&) const { return false; }
};

} // namespace Vo
