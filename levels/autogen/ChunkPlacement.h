#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// Where one object of a chunk stands relative to the chunk's origin, at unit scale.
struct ChunkPlacement
{
    Hx::Vec3 position = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Vec3 scale = Hx::Vec3(1.0f, 1.0f, 1.0f);
};

} // namespace Vo
