#include "tools/tracks/TrackCorridor.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Hx::Vec3;
using Vo::TrackCorridor;

std::vector<TrackCorridor::Stretch> Follow(const std::string& text, float height, float before = 0.0f,
                                           float after = 0.0f)
{
    Vo::TrackSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, "test", error)) << error;
    Vo::TrackSweep sweep;
    EXPECT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
    return TrackCorridor::Follow(sweep, height, before, after);
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A straight 20 is one stretch however often the sweep cut it; a left bend of 90 degrees on
// radius 10 round the centre (-10, 20) is cut every 4 degrees or less (23 chords), ending at
// (-10, 30). The corridor is half the road's width to either side, the given height tall, and
// stands up along +Z on flat road; each stretch starts where the one before it ended.
TEST(TrackCorridor, StraightRoadIsOneStretchAndBendsFollowTheirChords)
{
    const auto stretches = Follow("width 10\nstraight 20\nturn 90 10\n", 12.0f);
    ASSERT_EQ(stretches.size(), 24u);
    ExpectNear(stretches[0].from, Vec3(0, 0, 0));
    ExpectNear(stretches[0].to, Vec3(0, 20, 0));
    const float step = 90.0f / 23.0f * 3.14159265f / 180.0f;
    ExpectNear(stretches[1].to, Vec3(-10.0f + 10.0f * std::cos(step), 20.0f + 10.0f * std::sin(step), 0));
    ExpectNear(stretches.back().to, Vec3(-10, 30, 0));
    for (size_t i = 0; i < stretches.size(); ++i)
    {
        EXPECT_EQ(stretches[i].width, 5.0f);
        EXPECT_EQ(stretches[i].height, 12.0f);
        ExpectNear(stretches[i].up, Vec3(0, 0, 1));
        if (i > 0)
            ExpectNear(stretches[i].from, stretches[i - 1].to);
    }
}

// The corridor reaches as far as the section's riding surface: a half-pipe's walls (half the
// road plus the fillet's radius across, fillet and wall high), a tube's radius across and its
// diameter high; never lower than the height asked for.
TEST(TrackCorridor, ItsSectionReachesOverWallsAndTubes)
{
    struct Case
    {
        const char* profile;
        float height;
        float width;
        float tall;
    };
    for (const Case& c :
         {Case{"profile flat", 12.0f, 7.0f, 12.0f}, Case{"profile pipe 5 5", 8.0f, 12.0f, 10.0f},
          Case{"profile pipe 5 5", 12.0f, 12.0f, 12.0f}, Case{"profile tube 8", 12.0f, 8.0f, 16.0f}})
    {
        const auto stretches = Follow(std::string("width 14\n") + c.profile + "\nstraight 30\n", c.height);
        ASSERT_EQ(stretches.size(), 1u) << c.profile;
        EXPECT_NEAR(stretches[0].width, c.width, 1e-4f) << c.profile;
        EXPECT_NEAR(stretches[0].height, c.tall, 1e-4f) << c.profile;
    }
}

// Over a gap the corridor runs straight from the lip to the landing, its up the part of +Z
// across that line: the line drops 4 over 20, so up is (0, 4, 20) / |(0, 4, 20)|. The lead-in
// and lead-out run the corridor on along the start's and the end's heading.
TEST(TrackCorridor, GapsAreCrossedAndTheEndsRunOn)
{
    const auto stretches = Follow("width 10\nstraight 10\ngap 20 -4\nstraight 10\n", 12.0f, 40.0f, 30.0f);
    ASSERT_EQ(stretches.size(), 3u);
    ExpectNear(stretches[0].from, Vec3(0, -40, 0));
    ExpectNear(stretches[0].to, Vec3(0, 10, 0));
    ExpectNear(stretches[1].to, Vec3(0, 30, -4));
    const float norm = std::sqrt(4.0f * 4.0f + 20.0f * 20.0f);
    ExpectNear(stretches[1].up, Vec3(0, 4.0f / norm, 20.0f / norm));
    ExpectNear(stretches[2].to, Vec3(0, 70, -4));
}

// Round a loop the corridor stands on the road's up, so over its top it hangs downward.
TEST(TrackCorridor, OverALoopsTopItsUpPointsDown)
{
    const auto stretches = Follow("width 12\nloop 11 14\n", 12.0f);
    ASSERT_EQ(stretches.size(), 90u);
    EXPECT_LT(stretches[44].up.z, -0.99f);
    EXPECT_NEAR(stretches[44].from.z, 22.0f, 0.1f);
    ExpectNear(stretches.back().to, Vec3(14, 0, 0));
}

} // namespace
