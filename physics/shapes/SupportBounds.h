#pragma once
#include "physics/AABB.h"

namespace Vo
{

// The world box of a shape from its support points along the six unit axes, without margin.
template <class Shape> Hx::AABB SupportBounds(const Shape& shape)
{
    Hx::AABB box;
    box.max.x = shape.Support(Hx::Vec3(1, 0, 0)).x;
    box.max.y = shape.Support(Hx::Vec3(0, 1, 0)).y;
    box.max.z = shape.Support(Hx::Vec3(0, 0, 1)).z;
    box.min.x = shape.Support(Hx::Vec3(-1, 0, 0)).x;
    box.min.y = shape.Support(Hx::Vec3(0, -1, 0)).y;
    box.min.z = shape.Support(Hx::Vec3(0, 0, -1)).z;
    return box;
}

} // namespace Vo
