/*
 * Tests a segment against a box by narrowing the parameter range [0, 1] axis by axis, in
 * coordinates relative to the box's centre, and gives up at the first axis that rules out a hit.
 */
#include "physics/RaySegmentBox.h"

namespace Hx
{

bool RaySegmentBox(const Vec3& origin, const Vec3& delta, const AABB& box, float& entry)
{
    const Vec3 centre = box.Centre();
    const Vec3 half = (box.max - box.min) * 0.5f;
    const Vec3 d = origin - centre;
    const float dv[3] = {d.x, d.y, d.z};
    const float hv[3] = {half.x, half.y, half.z};
    const float delta3[3] = {delta.x, delta.y, delta.z};
    if (std::fabs(dv[0]) <= hv[0] && std::fabs(dv[1]) <= hv[1] && std::fabs(dv[2]) <= hv[2])
    {
        entry = 0.0f;
        return true;
    }
    float tmin = 0.0f;
    float tmax = 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(delta3[i]) < 0.0001f)
        {
            if (std::fabs(dv[i]) > hv[i])
                return false;
            continue;
        }
        // With half extent 1, relative origin -3 and delta 4, t1 is 0.5 and t2 is 1, so this slab
        // is entered halfway.
        float t1 = (-hv[i] - dv[i]) / delta3[i];
        float t2 = (hv[i] - dv[i]) / delta3[i];
        if (t1 > t2)
        {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
        }
        tmin = Max(tmin, t1);
        tmax = Min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    entry = tmin;
    return true;
}

} // namespace Hx
