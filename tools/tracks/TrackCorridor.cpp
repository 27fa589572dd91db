/*
 * Turns a road's centre line into a chain of straight stretches, one for each pair of neighbouring
 * cuts. The run-on at either end is added first as an extra cut, so one loop handles it like the
 * rest. Each new stretch then either lengthens the last one or starts its own.
 */
#include "tools/tracks/TrackCorridor.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

// The part of `up` perpendicular to the unit `direction`, normalised; zero when they are parallel.
Hx::Vec3 Perpendicular(const Hx::Vec3& up, const Hx::Vec3& direction)
{
    // With up (0, 0, 1) and direction (0.6, 0, 0.8), v is (-0.48, 0, 0.36), which normalises to
    // (-0.8, 0, 0.6).
    const Hx::Vec3 v = up - direction * up.Dot(direction);
    const float length = v.Length();
    return length > 1e-6f ? v * (1.0f / length) : Hx::Vec3(0.0f, 0.0f, 0.0f);
}

// True when `next` runs on from `last` in the same line with the same corridor.
bool RunsOn(const TrackCorridor::Stretch& last, const TrackCorridor::Stretch& next)
{
    const Hx::Vec3 a = (last.to - last.from).Normalize();
    const Hx::Vec3 b = (next.to - next.from).Normalize();
    // The limit allows a bend of about 0.08 degrees, measured against the whole joined stretch
    // rather than its latest part.
    return a.Dot(b) > 0.999999f && last.up.Dot(next.up) > 0.999999f && last.width == next.width &&
           last.height == next.height;
}

} // namespace

std::vector<TrackCorridor::Stretch> TrackCorridor::Follow(const TrackSweep& sweep, float height, float before,
                                                          float after)
{
    std::vector<TrackSweep::Cut> cuts = sweep.GetCentreLine();
    std::vector<Stretch> stretches;
    if (cuts.size() < 2)
        return stretches;
    if (before > 0.0f)
    {
        // The copied cut keeps its profile, so the corridor's section carries on unchanged.
        TrackSweep::Cut lead = cuts.front();
        lead.frame.position = lead.frame.position - lead.frame.forward * before;
        cuts.insert(cuts.begin(), lead);
    }
    if (after > 0.0f)
    {
        TrackSweep::Cut tail = cuts.back();
        tail.frame.position = tail.frame.position + tail.frame.forward * after;
        cuts.push_back(tail);
    }
    for (size_t i = 1; i < cuts.size(); ++i)
    {
        const TrackFrame& a = cuts[i - 1].frame;
        const TrackFrame& b = cuts[i].frame;
        const Hx::Vec3 delta = b.position - a.position;
        // Cuts at the same place give no direction to normalise.
        if (delta.Length() < 1e-4f)
            continue;
        const Hx::Vec3 up = Perpendicular(a.up + b.up, delta.Normalize());
        if (up.LengthSq() == 0.0f)
            continue;
        // The section comes from the later cut of the pair.
        const Hx::Vec2 reach = cuts[i].profile.Reach();
        const Stretch next{a.position, b.position, up, reach.x, std::max(height, reach.y)};
        if (!stretches.empty() && RunsOn(stretches.back(), next))
            stretches.back().to = next.to;
        else
            stretches.push_back(next);
    }
    return stretches;
}

} // namespace Vo
