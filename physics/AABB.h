#pragma once
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Hx
{

// An axis-aligned box by its lower and upper corner: the world box of a collider and the
// box of a tree node.
struct AABB
{
    Vec3 min;
    Vec3 max;

    // Touching boxes overlap.
    bool Overlaps(const AABB& b) const
    {
        return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y &&
               min.z <= b.max.z && b.min.z <= max.z;
    }
    bool Contains(const AABB& inner) const
    {
        return inner.min.x >= min.x && inner.min.y >= min.y && inner.min.z >= min.z && inner.max.x <= max.x &&
               inner.max.y <= max.y && inner.max.z <= max.z;
    }
    AABB Grown(float margin) const { return AABB{min - margin, max + margin}; }
    // Moves only the side the displacement points to, axis by axis: a negative component
    // lowers the minimum, a positive or zero one raises the maximum.
    AABB ExtendedBy(const Vec3& displacement) const
    {
        AABB r = *this;
        (displacement.x < 0.0f ? r.min.x : r.max.x) += displacement.x;
        (displacement.y < 0.0f ? r.min.y : r.max.y) += displacement.y;
        (displacement.z < 0.0f ? r.min.z : r.max.z) += displacement.z;
        return r;
    }
    AABB Union(const AABB& b) const { return AABB{::Min(min, b.min), ::Max(max, b.max)}; }
    float Volume() const { return (max.x - min.x) * (max.y - min.y) * (max.z - min.z); }
    Vec3 Centre() const { return (min + max) * 0.5f; }
    bool IsFinite() const { return IsFinite(min) && IsFinite(max); }

    static bool IsFinite(const Vec3& v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

} // namespace Hx
