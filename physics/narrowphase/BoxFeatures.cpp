/*
 * Finds which corners a box presents along a local direction, and brings outside points back to
 * the box. The collision tests build contact points from both; the sphere tests also rely on an
 * inside point staying unchanged, as zero distance tells them the centre is in the box.
 */
#include "physics/narrowphase/BoxFeatures.h"

#include "physics/shapes/AlignedBoxShape.h"
#include "physics/shapes/OrientedBoxShape.h"

#include <cmath>

namespace Vo
{

int SelectBoxFeature(const Hx::Vec3& d, int indices[4])
{
    // Compared without scaling, so the direction should be about unit length.
    constexpr float Free = 0.01f;
    int base = 0;
    int free[2] = {0, 0};
    int freeCount = 0;
    if (std::fabs(d.x) < Free)
        free[freeCount++] = 1;
    else if (d.x > 0.0f)
        base += 1;
    if (std::fabs(d.y) < Free)
        free[freeCount++] = 2;
    else if (d.y > 0.0f)
        base += 2;
    // With all three components that small, z goes by its sign.
    if (std::fabs(d.z) < Free && freeCount < 2)
        free[freeCount++] = 4;
    else if (d.z > 0.0f)
        base += 4;
    // For (0.7, 0, -0.7) base is 1 and y is free, giving corners 1 and 3.
    indices[0] = base;
    if (freeCount >= 1)
        indices[1] = base + free[0];
    if (freeCount == 2)
    {
        indices[2] = base + free[1];
        indices[3] = base + free[0] + free[1];
    }
    return 1 << freeCount;
}

void ClosestPointOnOrientedBox(Hx::Vec3& point, const OrientedBoxShape& box)
{
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int i = 0; i < 3; ++i)
    {
        // The axes are at right angles, so a shift along one leaves the others' t unchanged.
        const Hx::Vec3 axis = box.orientation.GetColumn(i);
        const float t = (point - box.position).Dot(axis);
        if (t > half[i])
            point -= axis * (t - half[i]);
        if (t < -half[i])
            point -= axis * (t + half[i]);
    }
}

void ClosestPointOnAlignedBox(Hx::Vec3& point, const AlignedBoxShape& box)
{
    const Hx::Vec3 low = box.position - box.halfExtents;
    const Hx::Vec3 high = box.position + box.halfExtents;
    point =
        Hx::Vec3(Clamp(point.x, low.x, high.x), Clamp(point.y, low.y, high.y), Clamp(point.z, low.z, high.z));
}

} // namespace Vo
