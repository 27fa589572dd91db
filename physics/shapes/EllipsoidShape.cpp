/*
 * Treats the ellipsoid as a unit sphere stretched along its local axes; support, inertia and
 * drawing all use the scaled semi-axes.
 */
#include "physics/shapes/EllipsoidShape.h"

#include "physics/shapes/SupportBounds.h"
#include "physics/shapes/WireCircle.h"

namespace Vo
{

Hx::Vec3 EllipsoidShape::Support(const Hx::Vec3& direction) const
{
    const Hx::Vec3 axes = halfSize * scale;
    // The direction is stretched before normalising, to find the sphere point that maps to the
    // extreme one: semi-axes (2, 1, 1) and local direction (1, 1, 0) give u near (0.894, 0.447, 0)
    // and the local point (1.789, 0.447, 0).
    const Hx::Vec3 u = (axes * orientation.TransposeMultVec(direction)).Normalize();
    return position + orientation * (axes * u);
}

Hx::AABB EllipsoidShape::Bounds() const
{
    return SupportBounds(*this);
}

Hx::Vec3 EllipsoidShape::InverseInertia() const
{
    const Hx::Vec3 axes = halfSize * scale;
    const Hx::Vec3 sq = axes * axes;
    return Hx::Vec3(5.0f / (sq.y + sq.z), 5.0f / (sq.x + sq.z), 5.0f / (sq.x + sq.y));
}

void EllipsoidShape::DebugDraw(Hx::IDebugDraw& draw) const
{
    draw.VSetLineColor(Hx::Vec3(0.1f, 1.0f, 0.05f));
    const Hx::Vec3 ax = orientation.GetColumn(0) * (scale.x * halfSize.x);
    const Hx::Vec3 ay = orientation.GetColumn(1) * (scale.y * halfSize.y);
    const Hx::Vec3 az = orientation.GetColumn(2) * (scale.z * halfSize.z);
    DrawWireCircle(draw, position, ay, ax);
    DrawWireCircle(draw, position, az, ay);
    DrawWireCircle(draw, position, ax, az);
}

} // namespace Vo
