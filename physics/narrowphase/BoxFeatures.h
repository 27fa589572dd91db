#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

struct AlignedBoxShape;
struct OrientedBoxShape;

// Box corner k has the local position (sx hx, sy hy, sz hz): sx is +1 when bit 0 of k is
// set and -1 otherwise, sy likewise from bit 1 and sz from bit 2.
inline constexpr Hx::Vec3 BoxCornerSigns[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                               {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};

// The corners of a box furthest along a box-local direction: one corner, the two of an edge
// or the four of a face, as an axis with a component below 0.01 in size is free. Writes the
// corner numbers (a face's in the order base, base + f0, base + f1, base + f0 + f1, with f0
// and f1 the free axes' bit values in x, y, z order) and returns 1, 2 or 4.
int SelectBoxFeature(const Hx::Vec3& direction, int indices[4]);

// Moves the point onto or into the box, axis by axis.
void ClosestPointOnOrientedBox(Hx::Vec3& point, const OrientedBoxShape& box);
void ClosestPointOnAlignedBox(Hx::Vec3& point, const AlignedBoxShape& box);

} // namespace Vo
