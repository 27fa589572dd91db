#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/math/Mtx33.h"

namespace Vo
{

// The twelve edges of the box centre + axes * (+-half) as debug lines in the current line
// colour.
void DrawWireBox(Hx::IDebugDraw& draw, const Hx::Vec3& centre, const Hx::Mtx33& axes, const Hx::Vec3& half);

} // namespace Vo
