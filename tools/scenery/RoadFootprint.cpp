/*
 * Reduces a swept track to flat stretches that can be asked how far a point lies from the road.
 * Build sweeps the pieces, turns each pair of neighbouring cuts into a stretch through Add, and
 * then adds the tunnels the same way. Add also grows the bounds, so they take in the tunnels. Find
 * searches the finished list and changes nothing.
 */
#include "tools/scenery/RoadFootprint.h"

#include "tools/tracks/TrackSweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vo
{

// Both failures return before the old stretches are cleared, so a failed Build leaves the earlier
// footprint as it was.
bool RoadFootprint::Build(const std::vector<TrackPiece>& pieces, std::string& error)
{
    TrackSweep sweep;
    if (!sweep.Build(pieces, error))
        return false;
    const std::vector<TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    if (cuts.size() < 2)
    {
        error = "the track has no road";
        return false;
    }
    // A gap's landing is the frame after its piece; the stretch that ends there is the gap.
    std::vector<Hx::Vec3> landings;
    for (size_t i = 0; i < pieces.size() && i < sweep.GetPieceEnds().size(); ++i)
        if (pieces[i].kind == TrackPiece::Gap)
            landings.push_back(sweep.GetPieceEnds()[i].position);
    stretches.clear();
    for (size_t i = 1; i < cuts.size(); ++i)
    {
        const Hx::Vec3 to = cuts[i].frame.position;
        const bool gap =
            std::any_of(landings.begin(), landings.end(),
                        [&](const Hx::Vec3& landing) { return (landing - to).LengthSq() < 1e-6f; });
        Add(cuts[i - 1].frame.position, to, cuts[i].profile.Reach().x, gap);
    }
    start = cuts.front().frame;
    end = cuts.back().frame;
    // Pitched up past 45 degrees, a tunnel would stand in the air; curled on past upright (its
    // up pointing down), however far, it would stand across the road itself.
    endTunnel = end.forward.z <= std::hypot(end.forward.x, end.forward.y) && end.up.z > 0.0f;
    // The tunnels behind both mouths, level and straight back along the road's heading.
    auto tunnel = [this](const TrackFrame& mouth, const TrackProfile& profile, float along)
    {
        // The start tunnel passes a negative length, as the road's heading there points away from
        // it. A mouth facing straight up or down has no heading and gets no stretch.
        const Hx::Vec3 heading(mouth.forward.x, mouth.forward.y, 0.0f);
        if (heading.LengthSq() > 1e-6f)
            Add(mouth.position, mouth.position + heading.Normalize() * along,
                std::max(profile.Reach().x, 7.0f), false);
    };
    tunnel(start, cuts.front().profile, -TunnelLength);
    if (endTunnel)
        tunnel(end, cuts.back().profile, TunnelLength);
    return true;
}

void RoadFootprint::Add(const Hx::Vec3& from, const Hx::Vec3& to, float halfWidth, bool gap)
{
    // The first point seeds the bounds; otherwise the origin would count as part of every road.
    if (stretches.empty())
        minimum = maximum = from;
    for (const Hx::Vec3& p : {from, to})
    {
        minimum = Hx::Vec3(std::min(minimum.x, p.x - halfWidth), std::min(minimum.y, p.y - halfWidth),
                           std::min(minimum.z, p.z));
        maximum = Hx::Vec3(std::max(maximum.x, p.x + halfWidth), std::max(maximum.y, p.y + halfWidth),
                           std::max(maximum.z, p.z));
    }
    stretches.push_back({from, to, halfWidth, gap});
}

RoadFootprint::Nearest RoadFootprint::Find(float x, float y) const
{
    Nearest nearest;
    nearest.edge = std::numeric_limits<float>::max();
    for (const Stretch& s : stretches)
    {
        const float dx = s.to.x - s.from.x;
        const float dy = s.to.y - s.from.y;
        const float lengthSq = dx * dx + dy * dy;
        // Clamping t gives each stretch round ends. From (0, 0) to (100, 0) with half width 5, the
        // point (30, 12) gets t 0.3 and edge 7. A stretch without length is measured from its
        // start.
        float t = lengthSq > 1e-8f ? ((x - s.from.x) * dx + (y - s.from.y) * dy) / lengthSq : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const float edge = std::hypot(x - (s.from.x + dx * t), y - (s.from.y + dy * t)) - s.halfWidth;
        if (edge < nearest.edge)
        {
            nearest.edge = edge;
            nearest.roadZ = s.from.z + (s.to.z - s.from.z) * t;
            nearest.gap = s.gap;
        }
    }
    return nearest;
}

} // namespace Vo
