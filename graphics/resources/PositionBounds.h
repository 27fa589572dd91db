#pragma once
#include "hexmoor/math/Vec3.h"

#include <algorithm>
#include <cmath>

namespace Hx
{

// The box around a mesh's positions and the radius of the sphere about the mesh's origin that
// holds them; the first position added starts the box.
class PositionBounds
{
public:
    void Add(const Vec3& p)
    {
        if (empty)
            minimum = maximum = p;
        empty = false;
        minimum = Vec3(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
        maximum = Vec3(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
        largestSq = std::max(largestSq, p.LengthSq());
    }

    float Radius() const { return std::sqrt(largestSq); }

    Vec3 minimum;
    Vec3 maximum;

private:
    float largestSq = 0.0f;
    bool empty = true;
};

} // namespace Hx
