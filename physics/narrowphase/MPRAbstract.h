#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// A convex shape as the portal test sees it: a support mapping and a point inside.
class MPRAbstract
{
public:
    virtual ~MPRAbstract() = default;
    // The world point of the shape furthest along the direction (of any length); written to
    // out and returned.
    virtual Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const = 0;
    virtual Hx::Vec3& GetCenter(Hx::Vec3& out) const = 0;
};

} // namespace Vo
