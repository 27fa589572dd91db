#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// What the car asks of the track's centre line (component 62 on the object "track"). The
// track path belongs to the levels, which come after the car; it implements this face.
class ITrackPath
{
public:
    // The stretch of track closest to a point.
    struct Projection
    {
        // -1 when the track has no edges.
        int edge = -1;
        float distance = 0.0f;
        Hx::Vec3 closestPoint;
        // Within the edge's corridor.
        bool inside = false;
    };

    virtual ~ITrackPath() = default;

    virtual Projection ProjectPoint(const Hx::Vec3& point) const = 0;
    // A zero vector for an index that names no edge.
    virtual Hx::Vec3 EdgeDirection(int edge) const = 0;
};

} // namespace Vo
