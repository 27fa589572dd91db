/*
 * Finds the contact between one mesh triangle and an oriented box, with the segment and clipping
 * helpers that place its point. The triangle is moved into the box's frame, where the box is just
 * a range of plus or minus its half extents on each coordinate. Any axis that separates the two
 * ends the test; among the edge axes and the triangle's normal, the smallest overlap wins. That
 * winner is kept as one integer, which the second half decodes to choose the features and build
 * the point in world space.
 */
#include "physics/narrowphase/TriangleBoxTest.h"

#include "physics/narrowphase/BoxFeatures.h"

#include <cmath>

namespace Vo
{

namespace
{

// The flag bit of triangle edge j (from vertex j to vertex j + 1).
constexpr uint32_t EdgeFlagOf[3] = {Hx::PhysicsMesh::EdgeFlag01, Hx::PhysicsMesh::EdgeFlag12,
                                    Hx::PhysicsMesh::EdgeFlag20};

// The box edge along axis k furthest along d: its two corner numbers.
void BoxEdgeAlong(int k, const Hx::Vec3& d, int& first, int& second)
{
    // A corner number holds one bit per axis: 1 for x, 2 for y, 4 for z. The two axes other than k
    // take their side from d, and bit k is clear in first and set in second. For k = 0 and d = (0,
    // 0.6, -0.8) this gives corners 2 and 3. A zero component picks the negative side.
    if (k == 0)
    {
        first = (d.y > 0.0f ? 2 : 0) + (d.z > 0.0f ? 4 : 0);
        second = first + 1;
    }
    else if (k == 1)
    {
        first = (d.z > 0.0f ? 4 : 0) + (d.x > 0.0f ? 1 : 0);
        second = first + 2;
    }
    else
    {
        first = (d.x > 0.0f ? 1 : 0) + (d.y > 0.0f ? 2 : 0);
        second = first + 4;
    }
}

} // namespace

Hx::Vec3 SegmentClosestMidpoint(const Hx::Vec3& p0, const Hx::Vec3& p1, const Hx::Vec3& q0,
                                const Hx::Vec3& q1)
{
    const Hx::Vec3 d1 = p1 - p0;
    const Hx::Vec3 d2 = q1 - q0;
    const Hx::Vec3 r = q0 - p0;
    const float a = d1.Dot(d1);
    const float b = d1.Dot(d2);
    const float e = d2.Dot(d2);
    // Equals a * e times the squared sine of the angle between the segments, so the cut-off below
    // depends on their lengths too, and also catches a segment of zero length before the division.
    const float den = a * e - b * b;
    if (std::fabs(den) < 0.000001f)
        return (p0 + p1 + q0 + q1) * 0.25f;
    // Solves for the closest points of the two infinite lines. From (0,0,0)-(2,0,0) and
    // (1,-1,1)-(1,1,1), den is 16 and s and t are both 0.5, so the result is (1, 0, 0.5).
    const float s = Clamp((e * r.Dot(d1) - b * r.Dot(d2)) / den, 0.0f, 1.0f);
    const float t = Clamp((b * r.Dot(d1) - a * r.Dot(d2)) / den, 0.0f, 1.0f);
    return ((p0 + d1 * s) + (q0 + d2 * t)) * 0.5f;
}

int ClipPolygonBelow(const Hx::Vec3* points, int count, int axis, float bound, Hx::Vec3* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Hx::Vec3& p = points[i];
        const Hx::Vec3& next = points[(i + 1) % count];
        const bool inside = p.Axis(axis) <= bound;
        if (inside)
            out[written++] = p;
        // The edge crosses the bound, so the crossing point is added; the ends lie on different
        // sides, so the divisor cannot be zero. From -1 to 3 with bound 1, u is 0.5. A point
        // exactly on the bound counts as inside and is written again if its neighbour is outside.
        if (inside != (next.Axis(axis) <= bound))
        {
            const float u = (bound - p.Axis(axis)) / (next.Axis(axis) - p.Axis(axis));
            out[written++] = p * (1.0f - u) + next * u;
        }
    }
    return written;
}

int ClipPolygonAbove(const Hx::Vec3* points, int count, int axis, float bound, Hx::Vec3* out)
{
    if (count < 3)
        return 0;
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Hx::Vec3& p = points[i];
        const Hx::Vec3& next = points[(i + 1) % count];
        // The bound is passed as a half extent and negated here, so both clips take the same
        // value: 2 keeps everything from -2 up.
        const bool inside = p.Axis(axis) >= -bound;
        if (inside)
            out[written++] = p;
        if (inside != (next.Axis(axis) >= -bound))
        {
            const float u = (-bound - p.Axis(axis)) / (next.Axis(axis) - p.Axis(axis));
            out[written++] = p * (1.0f - u) + next * u;
        }
    }
    return written;
}

Hx::Vec3 ClipTriangleToBoxFace(const Hx::Vec3 local[3], int k0, int k1, bool positive,
                               const OrientedBoxShape& box, Hx::IDebugDraw* debugDraw)
{
    const Hx::Vec3& h = box.halfExtents;
    // The axis numbers sum to 3: with k0 = 0 and k1 = 2 the face's own axis is 1.
    const int k2 = 3 - k0 - k1;
    // Each clip adds at most one point: a triangle never grows past seven.
    Hx::Vec3 a[8] = {local[0], local[1], local[2]};
    Hx::Vec3 b[8];
    // The clips pass the polygon between a and b by turns; each below/above pair must end in a,
    // which the loops further down read.
    int count = ClipPolygonBelow(a, 3, k0, h.Axis(k0), b);
    count = ClipPolygonAbove(b, count, k0, h.Axis(k0), a);
    // Fewer than three points may remain where the triangle only touches a bound. ClipPolygonBelow
    // does not check for that, so they are dropped here.
    if (count > 2)
    {
        count = ClipPolygonBelow(a, count, k1, h.Axis(k1), b);
        count = ClipPolygonAbove(b, count, k1, h.Axis(k1), a);
    }
    else
        count = 0;

    Hx::Vec3 sum;
    // Only the chosen face's plane is tested below; points beyond the opposite face still count
    // toward the mean.
    int inside = 0;
    for (int i = 0; i < count; ++i)
        if (positive ? a[i].Axis(k2) <= h.Axis(k2) : a[i].Axis(k2) >= -h.Axis(k2))
        {
            sum += a[i];
            ++inside;
        }
    if (debugDraw)
        for (int i = 0; i < count; ++i)
        {
            Hx::Vec3 onFace = a[i];
            onFace.Axis(k2) = positive ? h.Axis(k2) : -h.Axis(k2);
            debugDraw->VDrawPoint(box.position + box.orientation * onFace);
        }
    Hx::Vec3 point;
    if (inside > 0)
    {
        // With a half extent of 1, a mean of 0.5 on the positive side ends at 0.75, and a mean of
        // -0.5 on the negative side at -0.75.
        point = sum / static_cast<float>(inside);
        // Halfway between the face plane and the mean depth of the clipped points.
        point.Axis(k2) =
            positive ? (h.Axis(k2) + point.Axis(k2)) * 0.5f : (point.Axis(k2) - h.Axis(k2)) * 0.5f;
    }
    return box.position + box.orientation * point;
}

bool CollideTriangleOrientedBox(CollisionInfo& out, const CollisionTriangle& triangle,
                                const OrientedBoxShape& box, Hx::IDebugDraw* debugDraw)
{
    const Hx::Mtx33& r = box.orientation;
    const Hx::Vec3& c = box.position;
    const Hx::Vec3& h = box.halfExtents;
    const Hx::Vec3 q[3] = {r.TransposeMultVec(triangle.vertex[0] - c),
                           r.TransposeMultVec(triangle.vertex[1] - c),
                           r.TransposeMultVec(triangle.vertex[2] - c)};
    const Hx::Vec3 m = r.TransposeMultVec(triangle.normal);
    const Hx::Vec3 f[3] = {q[1] - q[0], q[2] - q[1], q[0] - q[2]};
    // Half the box's extent along an axis, scaled by that axis's length; it is a distance only for
    // a unit axis.
    const auto radius = [&](const Hx::Vec3& axis)
    { return h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z); };

    float best = 1e6f;
    int index = 0;
    Hx::Vec3 candidate;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
        {
            const Hx::Vec3& e = f[j];
            // Box axis k crossed with the triangle edge. Parallel directions give a zero vector,
            // which is skipped below because it has no direction to test.
            const Hx::Vec3 a = k == 0   ? Hx::Vec3(0.0f, -e.z, e.y)
                               : k == 1 ? Hx::Vec3(e.z, 0.0f, -e.x)
                                        : Hx::Vec3(-e.y, e.x, 0.0f);
            const float lengthSq = a.LengthSq();
            if (!(lengthSq > 0.0f))
                continue;
            const float length = std::sqrt(lengthSq);
            // The axis is perpendicular to edge j, so both its ends project to the same value; one
            // end and the opposite vertex span the whole triangle.
            const float pe = a.Dot(q[j]);
            const float po = a.Dot(q[(j + 2) % 3]);
            const float lo = Min(pe, po);
            const float hi = Max(pe, po);
            const float rb = radius(a);
            // How far the box must move along +a to clear the triangle; down is the same for -a.
            // Either way the candidate points from the triangle toward the box.
            const float up = hi + rb;
            if (up < 0.0f)
                return false;
            if (up / length < best)
            {
                best = up / length;
                candidate = a / length;
                // Packs box axis, triangle edge and sign. For k = 2, j = 1 and the negative
                // direction it is 15, from which 15 / 6 gives 2 and (15 % 6) / 2 gives 1.
                index = 6 * k + 2 * j;
            }
            const float down = (rb - lo) / length;
            if (down < 0.0f)
                return false;
            if (down < best)
            {
                best = down;
                candidate = -a / length;
                index = 6 * k + 2 * j + 1;
            }
        }
    // The box's face axes can only reject; they never compete for the least overlap, so no contact
    // takes its normal from them.
    for (int k = 0; k < 3; ++k)
    {
        const float lo = Min(Min(q[0].Axis(k), q[1].Axis(k)), q[2].Axis(k));
        const float hi = Max(Max(q[0].Axis(k), q[1].Axis(k)), q[2].Axis(k));
        if (hi + h.Axis(k) < 0.0f || h.Axis(k) - lo < 0.0f)
            return false;
    }
    // The plane's offset from the box centre along the normal. With the centre 0.9 in front, p is
    // -0.9; if rm is 1, the box reaches 0.1 behind the plane.
    const float p = m.Dot(q[0]);
    const float rm = radius(m);
    if (p + rm < 0.0f)
        return false;
    if (p + rm < best)
    {
        best = p + rm;
        index = 24;
    }
    if (rm - p < 0.0f)
        return false;

    if (debugDraw)
    {
        debugDraw->VSetShapeColor(Hx::Vec3(1.0f, 1.0f, 1.0f));
        debugDraw->VSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    }
    // Written before the seam check, so a contact switched to the triangle's normal keeps the
    // edge's overlap as its depth.
    out.depth = best;
    // An edge whose flag is clear (a seam between coplanar triangles) pushes along the face.
    if (index < 18 && !(triangle.edgeFlags & EdgeFlagOf[(index % 6) / 2]))
        index = 24;
    if (triangle.normal.Dot(c - triangle.vertex[0]) < 0.0f)
        return false;

    const Hx::Vec3* v = triangle.vertex;
    const Hx::Vec3& n = triangle.normal;
    Hx::Vec3 point;
    if (index < 24)
    {
        const int k = index / 6;
        const int j = (index % 6) / 2;
        int first, second;
        // The candidate points toward the box, so its opposite selects the box edge nearest the
        // triangle.
        BoxEdgeAlong(k, -candidate, first, second);
        const Hx::Vec3 e0 = box.Corner(first);
        const Hx::Vec3 e1 = box.Corner(second);
        const Hx::Vec3& pj = v[j];
        const Hx::Vec3& pk = v[(j + 1) % 3];
        point = SegmentClosestMidpoint(pj, pk, e0, e1);
        if (debugDraw)
        {
            debugDraw->VDrawPoint(pj * 0.9f + pk * 0.1f);
            debugDraw->VDrawPoint(pj * 0.1f + pk * 0.9f);
            debugDraw->VDrawLine(e0, e1);
        }
        out.normal = r * candidate;
    }
    else
    {
        out.normal = n;
        if (debugDraw)
        {
            debugDraw->VDrawPoint(v[0] * 0.5f + v[1] * 0.25f + v[2] * 0.25f);
            debugDraw->VDrawPoint(v[0] * 0.25f + v[1] * 0.5f + v[2] * 0.25f);
            debugDraw->VDrawPoint(v[0] * 0.25f + v[1] * 0.25f + v[2] * 0.5f);
            debugDraw->VSetShapeColor(Hx::Vec3(0.0f, 0.5f, 1.0f));
        }
        int corners[4];
        const int count = SelectBoxFeature(-m, corners);
        // Moves a point half its distance to the triangle's plane: 0.2 behind it becomes 0.1
        // behind.
        const auto halfwayToPlane = [&](const Hx::Vec3& x) { return x - n * (n.Dot(x - v[0]) * 0.5f); };
        if (count == 1)
        {
            const Hx::Vec3 corner = box.Corner(corners[0]);
            if (debugDraw)
                debugDraw->VDrawPoint(corner);
            point = halfwayToPlane(corner);
        }
        else if (count == 2)
        {
            const Hx::Vec3 e0 = box.Corner(corners[0]);
            const Hx::Vec3 d = box.Corner(corners[1]) - e0;
            float lo = 1e30f, hi = -1e30f;
            for (int i = 0; i < 3; ++i)
            {
                // The vertex's position along the box edge, 0 at e0 and 1 at the other end. Values
                // of -0.5, 0.2 and 0.6 clamp to the span 0 to 0.6, whose middle is 0.3.
                const float s = (v[i] - e0).Dot(d) / d.LengthSq();
                lo = Min(lo, s);
                hi = Max(hi, s);
            }
            // Only raised and only lowered: a triangle wholly beyond one end gives a point
            // beyond that end.
            lo = Max(lo, 0.0f);
            hi = Min(hi, 1.0f);
            if (debugDraw)
            {
                debugDraw->VDrawLine(e0, e0 + d);
                debugDraw->VDrawPoint(e0 + d * lo);
                debugDraw->VDrawPoint(e0 + d * hi);
            }
            point = halfwayToPlane(e0 + d * ((lo + hi) * 0.5f));
        }
        else
        {
            // Differences between corner numbers name the free axes, which relies on the lowest
            // corner coming first. Corners 1, 3, 5, 7 give differences 2 and 4, so axes 1 and 2,
            // and a nonzero first corner means the positive side.
            const int f0 = corners[1] - corners[0];
            const int f1 = corners[2] - corners[0];
            const int k0 = f0 == 1 ? 0 : f0 == 2 ? 1 : 2;
            const int k1 = f1 == 1 ? 0 : f1 == 2 ? 1 : 2;
            if (debugDraw)
            {
                const int order[4] = {0, 1, 3, 2};
                for (int i = 0; i < 4; ++i)
                    debugDraw->VDrawLine(box.Corner(corners[order[i]]),
                                         box.Corner(corners[order[(i + 1) % 4]]));
            }
            point = ClipTriangleToBoxFace(q, k0, k1, corners[0] != 0, box, debugDraw);
        }
    }
    out.pointOnA = point;
    out.pointOnB = point;
    return true;
}

} // namespace Vo
