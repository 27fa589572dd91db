#pragma once
#include "hexmoor/math/Vec3.h"

namespace Hx
{

// The point at t (0..1) of the cubic Bezier segment from p0 to p3 with the control points p1
// and p2. Both curve types evaluate their segments through it, so equal control points give
// them equal curves.
inline Vec3 CubicBezierPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t)
{
    const float s = 1.0f - t;
    return p0 * (s * s * s) + p1 * (3.0f * s * s * t) + p2 * (3.0f * s * t * t) + p3 * (t * t * t);
}

} // namespace Hx
