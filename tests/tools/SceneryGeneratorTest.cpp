#include "tools/scenery/SceneryGenerator.h"
#include "tools/scenery/RoadFootprint.h"
#include "tools/scenery/ScenerySource.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Hx::Vec3;
using Vo::RoadFootprint;
using Vo::SceneryGenerator;
using Vo::SceneryMesh;

// 20 wide: 100 of road from the start tunnel's mouth at the origin, a gap of 30 (y 100 to 130),
// then 50 more to the end tunnel's mouth at y 180; the road's top at height 0.
const char* const GapTrack = "width 20\nstraight 100\ngap 30 0\nstraight 50\n";

RoadFootprint Footprint(const std::string& text)
{
    Vo::TrackSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, "test", error)) << error;
    RoadFootprint road;
    EXPECT_TRUE(road.Build(source.GetPieces(), error)) << error;
    return road;
}

bool IsGround(const Hx::RawMeshCorner& corner)
{
    const uint32_t finish = corner.color >> 24;
    return finish == SceneryMesh::Ground || finish == SceneryMesh::Water;
}

// Whether the triangle, seen from above, covers (x, y).
bool CoversFromAbove(const Vec3& a, const Vec3& b, const Vec3& c, float x, float y)
{
    auto side = [&](const Vec3& p, const Vec3& q)
    { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Every corner of the level's scenery, chunk by chunk, in world coordinates (a chunk's mesh is
// moved to its origin only when it is written).
std::vector<Hx::RawMeshCorner> WorldCorners(const SceneryGenerator& generator)
{
    std::vector<Hx::RawMeshCorner> all;
    for (const SceneryGenerator::Chunk& chunk : generator.GetChunks())
        all.insert(all.end(), chunk.mesh.GetCorners().begin(), chunk.mesh.GetCorners().end());
    return all;
}

// The road's footprint on a hand-laid track: the edge 10 to either side of the centre line,
// the gap marked, both tunnels (41 back from each mouth, as wide as the tunnel's 7 or the road's
// 10) counted as road, and the road's height at the nearest point.
TEST(RoadFootprint, FindsTheRoadsEdgeItsGapAndItsTunnels)
{
    const RoadFootprint road = Footprint(GapTrack);
    struct Case
    {
        float x, y;
        float edge;
        bool gap;
    };
    const Case cases[] = {
        {0, 50, -10, false},  {30, 50, 20, false}, {0, 115, -10, true},  {25, 115, 15, true},
        {0, -20, -10, false}, {0, -60, 9, false},  {0, 200, -10, false}, {0, 240, 9, false},
    };
    for (const Case& c : cases)
    {
        const RoadFootprint::Nearest nearest = road.Find(c.x, c.y);
        EXPECT_NEAR(nearest.edge, c.edge, 1e-3f) << c.x << " " << c.y;
        EXPECT_EQ(nearest.gap, c.gap) << c.x << " " << c.y;
        EXPECT_NEAR(nearest.roadZ, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(road.GetStart().position.y, 0.0f, 1e-3f);
    EXPECT_NEAR(road.GetEnd().position.y, 180.0f, 1e-3f);
}

// The same theme, seed and road give the same scenery, corner for corner; another seed gives
// another.
TEST(SceneryGenerator, IsTheSameForTheSameSeed)
{
    const RoadFootprint road = Footprint(GapTrack);
    const Vo::SceneryTheme& theme = *Vo::SceneryTheme::Find("docks");
    SceneryGenerator first(theme, 7, -50.0f, road), again(theme, 7, -50.0f, road),
        other(theme, 8, -50.0f, road);
    first.Generate();
    again.Generate();
    other.Generate();
    const std::vector<Hx::RawMeshCorner> a = WorldCorners(first), b = WorldCorners(again),
                                         c = WorldCorners(other);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Hx::RawMeshCorner)), 0);
    EXPECT_EQ(first.GetFar().GetCorners().size(), again.GetFar().GetCorners().size());
    EXPECT_TRUE(a.size() != c.size() ||
                std::memcmp(a.data(), c.data(), a.size() * sizeof(Hx::RawMeshCorner)) != 0);
}

// Round the hand-laid track with its road 15 above the floor, in every theme: no building
// reaches within 12 of the road's edge along the road (y 0 to 180, the tunnels' portal blocks
// stand behind the mouths); the ground within 150 of the road's edge stays at least 10 below the
// road (here at most -10, the floor's land at -13 lying lower); no ground covers the gap (y 100
// to 130 across the road); and each portal block leaves its tunnel's mouth open (14 wide, from
// 1 below the road to 11 above it) while its face closes round it (just outside the opening).
TEST(SceneryGenerator, KeepsClearOfTheRoadAndLeavesItsGapsAndTunnelsOpen)
{
    const RoadFootprint road = Footprint(GapTrack);
    for (const char* name : {"docks", "canal", "skyline", "yard", "park"})
    {
        SCOPED_TRACE(name);
        SceneryGenerator generator(*Vo::SceneryTheme::Find(name), 99, -15.0f, road);
        generator.Generate();
        const std::vector<Hx::RawMeshCorner> corners = WorldCorners(generator);
        ASSERT_FALSE(corners.empty());
        int buildings = 0;
        for (size_t i = 0; i < corners.size(); i += 3)
        {
            const Vec3& a = corners[i].position;
            const Vec3& b = corners[i + 1].position;
            const Vec3& c = corners[i + 2].position;
            if (IsGround(corners[i]))
            {
                for (const Vec3* p : {&a, &b, &c})
                {
                    if (road.Find(p->x, p->y).edge < 150.0f)
                    {
                        EXPECT_LE(p->z, -10.0f + 1e-3f) << p->x << " " << p->y;
                    }
                }
                for (float x : {-9.0f, 0.0f, 9.0f})
                    for (float y : {101.0f, 115.0f, 129.0f})
                        EXPECT_FALSE(CoversFromAbove(a, b, c, x, y))
                            << "ground over the gap at " << x << " " << y;
                continue;
            }
            for (const Vec3* p : {&a, &b, &c})
                if (p->y > 0.0f && p->y < 180.0f)
                {
                    EXPECT_GE(std::fabs(p->x), 10.0f + SceneryGenerator::Clearance - 1e-3f)
                        << p->x << " " << p->y;
                    ++buildings;
                }
        }
        EXPECT_GT(buildings, 0) << "nothing stands beside the road";

        for (const float mouthY : {0.0f, 180.0f})
        {
            const float faceY = mouthY == 0.0f ? -0.4f : 180.4f;
            int opening = 0;
            int beside = 0;
            for (size_t i = 0; i < corners.size(); i += 3)
            {
                const Vec3& a = corners[i].position;
                const Vec3& b = corners[i + 1].position;
                const Vec3& c = corners[i + 2].position;
                if (std::fabs(a.y - faceY) > 1e-3f || std::fabs(b.y - faceY) > 1e-3f ||
                    std::fabs(c.y - faceY) > 1e-3f)
                    continue;
                // The face, seen along the road: x across, z up.
                auto covers = [&](float x, float z)
                { return CoversFromAbove(Vec3(a.x, a.z, 0), Vec3(b.x, b.z, 0), Vec3(c.x, c.z, 0), x, z); };
                opening += covers(0.0f, 5.0f) + covers(-6.9f, -0.9f) + covers(6.9f, 10.9f);
                beside +=
                    covers(-7.1f, 5.0f) + covers(7.1f, 5.0f) + covers(0.0f, 11.1f) + covers(0.0f, -1.1f);
            }
            EXPECT_EQ(opening, 0) << "the mouth at y " << mouthY << " is walled up";
            EXPECT_EQ(beside, 4) << "the face at y " << mouthY << " leaves a gap round the tunnel";
        }
    }
}

// A road ending in a quarter pipe curled on past upright (to 125 degrees round 16, its top at
// y 113.1 leaning back over the road) ends in the air: no tunnel's block stands at that top,
// where it would stand over the road and the pipe (y 0 to the pipe's back at 116, 10 either
// side).
TEST(SceneryGenerator, LeavesTheTopOfAQuarterPipeCurledPastUprightOpen)
{
    const RoadFootprint road = Footprint("width 20\nstraight 100\npitch 125 16\n");
    EXPECT_FALSE(road.HasEndTunnel());
    SceneryGenerator generator(*Vo::SceneryTheme::Find("park"), 99, -15.0f, road);
    generator.Generate();
    const std::vector<Hx::RawMeshCorner> corners = WorldCorners(generator);
    ASSERT_FALSE(corners.empty());
    int over = 0;
    for (const Hx::RawMeshCorner& corner : corners)
        if (!IsGround(corner) && corner.position.y > 0.0f && corner.position.y < 116.0f &&
            std::fabs(corner.position.x) < 10.0f)
            ++over;
    EXPECT_EQ(over, 0);
}

// A road end pitched up by at most 45 degrees, or down, leads into the end tunnel; one pitched up
// further, or curled on past upright however far (up to a half turn, running back upside
// down), ends in the air.
TEST(RoadFootprint, OnlyARoadEndWithinFortyFiveDegreesOfLevelLeadsIntoATunnel)
{
    const struct
    {
        float pitch;
        bool tunnel;
    } ends[] = {{-60.0f, true}, {-30.0f, true}, {30.0f, true},   {44.0f, true},   {46.0f, false},
                {90.0f, false}, {125.0f, false}, {136.0f, false}, {150.0f, false}, {180.0f, false}};
    for (const auto& end : ends)
    {
        SCOPED_TRACE(end.pitch);
        EXPECT_EQ(Footprint("width 20\nstraight 100\npitch " + std::to_string(end.pitch) + " 16\n").HasEndTunnel(),
                  end.tunnel);
    }
}

// A scenery source names a track, a theme, a seed and the floor, each once; anything else is
// refused with its file and line.
TEST(ScenerySource, ReadsItsFourSettingsAndRefusesAnythingElse)
{
    Vo::ScenerySource source;
    std::string error;
    ASSERT_TRUE(
        source.Parse("# a level\ntrack campaign_1\ntheme docks  # harbour\nseed 4294967295\nfloor -47.6\n",
                     "a.scenery", error))
        << error;
    EXPECT_EQ(source.track, "campaign_1");
    EXPECT_EQ(source.theme, "docks");
    EXPECT_EQ(source.seed, 4294967295u);
    EXPECT_FLOAT_EQ(source.floor, -47.6f);

    const std::string whole = "track t\ntheme park\nseed 1\nfloor 0\n";
    const struct
    {
        std::string text;
        std::string error;
    } faults[] = {
        {"track t\ntheme moon\n", "b.scenery:2: unknown theme 'moon'"},
        {"seed -1\n", "b.scenery:1: seed '-1' is not a whole number from 0 to 4294967295"},
        {"seed 4294967296\n", "b.scenery:1: seed '4294967296' is not a whole number from 0 to 4294967295"},
        {"seed 1.5\n", "b.scenery:1: seed '1.5' is not a whole number from 0 to 4294967295"},
        {"floor low\n", "b.scenery:1: floor 'low' is not a number"},
        {"floor inf\n", "b.scenery:1: floor 'inf' is not a number"},
        {"track ../../etc/passwd\n", "b.scenery:1: track '../../etc/passwd' must be a bare name"},
        {"track a b\n", "b.scenery:1: track unexpected 'b'"},
        {"seed\n", "b.scenery:1: seed expects a value"},
        {whole + "seed 2\n", "b.scenery:5: 'seed' is set twice"},
        {whole + "colour red\n", "b.scenery:5: unknown setting 'colour'"},
        {"track t\ntheme park\nseed 1\n", "b.scenery: no floor given"},
    };
    for (const auto& fault : faults)
    {
        Vo::ScenerySource refused;
        EXPECT_FALSE(refused.Parse(fault.text, "b.scenery", error)) << fault.text;
        EXPECT_EQ(error, fault.error) << fault.text;
    }
}

// A scene's source may lay a street, move the track and open a plaza and a low box, in the
// level's coordinates; a low box's corners come in either order.
TEST(ScenerySource, ReadsAStreetsLayout)
{
    Vo::ScenerySource source;
    std::string error;
    ASSERT_TRUE(source.Parse("track t\ntheme skyline\nseed 1\nfloor -2\nroad street\norigin 0 -2600 -100\n"
                             "plaza 0 690 520\nlow 420 470 20 -520 12\n",
                             "c.scenery", error))
        << error;
    EXPECT_TRUE(source.street);
    EXPECT_EQ(source.origin, Vec3(0, -2600, -100));
    EXPECT_EQ(source.plaza, Vec3(0, 690, 520));
    EXPECT_EQ(source.lowMin, Vec3(20, -520, 0));
    EXPECT_EQ(source.lowMax, Vec3(420, 470, 0));
    EXPECT_EQ(source.lowHeight, 12.0f);

    const struct
    {
        std::string text;
        std::string error;
    } faults[] = {
        {"road dirt\n", "d.scenery:1: road 'dirt' is neither 'street' nor 'raised'"},
        {"origin 1 2\n", "d.scenery:1: origin expects 3 numbers"},
        {"origin 1 2 x\n", "d.scenery:1: origin 'x' is not a number"},
        {"origin 1 2 3 4\n", "d.scenery:1: origin unexpected '4'"},
        {"plaza 0 0 -5\n", "d.scenery:1: plaza radius must be above 0"},
        {"low 0 0 1 1 0\n", "d.scenery:1: low height must be above 0"},
        {"low 0 0 1 1 nan\n", "d.scenery:1: low 'nan' is not a number"},
    };
    for (const auto& fault : faults)
    {
        Vo::ScenerySource refused;
        EXPECT_FALSE(refused.Parse(fault.text, "d.scenery", error)) << fault.text;
        EXPECT_EQ(error, fault.error) << fault.text;
    }
}

// A street on flat ground (the road's top at 0, the floor's land at -0.2): tall buildings line
// it, none stands in the plaza round (0, 900), those in the low box stay below 12 over the
// ground, and the scenery reaches past the plaza as far as past the road.
TEST(SceneryGenerator, LinesAStreetAndKeepsItsPlazaOpenAndItsLowBoxLow)
{
    const RoadFootprint road = Footprint("width 40\nstraight 600\n");
    SceneryGenerator::Layout layout;
    layout.street = true;
    layout.plaza = Vec3(0, 900, 200);
    layout.lowMin = Vec3(30, 0, 0);
    layout.lowMax = Vec3(330, 300, 0);
    layout.lowHeight = 12.0f;
    SceneryGenerator generator(*Vo::SceneryTheme::Find("skyline"), 5, -2.2f, road, layout);
    generator.Generate();
    const std::vector<Hx::RawMeshCorner> corners = WorldCorners(generator);
    ASSERT_FALSE(corners.empty());
    int tallBesideTheStreet = 0;
    float farthest = 0.0f;
    for (const Hx::RawMeshCorner& corner : corners)
    {
        const Vec3& p = corner.position;
        farthest = std::max(farthest, p.y);
        const float fromPlaza = std::hypot(p.x - 0.0f, p.y - 900.0f);
        if (IsGround(corner))
        {
            if (fromPlaza < 300.0f)
            {
                EXPECT_NEAR(p.z, -0.2f, 1e-3f) << p.x << " " << p.y;
            }
            continue;
        }
        EXPECT_GE(fromPlaza, 200.0f) << p.x << " " << p.y;
        // Buildings reach up to about 20 from their base: inside the box by more, all are in it.
        if (p.x > 50.0f && p.x < 310.0f && p.y > 20.0f && p.y < 280.0f)
        {
            EXPECT_LE(p.z, -0.2f - 1.0f + 12.0f + 1e-3f) << p.x << " " << p.y;
        }
        if (std::fabs(p.x) < 20.0f + 90.0f && p.y > 0.0f && p.y < 600.0f && p.z > 40.0f)
            ++tallBesideTheStreet;
    }
    EXPECT_GT(tallBesideTheStreet, 0);
    EXPECT_GT(farthest, 900.0f + 200.0f + SceneryGenerator::Margin - SceneryGenerator::ChunkSize);
}

// A track whose pieces lay no road gives no footprint, with the reason.
TEST(RoadFootprint, RefusesATrackWithoutRoad)
{
    Vo::TrackSource source;
    std::string error;
    ASSERT_TRUE(source.Parse("mark start\n", "t", error)) << error;
    RoadFootprint road;
    EXPECT_FALSE(road.Build(source.GetPieces(), error));
    EXPECT_EQ(error, "the track has no road");
}

} // namespace
