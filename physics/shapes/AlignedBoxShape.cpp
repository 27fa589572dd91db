/*
 * Answers support and ray queries for a box from its centre and half extents alone; since the box
 * does not turn, the queries stay in world axes.
 */
#include "physics/shapes/AlignedBoxShape.h"

#include "physics/shapes/BoxSlab.h"
#include "physics/shapes/InsideHit.h"

namespace Vo
{

namespace
{

float SupportAxis(float centre, float half, float direction)
{
    // A zero component picks the middle: centre 2 and half 1 give 3, 1 or 2 for a positive,
    // negative or zero direction.
    return direction > 0.0f ? centre + half : direction < 0.0f ? centre - half : centre;
}

} // namespace

Hx::Vec3 AlignedBoxShape::Support(const Hx::Vec3& d) const
{
    return Hx::Vec3(SupportAxis(position.x, halfExtents.x, d.x), SupportAxis(position.y, halfExtents.y, d.y),
                    SupportAxis(position.z, halfExtents.z, d.z));
}

bool AlignedBoxShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    const Hx::Vec3 m = origin - position;
    if (InsideBox(m, halfExtents))
        return InsideHit(hit, collider, origin, delta);
    int axis;
    bool positive;
    if (!BoxSlab(m, delta, halfExtents, hit.t, axis, positive))
        return false;
    Hx::Vec3 normal;
    normal.TrySetComponent(axis, positive ? 1.0f : -1.0f);
    hit.normal = normal;
    hit.point = origin + delta * hit.t;
    return true;
}

} // namespace Vo
