/*
 * Gives a solid cylinder its extreme points, inertia, wire drawing and ray hits. The ray test
 * divides the cylinder to unit size, then asks whether the origin is within the infinite cylinder
 * about the axis. If so, only a cap can be struck from outside; if not, the side entry comes first
 * and may lead on to a cap.
 */
#include "physics/shapes/CylinderShape.h"

#include "physics/shapes/InsideHit.h"
#include "physics/shapes/SupportBounds.h"
#include "physics/shapes/UnitCylinderEntry.h"
#include "physics/shapes/WireCircle.h"

#include <cmath>

namespace Vo
{

Hx::Vec3 CylinderShape::Support(const Hx::Vec3& direction) const
{
    const Hx::Vec3 l = LocalDirection(direction);
    const float z = l.z >= 0.0f ? halfHeight : -halfHeight;
    const float sigmaSq = l.x * l.x + l.y * l.y;
    // Along the axis every point of the cap is equally far, so its centre is taken and a division
    // by zero avoided.
    if (sigmaSq == 0.0f)
        return ToWorld(Hx::Vec3(0.0f, 0.0f, z));
    const float k = radius / std::sqrt(sigmaSq);
    return ToWorld(Hx::Vec3(l.x * k, l.y * k, z));
}

Hx::AABB CylinderShape::Bounds() const
{
    return SupportBounds(*this);
}

Hx::Vec3 CylinderShape::InverseInertia() const
{
    const float h = scale.z * halfHeight;
    const float rx = scale.x * radius;
    const float ry = scale.y * radius;
    return Hx::Vec3(12.0f / (3.0f * ry * ry + 4.0f * h * h), 12.0f / (3.0f * rx * rx + 4.0f * h * h),
                    4.0f / (rx * rx + ry * ry));
}

void CylinderShape::DebugDraw(Hx::IDebugDraw& draw) const
{
    draw.VSetLineColor(Hx::Vec3(0.1f, 1.0f, 0.05f));
    const Hx::Vec3 x = orientation.GetColumn(0) * (scale.x * radius);
    const Hx::Vec3 y = orientation.GetColumn(1) * (scale.y * radius);
    const Hx::Vec3 axis = orientation.GetColumn(2) * (scale.z * halfHeight);
    const Hx::Vec3 top = position + axis;
    const Hx::Vec3 bottom = position - axis;
    DrawWireCircle(draw, top, y, x);
    DrawWireCircle(draw, bottom, y, x);
    draw.VDrawLine(bottom + x, top + x);
    draw.VDrawLine(bottom - x, top - x);
    draw.VDrawLine(bottom + y, top + y);
    draw.VDrawLine(bottom - y, top - y);
}

// Worked in the frame where the cylinder has unit radius and unit half height.
bool CylinderShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    // Written before any test, so it changes on a miss too: callers must go by the return value.
    hit.collider = collider;
    // Both sizes must be nonzero. Resizing the frame leaves t unchanged, so a t found here serves
    // the world segment as it is.
    const Hx::Vec3 unit(1.0f / radius, 1.0f / radius, 1.0f / halfHeight);
    const Hx::Vec3 o = orientation.TransposeMultVec(origin - position) * unit;
    const Hx::Vec3 d = orientation.TransposeMultVec(delta) * unit;
    const auto outsideAt = [&](float t)
    {
        const float x = o.x + d.x * t;
        const float y = o.y + d.y * t;
        return x * x + y * y > 1.0f;
    };
    const Hx::Vec3 up = orientation.GetColumn(2);
    // The caps: the top one reached going down, the bottom one going up.
    const auto capHit = [&](bool top)
    {
        if (top ? !(d.z < 0.0f) : !(d.z > 0.0f))
            return false;
        // With o.z 3 and d.z -4 the top cap is met at t 0.5. An origin beyond the cap cannot give
        // a negative t.
        hit.t = top ? -(o.z - 1.0f) / d.z : -(o.z + 1.0f) / d.z;
        if (hit.t > 1.0f || outsideAt(hit.t))
            return false;
        hit.normal = top ? up : -up;
        hit.point = origin + delta * hit.t;
        return true;
    };

    const float rhoSq = o.x * o.x + o.y * o.y;
    if (rhoSq <= 1.0f)
    {
        if (o.z > 1.0f)
            return capHit(true);
        if (o.z < -1.0f)
            return capHit(false);
        return InsideHit(hit, collider, origin, delta);
    }
    if (!UnitCylinderEntry(o, d, rhoSq, hit.t))
        return false;
    // The entry is on the infinite cylinder, so a height past 1 means the line may still cross
    // that cap further on.
    const float z = d.z * hit.t + o.z;
    if (z > 1.0f)
        return capHit(true);
    if (z < -1.0f)
        return capHit(false);
    // The point is on the unit circle, so the normal has unit length already.
    hit.normal = orientation * Hx::Vec3(o.x + d.x * hit.t, o.y + d.y * hit.t, 0.0f);
    hit.point = origin + delta * hit.t;
    return true;
}

} // namespace Vo
