#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/CollisionInfo.h"
#include "physics/shapes/CollisionTriangle.h"
#include "physics/shapes/OrientedBoxShape.h"

namespace Vo
{

// One mesh triangle against an oriented box: separating axes in the box's frame (box axes
// crossed with triangle edges, the box faces, the triangle face), then a contact built from
// the winning axis: triangle edge against box edge, or the box's deepest corner, edge or
// face against the triangle's face. One-sided: a box centre behind the triangle's plane
// gives nothing. An edge whose flag is clear never gives an edge contact; the triangle
// normal stands in. Writes depth, normal (from the triangle toward the box) and both points
// (the same point); the collider fields are the caller's. With a drawer the features are
// drawn.
bool CollideTriangleOrientedBox(CollisionInfo& out, const CollisionTriangle& triangle,
                                const OrientedBoxShape& box, Hx::IDebugDraw* debugDraw = nullptr);

// The middle of the closest points of two segments, each parameter clamped on its own; the
// mean of the four ends for (nearly) parallel segments.
Hx::Vec3 SegmentClosestMidpoint(const Hx::Vec3& p0, const Hx::Vec3& p1, const Hx::Vec3& q0,
                                const Hx::Vec3& q1);
// Clip a polygon to coordinate axis <= bound, or >= -bound (nothing from fewer than 3
// points); out has room for count + 1 points. Return the new count.
int ClipPolygonBelow(const Hx::Vec3* points, int count, int axis, float bound, Hx::Vec3* out);
int ClipPolygonAbove(const Hx::Vec3* points, int count, int axis, float bound, Hx::Vec3* out);
// The contact point of a box face (free axes k0, k1, on the positive or negative side of the
// third) against a triangle given in the box's frame: the mean of the clipped triangle's
// points inside the face, halfway between the face and their depth; the box centre when
// none is left. In world space.
Hx::Vec3 ClipTriangleToBoxFace(const Hx::Vec3 local[3], int k0, int k1, bool positive,
                               const OrientedBoxShape& box, Hx::IDebugDraw* debugDraw = nullptr);

} // namespace Vo
