#pragma once
#include "hexmoor/math/Mtx44.h"

namespace Vo
{

// The right-handed perspective projection of Direct3D (view space looks down -z, depth 0 at
// the near plane and 1 at the far one) in the engine's layout, for column vectors.
Hx::Mtx44 PerspectiveFovRH(float fieldOfViewY, float aspect, float zNear, float zFar);

} // namespace Vo
