#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// A point of a track's centre line with its axes: right, forward (the direction of travel) and
// up, with right × forward = up. Tracks start at the origin heading along +Y.
struct TrackFrame
{
    Hx::Vec3 position = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Vec3 right = Hx::Vec3(1.0f, 0.0f, 0.0f);
    Hx::Vec3 forward = Hx::Vec3(0.0f, 1.0f, 0.0f);
    Hx::Vec3 up = Hx::Vec3(0.0f, 0.0f, 1.0f);

    // Where the cross-section point (x to the right, z up) of this frame stands in the world.
    Hx::Vec3 Place(float x, float z) const { return position + right * x + up * z; }
};

} // namespace Vo
