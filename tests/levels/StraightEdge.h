#pragma once
#include "levels/TrackPath.h"

// A straight edge of a track with an upward up vector.
inline TrackPath::Edge StraightEdge(int32_t from, int32_t to, const Hx::Vec3& direction, float length,
                                    float width, float height, float margin)
{
    TrackPath::Edge edge;
    edge.from = from;
    edge.to = to;
    edge.width = width;
    edge.height = height;
    edge.margin = margin;
    edge.length = length;
    edge.direction[0] = direction.x;
    edge.direction[1] = direction.y;
    edge.direction[2] = direction.z;
    edge.up[2] = 1.0f;
    return edge;
}
