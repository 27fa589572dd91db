/*
 * Builds a perspective projection matrix from a vertical field of view in radians, an aspect ratio
 * and two plane distances.
 */
#include "graphics/PerspectiveFovRH.h"

#include <cmath>

namespace Vo
{

Hx::Mtx44 PerspectiveFovRH(float fieldOfViewY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fieldOfViewY * 0.5f);
    const float xScale = yScale / aspect;
    // With planes at 1 and 5, depth is -1.25: z = -1 gives 0 / 1 = 0 and z = -5 gives 5 / 5 = 1.
    // Equal planes would divide by zero.
    const float depth = zFar / (zNear - zFar);
    return Hx::Mtx44(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, zNear * depth, 0, 0, -1, 0);
}

} // namespace Vo
