#include "tools/ghosts/RivalLine.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Vo::RivalLine;
using Vo::RoadHazard;
using Vo::RoadStations;

// A road 22 wide for 400, then 12 wide for 200: a car's middle has 9 of room to either side,
// then 4, and 5 in the tunnels. The recorded run drives it straight at `lateral`.
class RivalLineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Vo::TrackSource source;
        std::string error;
        ASSERT_TRUE(source.Parse("width 22\nstraight 400\nwidth 12\nstraight 200\n", "test", error)) << error;
        ASSERT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
    }

    std::vector<RoadStations::Place> Recorded(float lateral) const
    {
        std::vector<RoadStations::Place> places;
        for (float s = 0.0f; s <= 600.0f; s += 1.8f)
            places.push_back({s, lateral, 0.7f});
        return places;
    }

    static float RoomRight(float station)
    {
        return station <= 0.0f ? 0.0f : station <= 400.0f ? 9.0f : station <= 600.0f ? 4.0f : 5.0f;
    }

    Vo::TrackSweep sweep;
};

// Every lane starts on the recorded line and fans out over the first 42 (a station's room is
// the least within a metre of it, none at the start; the room is narrowed over the 40 round
// each station, then the lane averaged over them); a lane's fraction is of the room on its
// side. Where the road narrows the lane has drawn in before it; beside a hazard on the right
// (reach 1 at 6, so blocked from 6 - 1 - 1.6 = 3.4 for 1 + 2.5 along the road either side)
// the right lanes keep left of it and the left ones keep their place.
TEST_F(RivalLineTest, LanesFanOutAndDrawInWhereTheRoadLeavesLessRoom)
{
    const RoadStations road(sweep, 40.0f, 40.0f);
    const std::vector<RoadHazard> hazards = {{150.0f, 6.0f, 1.0f}};
    const RivalLine right(road, Recorded(0.0f), hazards, 1.0f);
    const RivalLine left(road, Recorded(0.0f), hazards, -0.5f);
    const struct
    {
        float station, right, left;
    } cases[] = {{-30.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f},    {42.0f, 9.0f, -4.5f},  {100.0f, 9.0f, -4.5f},
                 {150.0f, 3.4f, -4.5f}, {340.0f, 9.0f, -4.5f}, {400.0f, 4.0f, -2.0f}, {500.0f, 4.0f, -2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.station);
        EXPECT_NEAR(right.Offset(c.station), c.right, 1e-4f);
        EXPECT_NEAR(left.Offset(c.station), c.left, 1e-4f);
    }
    // Never beyond the room, never turning sharply: at most 9 across in 41.
    for (float s = -40.0f; s <= 640.0f; s += 0.5f)
    {
        SCOPED_TRACE(s);
        const float blocked = std::fabs(s - 150.0f) <= 3.5f ? 3.4f : 1e9f;
        EXPECT_LE(right.Offset(s), std::min(RoomRight(s), blocked) + 1e-4f);
        EXPECT_GE(right.Offset(s), 0.0f);
        EXPECT_LE(std::fabs(right.Slope(s)), 9.0f / 41.0f + 1e-4f);
    }
}

// The lane is a place across the road, whatever the recorded line: from a line 3 right of the
// middle the right edge is 6 further right and the left edge 12 to its left. A recorded line
// that passes inside a hazard's reach (under a stomper) is kept as it is there, by every lane.
TEST_F(RivalLineTest, LanesAreMeasuredFromTheRecordedLine)
{
    const RoadStations road(sweep, 40.0f, 40.0f);
    EXPECT_NEAR(RivalLine(road, Recorded(3.0f), {}, 1.0f).Offset(200.0f), 6.0f, 1e-4f);
    EXPECT_NEAR(RivalLine(road, Recorded(3.0f), {}, -1.0f).Offset(200.0f), -12.0f, 1e-4f);
    const std::vector<RoadHazard> over = {{200.0f, 3.0f, 2.0f}};
    for (const float lane : {-1.0f, 0.5f, 1.0f})
        EXPECT_NEAR(RivalLine(road, Recorded(3.0f), over, lane).Offset(200.0f), 0.0f, 1e-4f) << lane;
}

} // namespace
