/*
 * Gives a solid cone its extreme points, inertia, wire drawing and ray hits. Support works on the
 * unscaled cone in local space and ToWorld places the result. The ray test reduces the cone to a
 * unit one and sorts the origin by region, since the region decides whether the side or the base
 * can be struck first.
 */
#include "physics/shapes/ConeShape.h"

#include "physics/shapes/InsideHit.h"
#include "physics/shapes/SupportBounds.h"
#include "physics/shapes/WireCircle.h"

#include <cmath>

namespace Vo
{

Hx::Vec3 ConeShape::Support(const Hx::Vec3& direction) const
{
    const Hx::Vec3 l = LocalDirection(direction).Normalize();
    const float sigma = std::sqrt(l.x * l.x + l.y * l.y);
    // The apex scores halfHeight * l.z and the rim baseRadius * sigma - halfHeight * l.z, so this
    // compares the two. With both sizes 1 and l (0.6, 0, 0.8), 1.6 beats 0.6 and the apex wins.
    if (2.0f * halfHeight * l.z > baseRadius * sigma)
        return ToWorld(Hx::Vec3(0.0f, 0.0f, halfHeight));
    // Straight down there is no rim direction to divide out, so the base centre is given.
    if (sigma == 0.0f)
        return ToWorld(Hx::Vec3(l.x, l.y, -halfHeight));
    return ToWorld(Hx::Vec3(baseRadius * l.x / sigma, baseRadius * l.y / sigma, -halfHeight));
}

Hx::AABB ConeShape::Bounds() const
{
    return SupportBounds(*this);
}

Hx::Vec3 ConeShape::InverseInertia() const
{
    // The inertia is per unit mass about the centre of mass, not about the position.
    constexpr float TwentyThirds = 6.6666665f;
    const float h = scale.z * halfHeight;
    const float rx = scale.x * baseRadius;
    const float ry = scale.y * baseRadius;
    return Hx::Vec3(TwentyThirds / (h * h + ry * ry), TwentyThirds / (h * h + rx * rx),
                    TwentyThirds / (rx * rx + ry * ry));
}

void ConeShape::DebugDraw(Hx::IDebugDraw& draw) const
{
    draw.VSetLineColor(Hx::Vec3(0.1f, 1.0f, 0.05f));
    const Hx::Vec3 x = orientation.GetColumn(0) * (scale.x * baseRadius);
    const Hx::Vec3 y = orientation.GetColumn(1) * (scale.y * baseRadius);
    const Hx::Vec3 axis = orientation.GetColumn(2) * (scale.z * halfHeight);
    const Hx::Vec3 apex = position + axis;
    const Hx::Vec3 base = position - axis;
    DrawWireCircle(draw, base, y, x);
    draw.VDrawLine(base + x, apex);
    draw.VDrawLine(base - x, apex);
    draw.VDrawLine(base + y, apex);
    draw.VDrawLine(base - y, apex);
}

// Worked in the frame where the cone is x^2 + y^2 = z^2 for -1 <= z <= 0: apex at the
// origin, base at z = -1.
bool ConeShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    hit.collider = collider;
    const Hx::Vec3 lo = orientation.TransposeMultVec(origin - position);
    const Hx::Vec3 ld = orientation.TransposeMultVec(delta);
    // The height is halved and shifted, so local z +halfHeight becomes 0 and -halfHeight becomes
    // -1.
    const Hx::Vec3 o(lo.x / baseRadius, lo.y / baseRadius, lo.z / halfHeight * 0.5f - 0.5f);
    const Hx::Vec3 d(ld.x / baseRadius, ld.y / baseRadius, ld.z / halfHeight * 0.5f);
    const float g = o.x * o.x + o.y * o.y - o.z * o.z;
    const float q = d.x * d.x + d.y * d.y - d.z * d.z;
    const float i = d.x * o.x + d.y * o.y - d.z * o.z;
    const float discriminant = i * i - q * g;

    // Right at the apex the side has no normal: the axis stands in.
    const auto sideHit = [&]()
    {
        // The normal is the unit cone's gradient (x, y, -z) taken back through the unequal
        // divisors, then multiplied by 2 * halfHeight * baseRadius to clear the fractions.
        const float zt = o.z + d.z * hit.t;
        const Hx::Vec3 side =
            orientation * Hx::Vec3(2.0f * halfHeight * (o.x + d.x * hit.t),
                                   2.0f * halfHeight * (o.y + d.y * hit.t), -baseRadius * zt);
        const float length = side.Length();
        hit.normal = length > 0.0f ? side / length : orientation.GetColumn(2);
        hit.point = origin + delta * hit.t;
        return true;
    };
    // The origin lies outside the cone wherever these are used, so a hit behind it (negative
    // t) is no hit: the nearest-hit search would otherwise prefer it to every true one.
    const auto baseHit = [&]()
    {
        if (!(d.z > 0.0f))
            return false;
        hit.t = -(o.z + 1.0f) / d.z;
        const float x = o.x + d.x * hit.t;
        const float y = o.y + d.y * hit.t;
        if (hit.t < 0.0f || hit.t > 1.0f || x * x + y * y > 1.0f)
            return false;
        hit.normal = -orientation.GetColumn(2);
        hit.point = origin + delta * hit.t;
        return true;
    };

    if (g > 0.0f)
    {
        if (d.Dot(o) > 0.0f || q == 0.0f || discriminant < 0.0f)
            return false;
        // With q negative the other root lies behind the origin; with q positive this is the
        // smaller one.
        hit.t = (-i - std::sqrt(discriminant)) / q;
        if (hit.t < 0.0f || hit.t > 1.0f)
            return false;
        const float zt = o.z + d.z * hit.t;
        // The equation also describes a mirrored cone above the apex, and a crossing there is no
        // hit. One below z = -1 is on the side's extension, from where the line may still come up
        // through the base.
        if (zt >= 0.0f)
            return false;
        return zt < -1.0f ? baseHit() : sideHit();
    }
    if (o.z > 0.0f)
    {
        if (q == 0.0f || discriminant < 0.0f)
            return false;
        // From inside the mirrored cone a negative q makes this the later crossing: o (0.5, 0, 1)
        // and d (0, 0, -2) have roots 0.25 on the mirror and 0.75 on the cone, at z -0.5.
        hit.t = (-i - std::sqrt(discriminant)) / q;
        if (hit.t < 0.0f || hit.t > 1.0f)
            return false;
        const float zt = o.z + d.z * hit.t;
        if (zt > 0.0f || zt < -1.0f)
            return false;
        return sideHit();
    }
    if (o.z >= -1.0f)
        return InsideHit(hit, collider, origin, delta);
    return baseHit();
}

} // namespace Vo
