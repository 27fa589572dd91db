#include "tools/ghosts/RoadStations.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using Vo::RoadStations;

// 16 wide: a straight 100, a half-pipe 40, a left bend of 90 degrees on radius 50 round
// (-50, 140), a gap of 20 dropping 2 and a straight 30, heading -X at the end, with 40 of
// tunnel before and after.
class RoadStationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Vo::TrackSource source;
        std::string error;
        ASSERT_TRUE(source.Parse("width 16\nstraight 100\nprofile pipe 5 5\nstraight 40\nprofile flat\n"
                                 "turn 90 50\ngap 20 -2\nstraight 30\n",
                                 "test", error))
            << error;
        ASSERT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
    }

    Vo::TrackSweep sweep;
    const float Pi = 3.14159265f;
    // The bend's arc, then the gap's chord; the sweep's chords round the bend come 1 cm short of the arc.
    const float GapStart = 140.0f + 50.0f * Pi / 2.0f;
    const float GapEnd = GapStart + std::sqrt(20.0f * 20.0f + 2.0f * 2.0f);
};

// A point is placed by its station along the road, metres right of the centre line and its
// height over the road; on a bend a point outside the centre line lies to its right.
TEST_F(RoadStationsTest, PlacesPointsAlongAcrossAndAboveTheRoad)
{
    const RoadStations road(sweep, 40.0f, 40.0f);
    size_t segment = 0;
    const RoadStations::Place straight = road.Locate(Hx::Vec3(3.0f, 50.0f, 0.7f), segment);
    EXPECT_NEAR(straight.station, 50.0f, 1e-3f);
    EXPECT_NEAR(straight.lateral, 3.0f, 1e-3f);
    EXPECT_NEAR(straight.height, 0.7f, 1e-3f);
    size_t tunnel = 0;
    EXPECT_NEAR(road.Locate(Hx::Vec3(-2.0f, -10.0f, 0.7f), tunnel).station, -10.0f, 1e-3f);

    // 45 degrees round the bend, 3 outside it; the bend is cut into chords every 4 degrees
    // or less, which stray from the arc by under 2 cm.
    const float c = std::cos(Pi / 4.0f);
    const RoadStations::Place bend =
        road.LocateAnywhere(Hx::Vec3(-50.0f + 53.0f * c, 140.0f + 53.0f * c, 0.0f));
    EXPECT_NEAR(bend.station, 140.0f + 50.0f * Pi / 4.0f, 0.05f);
    EXPECT_NEAR(bend.lateral, 3.0f, 0.05f);
    EXPECT_NEAR(bend.height, 0.0f, 1e-3f);
}

// A car's middle keeps 2 from the edge: 6 either side on the flat road, 5 in the 14-wide
// tunnels at both ends; none in the half-pipe, where a car keeps to its line. The gap is
// known from its take-off to its landing, and the road runs on straight past its ends.
TEST_F(RoadStationsTest, KnowsTheRoomTheGapsAndTheEnds)
{
    const RoadStations road(sweep, 40.0f, 40.0f);
    EXPECT_FLOAT_EQ(road.First(), -40.0f);
    EXPECT_NEAR(road.End(), GapEnd + 30.0f, 0.03f);
    EXPECT_NEAR(road.Last(), road.End() + 40.0f, 1e-3f);
    const struct
    {
        float station, halfRoom;
        bool gap;
    } cases[] = {{-20.0f, 5.0f, false},
                 {50.0f, 6.0f, false},
                 {120.0f, 0.0f, false},
                 {160.0f, 6.0f, false},
                 {GapStart + 10.0f, 6.0f, true},
                 {GapEnd + 5.0f, 6.0f, false},
                 {road.End() + 20.0f, 5.0f, false},
                 {road.Last() + 100.0f, 5.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.station);
        EXPECT_FLOAT_EQ(road.HalfRoomAt(c.station), c.halfRoom);
        EXPECT_EQ(road.IsGapAt(c.station), c.gap);
    }
    const Vo::TrackFrame past = road.FrameAt(road.End() + 10.0f);
    EXPECT_NEAR(past.position.x, -110.0f, 0.05f);
    EXPECT_NEAR(past.position.y, 190.0f, 0.05f);
    EXPECT_NEAR(past.position.z, -2.0f, 1e-3f);
    EXPECT_NEAR(past.right.y, 1.0f, 1e-3f);
    const Vo::TrackFrame before = road.FrameAt(-60.0f);
    EXPECT_NEAR(before.position.y, -60.0f, 1e-3f);
}

} // namespace
