#pragma once
#include "tools/ghosts/RoadHazard.h"
#include "tools/ghosts/RoadStations.h"

#include <vector>

namespace Vo
{

// The line a rival drives: the recorded run's line moved sideways into a lane of its own, as far
// as the road leaves room. Where the road is narrow, no level flat deck or blocked by a hazard
// beside the recorded line, the lane draws in towards that line; every rival starts on it.
// The lane moves over a stretch of road, never sharply, and never leaves the room: the room is
// first narrowed to what the whole stretch round each station leaves, then the lane is averaged
// over that stretch.
class RivalLine
{
public:
    static constexpr float Grid = 1.0f;
    // The stretch over which a lane moves.
    static constexpr float Stretch = 40.0f;
    // Half a car's width with a margin, and half its length: a hazard blocks the road from the
    // recorded line's side round it by this much more than its reach.
    static constexpr float HalfCarWidth = 1.6f;
    static constexpr float HalfCarLength = 2.5f;

    // `recorded`: the recorded run's places in order; `lane` from -1 (the left edge of the room)
    // through 0 (the recorded line) to 1 (the right edge).
    RivalLine(const RoadStations& road, const std::vector<RoadStations::Place>& recorded,
              const std::vector<RoadHazard>& hazards, float lane);

    // Metres right of the recorded line at a station, and how fast that changes along the road.
    float Offset(float station) const;
    float Slope(float station) const;

private:
    float first = 0.0f;
    std::vector<float> offsets;
};

} // namespace Vo
