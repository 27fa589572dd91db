#include "tools/ghosts/RivalLine.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

struct Room
{
    float left = 0.0f;
    float right = 0.0f;
};

// The recorded line's lateral place at every grid station: where the run first passed it,
// before its first place the first, after its last the last.
std::vector<float> RecordedLaterals(const std::vector<RoadStations::Place>& recorded, float first,
                                    size_t count)
{
    std::vector<float> laterals(count, recorded.empty() ? 0.0f : recorded.front().lateral);
    size_t filled = 0;
    for (size_t j = 0; j + 1 < recorded.size(); ++j)
    {
        const RoadStations::Place& a = recorded[j];
        const RoadStations::Place& b = recorded[j + 1];
        while (filled < count && first + static_cast<float>(filled) * RivalLine::Grid <= b.station)
        {
            const float s = first + static_cast<float>(filled) * RivalLine::Grid;
            const float t = b.station > a.station
                                ? std::clamp((s - a.station) / (b.station - a.station), 0.0f, 1.0f)
                                : 1.0f;
            laterals[filled++] = a.lateral + (b.lateral - a.lateral) * t;
        }
    }
    for (; filled < count; ++filled)
        laterals[filled] = recorded.empty() ? 0.0f : recorded.back().lateral;
    return laterals;
}

} // namespace

RivalLine::RivalLine(const RoadStations& road, const std::vector<RoadStations::Place>& recorded,
                     const std::vector<RoadHazard>& hazards, float lane)
    : first(road.First())
{
    const size_t count = static_cast<size_t>(std::floor((road.Last() - first) / Grid)) + 1;
    const std::vector<float> laterals = RecordedLaterals(recorded, first, count);
    const float start = recorded.empty() ? 0.0f : recorded.front().station;

    // The room at each station, as offsets from the recorded line; none before the start. A
    // station takes the least room the road leaves within a grid step of it, so that the lane
    // between two stations stays in the room too.
    std::vector<Room> rooms(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float s = first + static_cast<float>(i) * Grid;
        const float along = laterals[i];
        float half = s - Grid > start ? road.HalfRoomAt(s) : 0.0f;
        for (const float step : {-1.0f, -0.5f, 0.5f, 1.0f})
            half = std::min(half, road.HalfRoomAt(s + step * Grid));
        float left = -half;
        float right = half;
        for (const RoadHazard& hazard : hazards)
        {
            if (std::fabs(s - hazard.station) > hazard.reach + HalfCarLength + Grid)
                continue;
            const float blockedLeft = hazard.lateral - hazard.reach - HalfCarWidth;
            const float blockedRight = hazard.lateral + hazard.reach + HalfCarWidth;
            if (along < blockedLeft)
                right = std::min(right, blockedLeft);
            else if (along > blockedRight)
                left = std::max(left, blockedRight);
            else
                left = right = along;
        }
        left -= along;
        right -= along;
        // A recorded line outside the room (riding a wall) is followed as it is.
        rooms[i] = left > 0.0f || right < 0.0f ? Room{} : Room{left, right};
    }

    // What the whole stretch round each station leaves, and the lane in it.
    const size_t half = static_cast<size_t>(Stretch * 0.5f / Grid);
    std::vector<float> lanes(count);
    for (size_t i = 0; i < count; ++i)
    {
        Room narrowed{-1e9f, 1e9f};
        for (size_t j = i > half ? i - half : 0; j <= std::min(count - 1, i + half); ++j)
        {
            narrowed.left = std::max(narrowed.left, rooms[j].left);
            narrowed.right = std::min(narrowed.right, rooms[j].right);
        }
        lanes[i] = lane >= 0.0f ? lane * narrowed.right : -lane * narrowed.left;
    }
    offsets.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t from = i > half ? i - half : 0;
        const size_t to = std::min(count - 1, i + half);
        float sum = 0.0f;
        for (size_t j = from; j <= to; ++j)
            sum += lanes[j];
        offsets[i] = sum / static_cast<float>(to - from + 1);
    }
}

float RivalLine::Offset(float station) const
{
    const float at = std::clamp((station - first) / Grid, 0.0f, static_cast<float>(offsets.size() - 1));
    const size_t i = std::min(static_cast<size_t>(at), offsets.size() - 1);
    const size_t next = std::min(i + 1, offsets.size() - 1);
    return offsets[i] + (offsets[next] - offsets[i]) * (at - static_cast<float>(i));
}

float RivalLine::Slope(float station) const
{
    return (Offset(station + Grid) - Offset(station - Grid)) / (2.0f * Grid);
}

} // namespace Vo
