#pragma once
#include "tools/tracks/TrackFrame.h"
#include "tools/tracks/TrackSweep.h"

#include <cstddef>
#include <vector>

namespace Vo
{

// A swept track's centre line measured along its length, run on straight into the tunnels at
// both ends, so that a point near the road has a station (metres along the road from its
// start), a lateral place (metres right of the centre line) and a height above the road.
class RoadStations
{
public:
    struct Place
    {
        float station = 0.0f;
        float lateral = 0.0f;
        float height = 0.0f;
    };

    // The tunnels the track runs on into: as wide as their tube, `before` back from the start and
    // `after` on past the end.
    static constexpr float TunnelWidth = 14.0f;
    // A car's middle keeps this far from the edge of the road or of a tunnel's floor: half a
    // car's width and a margin.
    static constexpr float EdgeClearance = 2.0f;

    RoadStations(const TrackSweep& sweep, float before, float after);

    // Where `point` stands, looking first along the stretch of road from `segment` on (a run moves
    // on along the road), which is then set to the segment found.
    Place Locate(const Hx::Vec3& point, size_t& segment) const;
    // Where `point` stands, the nearest stretch of the whole road.
    Place LocateAnywhere(const Hx::Vec3& point) const;
    // The centre line's frame at a station; beyond either end the line runs on straight.
    TrackFrame FrameAt(float station) const;
    // How far to either side of the centre line a car's middle may drive at a station: 0 where
    // the road is no level flat deck (a half-pipe, a tube, a loop, a steep bank), where a car
    // keeps to the line it drives.
    float HalfRoomAt(float station) const;
    // True over a gap between a take-off and its landing.
    bool IsGapAt(float station) const;

    float First() const { return points.front().station; }
    float Last() const { return points.back().station; }
    // The station of the track's end, the end tunnel's mouth.
    float End() const { return end; }

private:
    struct Point
    {
        TrackFrame frame;
        float station = 0.0f;
        // Of the stretch that ends here.
        float halfRoom = 0.0f;
        bool landing = false;
    };

    size_t SegmentAt(float station) const;
    // The frame `t` (0 to 1) of the way along segment i, and the squared distance to `point`
    // of the nearest place on it.
    TrackFrame Between(size_t i, float t) const;
    float Nearest(size_t i, const Hx::Vec3& point, float& t) const;
    Place PlaceOn(size_t i, float t, const Hx::Vec3& point) const;
    // The place on the nearest of segments first to last - 1; `segment` becomes its index (kept
    // when there is none).
    Place NearestPlace(size_t first, size_t last, const Hx::Vec3& point, size_t& segment) const;

    std::vector<Point> points;
    float end = 0.0f;
};

} // namespace Vo
