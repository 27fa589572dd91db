#pragma once
#include "physics/RayCastHit.h"

namespace Vo
{

// The ray tests' common answer for a segment that starts inside a shape: t 0, the origin as
// the point, the reversed unit direction as the normal, and the collider written.
inline bool InsideHit(RayCastHit& hit, ColliderAbstract* collider, const Hx::Vec3& origin,
                      const Hx::Vec3& delta)
{
    hit.collider = collider;
    hit.t = 0.0f;
    hit.point = origin;
    hit.normal = -delta / delta.Length();
    return true;
}

} // namespace Vo
