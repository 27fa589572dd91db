#include "physics/narrowphase/BoxSeparatingAxes.h"

#include "physics/narrowphase/BoxFeatures.h"

#include <cmath>

namespace Vo
{

namespace
{

// One box as both tests see it; an aligned box has the identity orientation and is moved
// into by clamping.
struct SatBox
{
    ColliderAbstract* collider;
    Hx::Vec3 centre;
    Hx::Mtx33 axes;
    float half[3];
    bool aligned;

    Hx::Vec3 Corner(int k) const
    {
        return centre + axes * (BoxCornerSigns[k] * Hx::Vec3(half[0], half[1], half[2]));
    }
    Hx::Vec3 MovedInto(Hx::Vec3 point) const
    {
        if (aligned)
            ClosestPointOnAlignedBox(point,
                                     AlignedBoxShape{collider, centre, Hx::Vec3(half[0], half[1], half[2])});
        else
            ClosestPointOnOrientedBox(
                point, OrientedBoxShape{collider, centre, axes, Hx::Vec3(half[0], half[1], half[2])});
        return point;
    }
};

SatBox FromShape(const OrientedBoxShape& box)
{
    return SatBox{box.collider,
                  box.position,
                  box.orientation,
                  {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z},
                  false};
}

SatBox FromShape(const AlignedBoxShape& box)
{
    return SatBox{box.collider,
                  box.position,
                  Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1),
                  {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z},
                  true};
}

// The closest points of the two edges' infinite lines, averaged.
Hx::Vec3 EdgeEdgePoint(const Hx::Vec3& p0, const Hx::Vec3& p1, const Hx::Vec3& q0, const Hx::Vec3& q1)
{
    const Hx::Vec3 d1 = p1 - p0;
    const Hx::Vec3 d2 = q1 - q0;
    const Hx::Vec3 r = q0 - p0;
    const float a = d1.Dot(d1);
    const float b = d1.Dot(d2);
    const float e = d2.Dot(d2);
    const float den = 2.0f * (a * e - b * b);
    if (den == 0.0f)
        return (p0 + p1 + q0 + q1) * 0.25f;
    const float s = 2.0f * (e * r.Dot(d1) - b * r.Dot(d2)) / den;
    const float u = 2.0f * (b * r.Dot(d1) - a * r.Dot(d2)) / den;
    return ((p0 + d1 * s) + (q0 + d2 * u)) * 0.5f;
}

void DrawPoints(Hx::IDebugDraw* draw, const Hx::Vec3& colour, const Hx::Vec3* points, int count)
{
    if (!draw)
        return;
    draw->VSetShapeColor(colour);
    for (int i = 0; i < count; ++i)
        draw->VDrawPoint(points[i]);
}

// The aligned-box test's edge axes compete unnormalised, with overlaps shrunk by |ai x bj|.
// Beside a nearly parallel pair of axes the other edge axes lie near face axes and would win
// with shrunken depths, so that test skips all nine when an element of C passes this limit in
// magnitude: axes pointing opposite ways (a box upside down) are as parallel as aligned ones.
constexpr float UnnormalisedParallelLimit = 0.95f;

bool CollideBoxes(CollisionInfo& out, const SatBox& a, const SatBox& b, bool normaliseEdgeAxes,
                  Hx::IDebugDraw* draw)
{
    float c[3][3];
    float absC[3][3];
    const Hx::Mtx33 cm = a.axes.TransposeMult(b.axes);
    bool parallel = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            c[i][j] = cm.RowCol(i, j);
            // The small term keeps nearly parallel axes from reporting a false separation.
            absC[i][j] = std::fabs(c[i][j]) + 0.00001f;
            parallel = parallel || (!normaliseEdgeAxes && std::fabs(c[i][j]) > UnnormalisedParallelLimit);
        }
    const Hx::Vec3 gap = b.centre - a.centre;
    const Hx::Vec3 tv = a.axes.TransposeMultVec(gap);
    const float t[3] = {tv.x, tv.y, tv.z};

    float best = 1e18f;
    Hx::Vec3 bestAxis;
    int bestIndex = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float overlap = a.half[i] + absC[i][0] * b.half[0] + absC[i][1] * b.half[1] +
                              absC[i][2] * b.half[2] - std::fabs(t[i]);
        if (overlap <= 0.0f)
            return false;
        if (overlap < best)
        {
            best = overlap;
            bestAxis = a.axes.GetColumn(i);
            bestIndex = i;
        }
    }
    for (int j = 0; j < 3; ++j)
    {
        const float overlap = absC[0][j] * a.half[0] + absC[1][j] * a.half[1] + absC[2][j] * a.half[2] +
                              b.half[j] - std::fabs(c[0][j] * t[0] + c[1][j] * t[1] + c[2][j] * t[2]);
        if (overlap <= 0.0f)
            return false;
        if (overlap < best)
        {
            best = overlap;
            bestAxis = b.axes.GetColumn(j);
            bestIndex = 3 + j;
        }
    }
    if (!parallel)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
            {
                const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
                const float overlap = a.half[i1] * absC[i2][j] + a.half[i2] * absC[i1][j] +
                                      b.half[j1] * absC[i][j2] + b.half[j2] * absC[i][j1] -
                                      std::fabs(c[i1][j] * t[i2] - c[i2][j] * t[i1]);
                if (overlap <= 0.0f)
                    return false;
                const Hx::Vec3 axis = a.axes.GetColumn(i).Cross(b.axes.GetColumn(j));
                if (normaliseEdgeAxes)
                {
                    // Normalised, every edge axis competes at its true overlap; only a pair
                    // whose cross product vanishes offers no direction. A nearly parallel pair
                    // carries the small terms divided by its short length, so its rounding
                    // noise never wins.
                    const float length = axis.Length();
                    if (length == 0.0f || !(overlap / length < best))
                        continue;
                    best = overlap / length;
                    bestAxis = axis / length;
                }
                else
                {
                    if (!(overlap < best))
                        continue;
                    best = overlap;
                    bestAxis = axis;
                }
                bestIndex = 6 + 3 * i + j;
            }
    if (bestIndex > 5 && !normaliseEdgeAxes)
        bestAxis = bestAxis.Normalize();

    out.a = a.collider;
    out.b = b.collider;
    out.depth = best;
    const bool flipped = bestAxis.Dot(gap) < 0.0f;
    const Hx::Vec3 n = flipped ? -bestAxis : bestAxis;

    int featureA[4];
    int featureB[4];
    const int na = SelectBoxFeature(a.axes.TransposeMultVec(n), featureA);
    const int nb = SelectBoxFeature(-b.axes.TransposeMultVec(n), featureB);
    Hx::Vec3 cornersA[4];
    Hx::Vec3 cornersB[4];
    for (int k = 0; k < na; ++k)
        cornersA[k] = a.Corner(featureA[k]);
    for (int k = 0; k < nb; ++k)
        cornersB[k] = b.Corner(featureB[k]);
    DrawPoints(draw, Hx::Vec3(1, 0, 0), cornersA, na);
    DrawPoints(draw, Hx::Vec3(1, 1, 0), cornersB, nb);

    Hx::Vec3 point;
    if (na == 4 && nb == 1)
    {
        // A face against a corner: the corner onto the face plane. Should the tolerance of the
        // feature choice pair a face with a corner under another axis, the corner moved into
        // the face's box stands in, so the record is never left half written.
        if (bestIndex <= 2)
        {
            const float side = flipped ? -1.0f : 1.0f;
            point =
                cornersB[0] - bestAxis * ((cornersB[0] - a.centre).Dot(bestAxis) - side * a.half[bestIndex]);
        }
        else
            point = a.MovedInto(cornersB[0]);
    }
    else if (na == 1 && nb == 4)
    {
        if (bestIndex >= 3 && bestIndex <= 5)
        {
            const float side = flipped ? 1.0f : -1.0f;
            point = cornersA[0] -
                    bestAxis * ((cornersA[0] - b.centre).Dot(bestAxis) - side * b.half[bestIndex - 3]);
        }
        else
            point = b.MovedInto(cornersA[0]);
    }
    else if (na == 4 && nb == 2)
    {
        const Hx::Vec3 moved[2] = {a.MovedInto(cornersB[0]), a.MovedInto(cornersB[1])};
        DrawPoints(draw, Hx::Vec3(1, 1, 0.5f), moved, 2);
        point = (moved[0] + moved[1]) * 0.5f;
    }
    else if (na == 2 && nb == 4)
    {
        const Hx::Vec3 moved[2] = {b.MovedInto(cornersA[0]), b.MovedInto(cornersA[1])};
        DrawPoints(draw, Hx::Vec3(1, 1, 0.5f), moved, 2);
        point = (moved[0] + moved[1]) * 0.5f;
    }
    else if (na == 4 && nb == 4)
    {
        Hx::Vec3 movedA[4];
        Hx::Vec3 movedB[4];
        Hx::Vec3 sum;
        for (int k = 0; k < 4; ++k)
        {
            movedA[k] = b.MovedInto(cornersA[k]);
            movedB[k] = a.MovedInto(cornersB[k]);
            sum += movedA[k] + movedB[k];
        }
        DrawPoints(draw, Hx::Vec3(1, 0, 0.5f), movedA, 4);
        DrawPoints(draw, Hx::Vec3(1, 1, 0.5f), movedB, 4);
        point = sum * 0.125f;
    }
    else if (na == 2 && nb == 2)
        point = EdgeEdgePoint(cornersA[0], cornersA[1], cornersB[0], cornersB[1]);
    else
        return false;

    out.normal = n;
    out.pointOnA = point;
    out.pointOnB = point;
    return true;
}

} // namespace

bool CollideOrientedBoxes(CollisionInfo& out, const OrientedBoxShape& first, const OrientedBoxShape& second,
                          Hx::IDebugDraw* debugDraw)
{
    return CollideBoxes(out, FromShape(first), FromShape(second), true, debugDraw);
}

bool CollideAlignedBoxOrientedBox(CollisionInfo& out, const AlignedBoxShape& aligned,
                                  const OrientedBoxShape& oriented, Hx::IDebugDraw* debugDraw)
{
    return CollideBoxes(out, FromShape(aligned), FromShape(oriented), false, debugDraw);
}

} // namespace Vo
