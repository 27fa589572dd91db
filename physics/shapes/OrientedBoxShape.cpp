/*
 * Answers support and ray queries by turning them into the box's own frame, where its faces are
 * axis-aligned, and turning the answer back. The extents are scaled already, so no scale is
 * applied here.
 */
#include "physics/shapes/OrientedBoxShape.h"

#include "physics/narrowphase/BoxFeatures.h"
#include "physics/shapes/BoxSlab.h"
#include "physics/shapes/InsideHit.h"

namespace Vo
{

Hx::Vec3 OrientedBoxShape::Support(const Hx::Vec3& d) const
{
    const Hx::Vec3 l = orientation.TransposeMultVec(d);
    // A zero component takes the positive side, so the result is a corner even for a direction
    // square to a face.
    const Hx::Vec3 corner(l.x >= 0.0f ? halfExtents.x : -halfExtents.x,
                          l.y >= 0.0f ? halfExtents.y : -halfExtents.y,
                          l.z >= 0.0f ? halfExtents.z : -halfExtents.z);
    return position + orientation * corner;
}

Hx::Vec3 OrientedBoxShape::InverseInertia() const
{
    const Hx::Vec3 e2 = halfExtents * halfExtents;
    return Hx::Vec3(3.0f / (e2.y + e2.z), 3.0f / (e2.x + e2.z), 3.0f / (e2.x + e2.y));
}

Hx::Vec3 OrientedBoxShape::Corner(int k) const
{
    return position + orientation * (BoxCornerSigns[k] * halfExtents);
}

bool OrientedBoxShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    const Hx::Vec3 m = orientation.TransposeMultVec(origin - position);
    if (InsideBox(m, halfExtents))
        return InsideHit(hit, collider, origin, delta);
    int axis;
    bool positive;
    if (!BoxSlab(m, orientation.TransposeMultVec(delta), halfExtents, hit.t, axis, positive))
        return false;
    const Hx::Vec3 column = orientation.GetColumn(axis);
    // The column of the struck axis is the positive face's outward normal; entry through the
    // negative face reverses it.
    hit.normal = positive ? column : -column;
    hit.point = origin + delta * hit.t;
    return true;
}

} // namespace Vo
