/*
 * Turns a sweep's cuts into a row of points with stations, then answers lookups both ways: from a
 * position to its place on the road, and from a station to a frame, the room to drive or a gap.
 * The constructor builds the row once and the const lookups read it. Position lookups take the
 * nearest segment and blend its two end frames; station lookups find the segment by binary search.
 * Segment i runs from point i to point i + 1, and its room and landing flag are stored on point i
 * + 1.
 */
#include "tools/ghosts/RoadStations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vo
{

namespace
{

// A deck tilted further than this, about either axis, is a loop's, a wall's or a steep bank's.
const float LevelUp = 0.906f; // cos 25 degrees

// A straight mix of two unit axes comes out shorter than 1, so it is scaled back to unit length.
// Opposite axes cancel out halfway, and `a` is then kept instead of dividing by almost nothing.
Hx::Vec3 Blend(const Hx::Vec3& a, const Hx::Vec3& b, float t)
{
    const Hx::Vec3 v = a * (1.0f - t) + b * t;
    const float length = v.Length();
    return length > 1e-6f ? v * (1.0f / length) : a;
}

} // namespace

RoadStations::RoadStations(const TrackSweep& sweep, float before, float after)
{
    const std::vector<TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    const float tunnelRoom = TunnelWidth * 0.5f - EdgeClearance;
    TrackFrame lead = cuts.empty() ? TrackFrame() : cuts.front().frame;
    lead.position = lead.position - lead.forward * before;
    points.push_back({lead, -before, tunnelRoom, false});
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        const TrackSweep::Cut& cut = cuts[i];
        const float step = (cut.frame.position - points.back().frame.position).Length();
        // A cut on top of the last point is dropped, because Nearest and FrameAt divide by a
        // segment's length.
        if (step < 1e-4f)
            continue;
        const TrackFrame& from = points.back().frame;
        const bool level = from.up.z >= LevelUp && cut.frame.up.z >= LevelUp;
        float halfRoom = tunnelRoom;
        // The first cut ends the tunnel's stretch and so keeps the tunnel's room. After it, a
        // level flat deck 10 wide gives 10 * 0.5 - 2 = 3 to either side, and one narrower than 4
        // gives 0.
        if (i > 0)
            halfRoom = level && cut.profile.shape == TrackProfile::Flat
                           ? std::max(0.0f, cut.profile.width * 0.5f - EdgeClearance)
                           : 0.0f;
        points.push_back({cut.frame, points.back().station + step, halfRoom, cut.landing});
    }
    end = points.back().station;
    TrackFrame tail = points.back().frame;
    // The tail is at least 1 long, so even with `after` at 0 there are two points and a last
    // segment to divide by.
    tail.position = tail.position + tail.forward * std::max(after, 1.0f);
    points.push_back({tail, end + std::max(after, 1.0f), tunnelRoom, false});
}

TrackFrame RoadStations::Between(size_t i, float t) const
{
    const TrackFrame& a = points[i].frame;
    const TrackFrame& b = points[i + 1].frame;
    TrackFrame f;
    f.position = a.position * (1.0f - t) + b.position * t;
    f.right = Blend(a.right, b.right, t);
    f.forward = Blend(a.forward, b.forward, t);
    f.up = Blend(a.up, b.up, t);
    return f;
}

float RoadStations::Nearest(size_t i, const Hx::Vec3& point, float& t) const
{
    const Hx::Vec3 a = points[i].frame.position;
    const Hx::Vec3 along = points[i + 1].frame.position - a;
    // The clamp keeps the foot on the segment, so a point beyond either end of the row gets that
    // end's station.
    t = std::clamp((point - a).Dot(along) / along.LengthSq(), 0.0f, 1.0f);
    return (point - (a + along * t)).LengthSq();
}

RoadStations::Place RoadStations::PlaceOn(size_t i, float t, const Hx::Vec3& point) const
{
    const TrackFrame f = Between(i, t);
    const Hx::Vec3 apart = point - f.position;
    return {points[i].station + (points[i + 1].station - points[i].station) * t, apart.Dot(f.right),
            apart.Dot(f.up)};
}

RoadStations::Place RoadStations::Locate(const Hx::Vec3& point, size_t& segment) const
{
    // Far enough ahead for the fastest car between two samples, even on a loop's short cuts,
    // and short of where a loop comes back past its own entry.
    const size_t Ahead = 60;
    // Two segments back are searched as well; from segment 10 on a long road the search covers 8
    // to 69, as `last` is exclusive.
    const size_t first = segment > 2 ? segment - 2 : 0;
    const size_t last = std::min(points.size() - 1, segment + Ahead);
    return NearestPlace(first, last, point, segment);
}

RoadStations::Place RoadStations::LocateAnywhere(const Hx::Vec3& point) const
{
    size_t segment = 0;
    return NearestPlace(0, points.empty() ? 0 : points.size() - 1, point, segment);
}

RoadStations::Place RoadStations::NearestPlace(size_t first, size_t last, const Hx::Vec3& point,
                                               size_t& segment) const
{
    float best = std::numeric_limits<float>::max();
    float bestT = 0.0f;
    for (size_t i = first; i < last; ++i)
    {
        float t = 0.0f;
        const float distance = Nearest(i, point, t);
        if (distance < best)
        {
            best = distance;
            bestT = t;
            segment = i;
        }
    }
    return PlaceOn(segment, bestT, point);
}

size_t RoadStations::SegmentAt(float station) const
{
    const auto after = std::upper_bound(points.begin(), points.end(), station,
                                        [](float s, const Point& p) { return s < p.station; });
    // With stations -5, 0, 10 and 20, station 10 gives index 3 and so segment 2, the one that
    // starts there. The clamp sends stations outside the row to the first or last segment.
    const size_t index = static_cast<size_t>(after - points.begin());
    return std::clamp<size_t>(index, 1, points.size() - 1) - 1;
}

TrackFrame RoadStations::FrameAt(float station) const
{
    if (station <= First() || station >= Last())
    {
        TrackFrame f = station <= First() ? points.front().frame : points.back().frame;
        f.position = f.position + f.forward * (station - (station <= First() ? First() : Last()));
        return f;
    }
    const size_t i = SegmentAt(station);
    return Between(i, (station - points[i].station) / (points[i + 1].station - points[i].station));
}

float RoadStations::HalfRoomAt(float station) const
{
    if (station <= First() || station >= Last())
        return TunnelWidth * 0.5f - EdgeClearance;
    return points[SegmentAt(station) + 1].halfRoom;
}

bool RoadStations::IsGapAt(float station) const
{
    return station > First() && station < Last() && points[SegmentAt(station) + 1].landing;
}

} // namespace Vo
