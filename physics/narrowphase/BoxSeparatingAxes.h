#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/CollisionInfo.h"
#include "physics/shapes/AlignedBoxShape.h"
#include "physics/shapes/OrientedBoxShape.h"

namespace Vo
{

// Fifteen-axis separating-axis tests of two boxes: the axis of least overlap is the normal
// (from a toward b), and one contact point comes from the corners, edges or faces the two
// boxes present to each other along it. Both points of the record are that point. A corner
// against a corner or an edge along the chosen axis gives no contact, although the boxes
// overlap. With a drawer the presented corners are drawn as debug points.

// a = first, b = second. Every edge axis competes at its normalised overlap; only an edge pair
// whose cross product vanishes offers no axis.
bool CollideOrientedBoxes(CollisionInfo& out, const OrientedBoxShape& first, const OrientedBoxShape& second,
                          Hx::IDebugDraw* debugDraw = nullptr);
// a = the aligned box, b = the oriented box. Edge axes compete with their overlap along the
// unnormalised cross axis, so an edge-to-edge depth is understated by the factor |ai x bj|;
// beside a nearly parallel pair of axes (an element of C above 0.95 in magnitude) all nine are
// skipped.
bool CollideAlignedBoxOrientedBox(CollisionInfo& out, const AlignedBoxShape& aligned,
                                  const OrientedBoxShape& oriented, Hx::IDebugDraw* debugDraw = nullptr);

} // namespace Vo
