#pragma once
#include "physics/narrowphase/MPRAbstract.h"

namespace Vo
{

// Any shape value with Support(direction) and a position as a shape of the portal test:
// what colliders are, without the component around them.
template <class Shape> class ShapeSupport : public MPRAbstract
{
public:
    explicit ShapeSupport(const Shape& shape) : shape(shape) {}

    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override
    {
        return out = shape.Support(direction);
    }
    Hx::Vec3& GetCenter(Hx::Vec3& out) const override { return out = shape.position; }

    Shape shape;
};

} // namespace Vo
