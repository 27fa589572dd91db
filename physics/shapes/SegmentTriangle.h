#pragma once
#include "physics/RayCastHit.h"
#include "physics/shapes/CollisionTriangle.h"

namespace Vo
{

// One-sided segment test of origin + t * delta against a triangle: only a segment that
// passes through coming from the side the normal faces hits; from behind it passes through.
// On a hit, t, the normal (the triangle's) and the point are written.
bool SegmentTriangle(const CollisionTriangle& triangle, RayCastHit& hit, const Hx::Vec3& delta,
                     const Hx::Vec3& origin);

} // namespace Vo
