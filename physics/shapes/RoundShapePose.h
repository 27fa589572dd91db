#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

namespace Vo
{

class ColliderAbstract;

// Where a round shape stands: its local shape has its axis along local Z, is stretched by
// the object's scale component by component, turned by the orientation and moved to the
// position.
struct RoundShapePose
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Vec3 scale = Hx::Vec3(1.0f);

    // The world direction in the local frame times the scale: the direction along which the
    // unscaled local shape has the support point of the scaled one.
    Hx::Vec3 LocalDirection(const Hx::Vec3& direction) const
    {
        return scale * orientation.TransposeMultVec(direction);
    }
    Hx::Vec3 ToWorld(const Hx::Vec3& local) const { return position + orientation * (scale * local); }
};

} // namespace Vo
