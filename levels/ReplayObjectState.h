#pragma once
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// The pose of one recorded object at one tick, 28 bytes in the ghost file: the orientation
// w, x, y, z, then the position.
struct ReplayObjectState
{
    Hx::Quat orientation;
    Hx::Vec3 position;
};

} // namespace Vo
