#include "tools/tracks/TrackDressing.h"
#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Hx::Vec3;
using Vo::TrackDressing;
using Vo::TrackMesh;

TrackDressing Dress(const std::string& text)
{
    Vo::TrackSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, "test", error)) << error;
    Vo::TrackSweep sweep;
    EXPECT_TRUE(sweep.Build(source.GetPieces(), error)) << error;
    TrackDressing dressing;
    dressing.Build(source.GetPieces(), sweep, source.GetGround());
    return dressing;
}

// The band of the trackside picture a corner's texture row lies in (v runs up the picture).
TrackDressing::Band BandOf(const TrackMesh::Corner& c)
{
    return static_cast<TrackDressing::Band>(std::clamp(3 - static_cast<int>(c.v * 4.0f), 0, 3));
}

std::vector<TrackMesh::Corner> Corners(const TrackMesh& mesh,
                                       const std::function<bool(const TrackMesh::Corner&)>& keep)
{
    std::vector<TrackMesh::Corner> kept;
    for (const TrackMesh::Corner& c : mesh.GetCorners())
        if (keep(c))
            kept.push_back(c);
    return kept;
}

// The flat road's two rails run along its edges, just outside them (a road 10 wide: from 5 to
// 5.5 out), between the rail's height and the deck's underside, on both decks of a jump but not
// across its gap (y 40 to 50), and not beside the walls of a half-pipe (y 90 to 130).
TEST(TrackDressing, RailsLineTheFlatRoadButNotGapsOrWalls)
{
    const TrackDressing dressing =
        Dress("width 10\nstraight 40\ngap 10\nstraight 40\nprofile pipe 3 2\nstraight 40\n");
    const auto rails =
        Corners(dressing.GetSide(), [](const auto& c) { return BandOf(c) == TrackDressing::Stripes; });
    ASSERT_FALSE(rails.empty());
    bool left = false;
    bool right = false;
    bool firstDeck = false;
    bool secondDeck = false;
    for (const TrackMesh::Corner& c : rails)
    {
        EXPECT_GE(std::fabs(c.position.x), 5.0f);
        EXPECT_LE(std::fabs(c.position.x), 5.5f);
        EXPECT_GT(c.position.z, 0.0f);
        EXPECT_LT(c.position.z, 1.5f);
        EXPECT_FALSE(c.position.y > 40.5f && c.position.y < 49.5f)
            << "a rail over the gap at y " << c.position.y;
        EXPECT_LE(c.position.y, 90.5f) << "a rail beside the half-pipe";
        left = left || c.position.x < 0.0f;
        right = right || c.position.x > 0.0f;
        firstDeck = firstDeck || c.position.y < 1.0f;
        secondDeck = secondDeck || c.position.y > 89.0f;
    }
    EXPECT_TRUE(left && right && firstDeck && secondDeck);
    const auto posts = Corners(dressing.GetSide(), [](const auto& c) { return c.position.z < -0.5f; });
    EXPECT_FALSE(posts.empty()) << "no posts down the deck's side";
}

// With the ground 30 below, supports stand under the road from the ground up to under the deck
// (never above its underside, 1 down), no more than 36 apart along it plus a cut; a jump's
// take-off and landing (y 20 and 30) each stand on one. Ground less than 4 below the deck's
// underside, or no ground at all, leaves the road without supports.
TEST(TrackDressing, SupportsStandOnTheGroundUnderRaisedRoad)
{
    const TrackDressing dressing =
        Dress("ground -30\nwidth 10\nstraight 120\nstraight 20\ngap 10\nstraight 20\n");
    const auto low = Corners(dressing.GetSide(), [](const auto& c) { return c.position.z < -1.5f; });
    ASSERT_FALSE(low.empty());
    std::vector<float> feet;
    for (const TrackMesh::Corner& c : low)
    {
        EXPECT_GE(c.position.z, -30.0f - 1e-3f);
        EXPECT_LE(std::fabs(c.position.x), 5.0f * 1.6f * 0.5f + 1.0f + 1e-3f) << "beside the road";
        if (c.position.z < -29.99f)
            feet.push_back(c.position.y);
    }
    for (const TrackMesh::Corner& c : dressing.GetSide().GetCorners())
    {
        if (std::fabs(c.position.x) < 4.9f)
        {
            EXPECT_LE(c.position.z, -1.0f + 1e-3f) << "over the road at y " << c.position.y;
        }
    }
    ASSERT_FALSE(feet.empty());
    std::sort(feet.begin(), feet.end());
    EXPECT_LT(feet.front(), 2.0f);
    for (size_t i = 1; i < feet.size(); ++i)
        EXPECT_LE(feet[i] - feet[i - 1], 36.0f + 8.0f + 2.0f) << "no support from y " << feet[i - 1];
    const auto near = [&](float y)
    { return std::any_of(feet.begin(), feet.end(), [y](float f) { return std::fabs(f - y) < 4.0f; }); };
    EXPECT_TRUE(near(140.0f)) << "no support under the take-off";
    EXPECT_TRUE(near(150.0f)) << "no support under the landing";
    EXPECT_TRUE(near(170.0f)) << "no support at the road's end";

    for (const char* source : {"ground -4\nwidth 10\nstraight 120\n", "width 10\nstraight 120\n"})
    {
        const TrackDressing bare = Dress(source);
        EXPECT_TRUE(Corners(bare.GetSide(), [](const auto& c) { return c.position.z < -1.5f; }).empty())
            << source;
    }
}

// A bend of 90 on radius 30 after a straight 20 (its centre at x -30 for a left bend, +30 for a
// right one, y 20) has chevron boards on its outside only, beside the road (more than 30 + 5 out
// from the centre), 1.1 to 2.5 up, facing the oncoming car, from its entry (y about 20) round
// to its exit, their arrows pointing the way it turns: seen from the car, the picture's
// right-pointing arrows run mirrored in a left bend.
TEST(TrackDressing, ChevronBoardsStandOutsideBendsAndPointTheWay)
{
    for (const float angle : {90.0f, -90.0f})
    {
        SCOPED_TRACE(angle);
        const TrackDressing dressing =
            Dress("width 10\nstraight 20\nturn " + std::to_string(angle) + " 30\nstraight 20\n");
        const Vec3 centre(angle > 0.0f ? -30.0f : 30.0f, 20.0f, 0.0f);
        const auto boards =
            Corners(dressing.GetSide(), [](const auto& c) { return BandOf(c) == TrackDressing::Chevrons; });
        ASSERT_GE(boards.size(), 6u);
        bool entry = false;
        bool exit = false;
        for (const TrackMesh::Corner& c : boards)
        {
            const Vec3 out = c.position - centre;
            const float radius = std::hypot(out.x, out.y);
            EXPECT_GT(radius, 35.0f);
            EXPECT_LT(radius, 39.0f);
            EXPECT_GE(c.position.z, 1.1f - 1e-3f);
            EXPECT_LE(c.position.z, 2.5f + 1e-3f);
            // The road's forward there: round the centre, anticlockwise in a left bend.
            const float turning = angle > 0.0f ? 1.0f : -1.0f;
            const Vec3 forward = Vec3(-out.y, out.x, 0.0f) * (turning / radius);
            EXPECT_LT(c.normal.Dot(forward), -0.9f);
            entry = entry || std::fabs(c.position.y - 20.0f) < 1.5f;
            exit = exit || std::fabs(c.position.y - (20.0f + 30.0f)) < 4.0f;
        }
        EXPECT_TRUE(entry && exit);
        // Each board's triangles: from the corner of least u to the one of most, the way the
        // arrows point, against the car's right.
        const auto& all = dressing.GetSide().GetCorners();
        for (size_t t = 0; t + 2 < all.size(); t += 3)
        {
            if (BandOf(all[t]) != TrackDressing::Chevrons)
                continue;
            const TrackMesh::Corner* least = &all[t];
            const TrackMesh::Corner* most = &all[t];
            for (size_t k = t; k < t + 3; ++k)
            {
                least = all[k].u < least->u ? &all[k] : least;
                most = all[k].u > most->u ? &all[k] : most;
            }
            const Vec3 carRight = (-all[t].normal).Cross(Vec3(0.0f, 0.0f, 1.0f));
            const float way = (most->position - least->position).Dot(carRight);
            EXPECT_TRUE(angle > 0.0f ? way < 0.0f : way > 0.0f) << "arrows point away from the bend";
        }
    }
}

// A checkpoint mark on a road 10 wide gets a banner across the road high over the gate (11 to
// 13.4 up, from 7.2 left to 7.2 right) at the mark; other marks get none.
TEST(TrackDressing, BannersHangOverCheckpointMarksOnly)
{
    const TrackDressing dressing =
        Dress("width 10\nstraight 20\nmark checkpoint_1\nstraight 20\nmark lesson\nstraight 20\n");
    const auto banner =
        Corners(dressing.GetSide(), [](const auto& c) { return BandOf(c) == TrackDressing::Banner; });
    ASSERT_FALSE(banner.empty());
    float left = 0.0f;
    float right = 0.0f;
    for (const TrackMesh::Corner& c : banner)
    {
        EXPECT_NEAR(c.position.y, 20.0f, 0.2f);
        EXPECT_GE(c.position.z, 11.0f - 1e-3f);
        EXPECT_LE(c.position.z, 13.4f + 1e-3f);
        left = std::min(left, c.position.x);
        right = std::max(right, c.position.x);
    }
    EXPECT_NEAR(left, -7.2f, 1e-3f);
    EXPECT_NEAR(right, 7.2f, 1e-3f);
}

// Lamps light the bore of the start tunnel behind the start (y -40 to 0) and of the end tunnel
// past the "end" mark (y 50 to 90), all inside the tunnels' shell (within 7 of the axis 4 up,
// or beside the walls under it) and facing into the bore or, on the mouths, out of it; a track
// without an "end" mark lights only its start tunnel.
TEST(TrackDressing, LampsLightBothTunnelsInsideTheirShells)
{
    const TrackDressing dressing = Dress("width 10\nstraight 50\nmark end\n");
    bool start = false;
    bool end = false;
    for (const TrackMesh::Corner& c : dressing.GetLamps().GetCorners())
    {
        const Vec3& p = c.position;
        const bool inStart = p.y >= -40.0f && p.y <= 0.1f;
        const bool inEnd = p.y >= 49.9f && p.y <= 90.0f;
        EXPECT_TRUE(inStart || inEnd) << "a lamp at y " << p.y;
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z > 4.0f ? std::hypot(p.x, p.z - 4.0f) : std::fabs(p.x), 7.0f);
        start = start || inStart;
        end = end || inEnd;
    }
    EXPECT_TRUE(start && end);
    const TrackDressing open = Dress("width 10\nstraight 50\n");
    ASSERT_FALSE(open.GetLamps().IsEmpty());
    for (const TrackMesh::Corner& c : open.GetLamps().GetCorners())
        EXPECT_LE(c.position.y, 0.1f);
}

} // namespace
