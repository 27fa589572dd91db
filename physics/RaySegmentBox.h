#pragma once
#include "physics/AABB.h"

namespace Hx
{

// Slab test of the segment origin + t * delta, t in [0, 1], against a box. On a hit, entry
// is the parameter where the segment enters the box: 0 when the origin lies inside.
bool RaySegmentBox(const Vec3& origin, const Vec3& delta, const AABB& box, float& entry);

} // namespace Hx
