/*
 * Solves the quadratic for the first crossing of a segment with the sphere, handing a start inside
 * it to InsideHit.
 */
#include "physics/shapes/SphereShape.h"

#include "physics/shapes/InsideHit.h"

#include <cmath>

namespace Vo
{

bool SphereShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    const Hx::Vec3 m = origin - position;
    const float k = m.LengthSq() - radius * radius;
    if (k < 0.0f)
        return InsideHit(hit, collider, origin, delta);
    const float b = m.Dot(delta);
    if (k > 0.0f && b > 0.0f)
        return false;
    const float a = delta.LengthSq();
    // With radius 1 at the origin, a start at x = -3 and delta 4 along x: k = 8, b = -12, a = 16,
    // so the discriminant is 16 and t is 0.5.
    const float discriminant = b * b - a * k;
    if (discriminant < 0.0f)
        return false;
    hit.t = (-b - std::sqrt(discriminant)) / a;
    hit.normal = (m + delta * hit.t).Normalize();
    hit.point = origin + delta * hit.t;
    return true;
}

} // namespace Vo
