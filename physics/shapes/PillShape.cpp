/*
 * Models a pill as a segment along local Z grown by a sphere. Support picks an end of the segment
 * and adds the sphere's extreme point. The ray test measures in radii and finds its hit on the
 * infinite cylinder about the axis or on one of the two end spheres, and whichever is struck
 * supplies the normal.
 */
#include "physics/shapes/PillShape.h"

#include "physics/shapes/InsideHit.h"
#include "physics/shapes/SupportBounds.h"
#include "physics/shapes/UnitCylinderEntry.h"
#include "physics/shapes/WireCircle.h"

#include <cmath>
#include <initializer_list>

namespace Vo
{

Hx::Vec3 PillShape::Support(const Hx::Vec3& direction) const
{
    const Hx::Vec3 l = LocalDirection(direction);
    const Hx::Vec3 end(0.0f, 0.0f, l.z >= 0.0f ? halfHeight : -halfHeight);
    // The direction must not be zero, as its length divides. A level one takes the upper end.
    return ToWorld(end + l * (radius / l.Length()));
}

Hx::AABB PillShape::Bounds() const
{
    return SupportBounds(*this);
}

Hx::Vec3 PillShape::InverseInertia() const
{
    const float h = scale.z * halfHeight;
    const float rx = scale.x * radius;
    const float ry = scale.y * radius;
    const float rz = scale.z * radius;
    const float k = 10.0f * (4.0f * rz + 6.0f * h);
    // The 2 in the z term is a number, not a length.
    return Hx::Vec3(
        k / (5.0f * h * (3.0f * ry * ry + 4.0f * h * h) + 8.0f * rz * (5.0f * h * h + rz * rz + ry * ry)),
        k / (5.0f * h * (3.0f * rx * rx + 4.0f * h * h) + 8.0f * rz * (5.0f * h * h + rx * rx + rz * rz)),
        k / ((3.0f * h + 2.0f) * (rx * rx + ry * ry)));
}

void PillShape::DebugDraw(Hx::IDebugDraw& draw) const
{
    draw.VSetLineColor(Hx::Vec3(0.1f, 1.0f, 0.05f));
    const Hx::Vec3 x = orientation.GetColumn(0) * (scale.x * radius);
    const Hx::Vec3 y = orientation.GetColumn(1) * (scale.y * radius);
    const Hx::Vec3 z = orientation.GetColumn(2) * (scale.z * radius);
    const Hx::Vec3 axis = orientation.GetColumn(2) * (scale.z * halfHeight);
    const Hx::Vec3 top = position + axis;
    const Hx::Vec3 bottom = position - axis;
    for (const Hx::Vec3& end : {top, bottom})
    {
        DrawWireCircle(draw, end, y, x);
        DrawWireCircle(draw, end, z, y);
        DrawWireCircle(draw, end, x, z);
    }
    draw.VDrawLine(bottom + x, top + x);
    draw.VDrawLine(bottom - x, top - x);
    draw.VDrawLine(bottom + y, top + y);
    draw.VDrawLine(bottom - y, top - y);
}

namespace
{

// A sphere cap of unit radius about c in the pill's unit-radius frame.
struct Cap
{
    Hx::Vec3 centre;
    // Squared distance of the origin from the centre, less 1: positive outside the sphere.
    float k;
    // Negative while the delta heads toward the centre.
    float b;
    float discriminant;

    Cap(const Hx::Vec3& c, const Hx::Vec3& o, const Hx::Vec3& d) : centre(c)
    {
        const Hx::Vec3 w = o - c;
        k = w.LengthSq() - 1.0f;
        b = d.Dot(w);
        discriminant = b * b - k * d.LengthSq();
    }
    // For an origin outside the sphere, holds when the line meets it ahead. A negative b also
    // rules out a zero delta, by which T would divide.
    bool Reachable() const { return b < 0.0f && discriminant >= 0.0f; }
    // The nearer root, to be asked for only after Reachable. With the centre at 0, o (0, 0, 3) and
    // d (0, 0, -4) give k 8, b -12, discriminant 16 and t 0.5.
    float T(const Hx::Vec3& d) const { return (-b - std::sqrt(discriminant)) / d.LengthSq(); }
};

} // namespace

bool PillShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    hit.collider = collider;
    const Hx::Vec3 o = orientation.TransposeMultVec(origin - position) / radius;
    const Hx::Vec3 d = orientation.TransposeMultVec(delta) / radius;
    const float e = halfHeight / radius;
    const Cap upper(Hx::Vec3(0, 0, e), o, d);
    const Cap lower(Hx::Vec3(0, 0, -e), o, d);
    const Cap* cap = nullptr;
    Hx::Vec3 local;
    const float rhoSq = o.x * o.x + o.y * o.y;
    // Within the infinite cylinder, an origin past an end and outside that end's sphere can meet
    // only that cap first; otherwise it is inside the pill.
    if (rhoSq <= 1.0f)
    {
        if (o.z > e && upper.k > 0.0f)
            cap = &upper;
        else if (o.z < -e && lower.k > 0.0f)
            cap = &lower;
        else
            return InsideHit(hit, collider, origin, delta);
        if (!cap->Reachable())
            return false;
        hit.t = cap->T(d);
    }
    else
    {
        if (!UnitCylinderEntry(o, d, rhoSq, hit.t))
            return false;
        const float z = o.z + d.z * hit.t;
        // A cylinder entry past an end is not on the pill, so its t is replaced by the one for
        // that end's sphere.
        if (z > e || z < -e)
        {
            cap = z > e ? &upper : &lower;
            if (!cap->Reachable())
                return false;
            hit.t = cap->T(d);
        }
        else
            local = Hx::Vec3(o.x + d.x * hit.t, o.y + d.y * hit.t, 0.0f);
    }
    // Here and on the side, local is one radius long in this frame, so the normal needs no
    // normalising.
    if (cap)
        local = o + d * hit.t - cap->centre;
    hit.normal = orientation * local;
    hit.point = origin + delta * hit.t;
    return true;
}

} // namespace Vo
