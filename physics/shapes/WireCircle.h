#pragma once
#include "hexmoor/core/IDebugDraw.h"

namespace Vo
{

// Twelve debug lines joining centre + v cos(a) + u sin(a) for a = 0, 30, ..., 330 degrees:
// a circle, or an ellipse, in the plane of u and v, which carry the radii.
void DrawWireCircle(Hx::IDebugDraw& draw, const Hx::Vec3& centre, const Hx::Vec3& u, const Hx::Vec3& v);

} // namespace Vo
