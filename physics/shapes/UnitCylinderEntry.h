#pragma once
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Vo
{

// Where the segment o + t d, starting outside it (rhoSq, the squared distance of o from the
// axis, above 1), enters the infinite cylinder of unit radius about the z axis. False when
// the segment moves away, runs along the axis, passes by, or meets the cylinder outside
// t in [0, 1]; t is written once the segment is known to meet the cylinder's line.
inline bool UnitCylinderEntry(const Hx::Vec3& o, const Hx::Vec3& d, float rhoSq, float& t)
{
    if (d.Dot(o) > 0.0f)
        return false;
    const float a = d.x * d.x + d.y * d.y;
    if (a == 0.0f)
        return false;
    const float beta = d.x * o.x + d.y * o.y;
    const float discriminant = beta * beta - (rhoSq - 1.0f) * a;
    if (discriminant < 0.0f)
        return false;
    t = (-beta - std::sqrt(discriminant)) / a;
    // Behind the origin: the segment leaves the infinite cylinder and meets nothing.
    return !(t < 0.0f || t > 1.0f);
}

} // namespace Vo
