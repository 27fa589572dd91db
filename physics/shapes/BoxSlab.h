#pragma once
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Vo
{

// The box ray tests' slab walk in the box's own frame: m the origin relative to the centre,
// d the delta, h the half extents. On a hit gives t, the axis entered last and whether it
// was entered through its positive face.
inline bool BoxSlab(const Hx::Vec3& m, const Hx::Vec3& d, const Hx::Vec3& h, float& t, int& axis,
                    bool& positive)
{
    const float mv[3] = {m.x, m.y, m.z};
    const float dv[3] = {d.x, d.y, d.z};
    const float hv[3] = {h.x, h.y, h.z};
    float tmin = 0.0f;
    float tmax = 1.0f;
    axis = 0;
    positive = false;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(dv[i]) < 0.00001f)
        {
            if (std::fabs(mv[i]) > hv[i])
                return false;
            continue;
        }
        float t1 = (-hv[i] - mv[i]) / dv[i];
        float t2 = (hv[i] - mv[i]) / dv[i];
        bool throughPositive = false;
        if (t1 > t2)
        {
            const float swap = t1;
            t1 = t2;
            t2 = swap;
            throughPositive = true;
        }
        if (t1 > tmin)
        {
            tmin = t1;
            axis = i;
            positive = throughPositive;
        }
        if (t2 < tmax)
            tmax = t2;
        if (tmin > tmax)
            return false;
    }
    t = tmin;
    return true;
}

inline bool InsideBox(const Hx::Vec3& m, const Hx::Vec3& h)
{
    return std::fabs(m.x) <= h.x && std::fabs(m.y) <= h.y && std::fabs(m.z) <= h.z;
}

} // namespace Vo
