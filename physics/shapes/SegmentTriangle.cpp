/*
 * Tests a segment against a triangle by signed volumes and builds the hit point from the same
 * three weights.
 */
#include "physics/shapes/SegmentTriangle.h"

namespace Vo
{

bool SegmentTriangle(const CollisionTriangle& triangle, RayCastHit& hit, const Hx::Vec3& delta,
                     const Hx::Vec3& origin)
{
    const Hx::Vec3 a = triangle.vertex[0] - origin;
    const Hx::Vec3 b = triangle.vertex[1] - origin;
    const Hx::Vec3 c = triangle.vertex[2] - origin;
    // u, v and w weight vertices 0, 1 and 2; their sum is zero when the segment runs parallel to
    // the plane, which would divide by zero below.
    const float u = delta.Cross(c).Dot(b);
    if (u < 0.0f)
        return false;
    const float v = delta.Cross(a).Dot(c);
    if (v < 0.0f)
        return false;
    const float w = delta.Cross(b).Dot(a);
    if (w < 0.0f || u + v + w == 0.0f)
        return false;
    hit.normal = triangle.normal;
    hit.point = (triangle.vertex[0] * u + triangle.vertex[1] * v + triangle.vertex[2] * w) / (u + v + w);
    hit.t = delta.Dot(hit.point - origin) / delta.LengthSq();
    return hit.t >= 0.0f && hit.t <= 1.0f;
}

} // namespace Vo
