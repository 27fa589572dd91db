#pragma once
#include "physics/AABB.h"
#include "physics/SegmentSlabs.h"

namespace Hx
{

// The segment of the tree ray casts, ready for their slab tests: an axis along which it moves
// less than 0.0001 counts as parallel.
inline SegmentSlabs RaySegment(const Vec3& origin, const Vec3& delta)
{
    return SegmentSlabs(origin, delta, 0.0f, 0.0001f);
}

// Slab test of the segment origin + t * delta, t in [0, 1], against a box. On a hit, entry
// is the parameter where the segment enters the box: 0 when the origin lies inside.
inline bool RaySegmentBox(const Vec3& origin, const Vec3& delta, const AABB& box, float& entry)
{
    return RaySegment(origin, delta).Enter(box.min, box.max, entry);
}

} // namespace Hx
