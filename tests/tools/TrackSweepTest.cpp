#include "tools/tracks/TrackProfile.h"
#include "tools/tracks/TrackSweep.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using Hx::Vec3;
using Vo::TrackFrame;
using Vo::TrackMesh;
using Vo::TrackSweep;

TrackSweep Sweep(const std::string& text)
{
    Vo::TrackSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, "test", error)) << error;
    TrackSweep sweep;
    EXPECT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
    return sweep;
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectFrame(const TrackFrame& f, const Vec3& position, const Vec3& right, const Vec3& forward,
                 const Vec3& up)
{
    ExpectNear(f.position, position);
    ExpectNear(f.right, right);
    ExpectNear(f.forward, forward);
    ExpectNear(f.up, up);
}

Vec3 TriangleNormal(const std::vector<TrackMesh::Corner>& c, size_t i)
{
    return (c[i + 1].position - c[i].position).Cross(c[i + 2].position - c[i].position).Normalize();
}

// Edges used by one triangle only. A road swept without a step between its pieces has them
// only along its two sides and across its two ends: a join whose cross-sections do not meet
// leaves two more edges open.
int OpenEdges(const TrackMesh& mesh)
{
    using Key = std::tuple<long, long, long>;
    auto key = [](const Vec3& p) {
        return Key{std::lround(p.x * 100.0f), std::lround(p.y * 100.0f), std::lround(p.z * 100.0f)};
    };
    std::map<std::pair<Key, Key>, int> uses;
    const auto& c = mesh.GetCorners();
    for (size_t t = 0; t + 2 < c.size(); t += 3)
        for (int e = 0; e < 3; ++e)
        {
            Key a = key(c[t + e].position);
            Key b = key(c[t + (e + 1) % 3].position);
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    int open = 0;
    for (const auto& [edge, count] : uses)
        open += count == 1;
    return open;
}

// A straight 20 long and 10 wide is one flat road at height 0 facing straight up, from x -5 to
// 5 and y 0 to 20; the frame ends 20 further along +Y with its axes unchanged.
TEST(TrackSweep, StraightRoadIsFlatAndFacesUp)
{
    const TrackSweep sweep = Sweep("width 10\nstraight 20\n");
    const auto& road = sweep.GetRoad().GetCorners();
    ASSERT_FALSE(road.empty());
    for (size_t i = 0; i < road.size(); i += 3)
    {
        ExpectNear(TriangleNormal(road, i), Vec3(0, 0, 1));
        for (size_t c = i; c < i + 3; ++c)
        {
            ExpectNear(road[c].normal, Vec3(0, 0, 1));
            EXPECT_NEAR(road[c].position.z, 0.0f, 1e-5f);
            EXPECT_LE(std::fabs(road[c].position.x), 5.0f + 1e-4f);
            EXPECT_GE(road[c].position.y, -1e-4f);
            EXPECT_LE(road[c].position.y, 20.0f + 1e-4f);
        }
    }
    ASSERT_EQ(sweep.GetPieceEnds().size(), 1u);
    ExpectFrame(sweep.GetPieceEnds()[0], Vec3(0, 20, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    // The trim's faces (sides and underside of the 1 thick deck) all face away from the road.
    const auto& trim = sweep.GetTrim().GetCorners();
    for (size_t i = 0; i < trim.size(); i += 3)
    {
        const Vec3 n = TriangleNormal(trim, i);
        EXPECT_LT(n.z, 0.5f);
        ExpectNear(n, trim[i].normal);
    }
}

// The frame after each piece, worked out by hand: a left turn of 90 degrees on radius 20 after
// 10 of straight ends 20 to the left and 20 further on, heading -X; a right turn back heads +Y
// again 20 further left still; a 30-degree pitch up on radius 40 rises 40 (1 - cos 30) over
// 40 sin 30 = 20; pitching back down on the same radius rises as much again.
TEST(TrackSweep, PieceEndsFollowTheBendsWorkedOutByHand)
{
    const TrackSweep sweep =
        Sweep("straight 10\nturn 90 20\nturn -90 20\npitch 30 40\npitch -30 40\nbank 20 10\nbank -20 10\n");
    const auto& ends = sweep.GetPieceEnds();
    ASSERT_EQ(ends.size(), 7u);
    const float s30 = 0.5f;
    const float c30 = std::sqrt(3.0f) / 2.0f;
    ExpectFrame(ends[1], Vec3(-20, 30, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1));
    ExpectFrame(ends[2], Vec3(-40, 50, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    const float rise = 40.0f * (1.0f - c30);
    ExpectFrame(ends[3], Vec3(-40, 50 + 40 * s30, rise), Vec3(1, 0, 0), Vec3(0, c30, s30),
                Vec3(0, -s30, c30));
    ExpectFrame(ends[4], Vec3(-40, 50 + 80 * s30, 2 * rise), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    // A bank of 20 degrees raises the right edge: the road's up leans to the left.
    const float s20 = std::sin(20.0f * 3.14159265f / 180.0f);
    const float c20 = std::cos(20.0f * 3.14159265f / 180.0f);
    ExpectFrame(ends[5], Vec3(-40, 100, 2 * rise), Vec3(c20, 0, s20), Vec3(0, 1, 0), Vec3(-s20, 0, c20));
    ExpectFrame(ends[6], Vec3(-40, 110, 2 * rise), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
}

// Straights, bends, pitches, a banked turn and a loop in a row make one road surface with no
// opening between pieces: only its sides and two ends are open.
TEST(TrackSweep, PieceJoinsAreContinuous)
{
    const TrackSweep sweep = Sweep("width 12\nstraight 30\nturn 45 40\nbank 15 8\nturn -60 50\nbank -15 8\n"
                                   "pitch 12 60\nstraight 10\npitch -12 60\nloop 12 14\nstraight 5\n");
    const auto& road = sweep.GetRoad().GetCorners();
    const int quads = static_cast<int>(road.size() / 6);
    EXPECT_EQ(OpenEdges(sweep.GetRoad()), 2 * quads + 2);
}

// A loop of radius 12 shifting 14 to the right ends where it began, 14 to the right, with the
// same axes; at its top (a quarter of the way round past the middle of its road) the road is
// 24 up and faces down.
TEST(TrackSweep, LoopCloses)
{
    const TrackSweep sweep = Sweep("width 10\nloop 12 14\n");
    ASSERT_EQ(sweep.GetPieceEnds().size(), 1u);
    ExpectFrame(sweep.GetPieceEnds()[0], Vec3(14, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    const auto& road = sweep.GetRoad().GetCorners();
    float top = 0.0f;
    Vec3 normalAtTop;
    for (size_t i = 0; i < road.size(); i += 3)
        if (road[i].position.z > top)
        {
            top = road[i].position.z;
            normalAtTop = TriangleNormal(road, i);
        }
    EXPECT_NEAR(top, 24.0f, 1e-3f);
    EXPECT_LT(normalAtTop.z, -0.99f);
}

// A half-pipe's sides curve up into walls that face the road; a tube closes over it, and its
// ceiling, 2 radii up, faces down.
TEST(TrackSweep, PipeWallsAndTubeCeilingFaceTheRoad)
{
    const TrackSweep pipe = Sweep("width 8\nprofile pipe 4 6\nstraight 8\n");
    bool leftWall = false;
    bool rightWall = false;
    const auto& trim = pipe.GetTrim().GetCorners();
    for (size_t i = 0; i < trim.size(); i += 3)
    {
        const Vec3 n = TriangleNormal(trim, i);
        // The riding side of the walls: x = ±8, from height 4 to 10.
        if (std::fabs(trim[i].position.x + 8.0f) < 1e-3f && n.x > 0.99f)
            leftWall = true;
        if (std::fabs(trim[i].position.x - 8.0f) < 1e-3f && n.x < -0.99f)
            rightWall = true;
    }
    EXPECT_TRUE(leftWall);
    EXPECT_TRUE(rightWall);

    const TrackSweep tube = Sweep("profile tube 6\nstraight 8\n");
    bool ceiling = false;
    const auto& inside = tube.GetTrim().GetCorners();
    for (size_t i = 0; i < inside.size(); i += 3)
        if (std::fabs(inside[i].position.z - 12.0f) < 1e-3f && TriangleNormal(inside, i).z < -0.99f)
            ceiling = true;
    EXPECT_TRUE(ceiling);
}

// A pipe's lips curl its walls' tops over the road: width 8 on radius 4 with walls 6 high and lips
// of radius 2, each wall goes on from its top at x ±8, height 10, round a quarter to a ceiling
// facing down at height 12 over x ±6, and reaches no further out than the walls.
TEST(TrackSweep, APipesLipsCurlTheWallsTopsOverTheRoad)
{
    const TrackSweep pipe = Sweep("width 8\nprofile pipe 4 6 2\nstraight 8\n");
    bool leftCeiling = false;
    bool rightCeiling = false;
    const auto& trim = pipe.GetTrim().GetCorners();
    for (size_t i = 0; i < trim.size(); i += 3)
        if (std::fabs(trim[i].position.z - 12.0f) < 1e-3f && TriangleNormal(trim, i).z < -0.99f)
        {
            leftCeiling = leftCeiling || std::fabs(trim[i].position.x + 6.0f) < 1e-3f;
            rightCeiling = rightCeiling || std::fabs(trim[i].position.x - 6.0f) < 1e-3f;
        }
    EXPECT_TRUE(leftCeiling);
    EXPECT_TRUE(rightCeiling);
    Vo::TrackProfile profile;
    profile.shape = Vo::TrackProfile::Pipe;
    profile.width = 8.0f;
    profile.radius = 4.0f;
    profile.wallHeight = 6.0f;
    profile.lip = 2.0f;
    EXPECT_NEAR(profile.Reach().x, 8.0f, 1e-4f);
    EXPECT_NEAR(profile.Reach().y, 12.0f, 1e-4f);
}

// A gap moves the frame on along the heading without road, and the road after it starts level
// whatever the ramp before it pitched.
TEST(TrackSweep, GapLeavesNoRoadAndLandsLevel)
{
    const TrackSweep sweep = Sweep("straight 8\npitch 20 20\ngap 30 -2\nstraight 8\n");
    const auto& ends = sweep.GetPieceEnds();
    ASSERT_EQ(ends.size(), 4u);
    const Vec3 lip = ends[1].position;
    ExpectFrame(ends[2], lip + Vec3(0, 30, -2), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    for (const TrackMesh::Corner& c : sweep.GetRoad().GetCorners())
        EXPECT_FALSE(c.position.y > lip.y + 1e-3f && c.position.y < lip.y + 30.0f - 1e-3f) << c.position.y;
}

// Marks keep the frame where they stand.
TEST(TrackSweep, MarksKeepTheirFrame)
{
    const TrackSweep sweep = Sweep("straight 10\nmark gate\nturn -90 10\nmark end\n");
    ASSERT_EQ(sweep.GetMarks().size(), 2u);
    ExpectFrame(sweep.GetMarks().at("gate"), Vec3(0, 10, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1));
    ExpectFrame(sweep.GetMarks().at("end"), Vec3(10, 20, 0), Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
}

// Lines that do not read are reported with their line number, and what they meant is not
// guessed.
TEST(TrackSource, ReportsTheFirstLineThatDoesNotRead)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"straight 10\nstraigt 5\n", "t:2: unknown word 'straigt'"},
        {"turn 90\n", "t:1: expects 2 number(s)"},
        {"turn 90 0\n", "t:1: radius must be above 0"},
        {"turn 0 10\n", "t:1: the angle must not be 0"},
        {"straight ten\n", "t:1: 'ten' is not a number"},
        {"straight 5 5\n", "t:1: unexpected '5'"},
        {"width -4\n", "t:1: width must be above 0"},
        {"profile round 3\n", "t:1: unknown profile 'round' (flat, pipe, tube)"},
        {"profile pipe 3 -1\n", "t:1: wall height must not be below 0"},
        {"profile pipe 3 2 -1\n", "t:1: lip must not be below 0"},
        {"profile pipe 3 2 1 1\n", "t:1: unexpected '1'"},
        {"# a comment\n\nmark\n", "t:3: a mark needs a name"},
        {"straight nan\n", "t:1: 'nan' is not a number"},
        {"ground\n", "t:1: expects 1 number(s)"},
        {"ground -40 2\n", "t:1: unexpected '2'"},
    };
    for (const auto& c : cases)
    {
        Vo::TrackSource source;
        std::string error;
        EXPECT_FALSE(source.Parse(c.text, "t", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // A bend cannot start while the road climbs: pitch it back first.
    Vo::TrackSource source;
    std::string error;
    ASSERT_TRUE(source.Parse("straight 5\r\npitch 10 30\r\nturn 90 10\r\n", "t", error)) << error;
    TrackSweep sweep;
    EXPECT_FALSE(sweep.Build(source.GetPieces(), error));
    EXPECT_EQ(error, "line 3: a turn must start level (pitch back first)");
}

} // namespace
