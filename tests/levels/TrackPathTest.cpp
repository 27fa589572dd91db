/*
 * Checks a track graph of points and edges: projecting a position onto its corridors, saving and
 * loading it, listing it for the editor bar, editing it and running particles along it. Each test
 * builds a small graph by hand and compares the indices that come out. Those indices tie the graph
 * together: a point names its first outgoing edge, edges leaving the same point are chained
 * through nextSibling, and successor names the edge that follows, with -1 meaning none. Edits must
 * therefore renumber all of these together, which is what most of the editing checks look at.
 */
#include "levels/TrackPath.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/levels/StraightEdge.h"
#include "tests/physics/LabelVisitor.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Hx::Vec3;

// 2 to either side, 3 high, 1 of margin at the ends.
TrackPath::Edge MakeEdge(int32_t from, int32_t to, const Vec3& direction, float length)
{
    return StraightEdge(from, to, direction, length, 2.0f, 3.0f, 1.0f);
}

// One edge from the origin 10 along +Y: 2 to either side, 3 high, 1 of margin at the ends.
void MakeStraight(TrackPath& path)
{
    // The fourth value of a point is the index of its first outgoing edge: point 0 starts edge 0,
    // and nothing leaves point 1.
    path.points = {{0, 0, 0, 0}, {0, 10, 0, -1}};
    path.edges = {MakeEdge(0, 1, Vec3(0, 1, 0), 10.0f)};
}

TEST(TrackPath, ProjectionFindsTheClosestStretchAndItsCorridor)
{
    TrackPath path;
    MakeStraight(path);
    // The distance is clamped to the edge while the corridor test is not: at y = -0.5 the distance
    // is 0 and the point still counts as inside, because the margin of 1 reaches back to y = -1.
    const struct
    {
        Vec3 point;
        float distance;
        Vec3 closest;
        bool inside;
    } cases[] = {
        {Vec3(0, -0.5f, 1), 0.0f, Vec3(0, 0, 0), true},   // before the start, within the margin
        {Vec3(0, -2, 1), 0.0f, Vec3(0, 0, 0), false},     // beyond the margin
        {Vec3(2, 5, 0), 5.0f, Vec3(0, 5, 0), true},       // exactly at the width
        {Vec3(2.01f, 5, 0), 5.0f, Vec3(0, 5, 0), false},  // just past it
        {Vec3(0, 5, 3), 5.0f, Vec3(0, 5, 0), true},       // at the height
        {Vec3(0, 5, -0.01f), 5.0f, Vec3(0, 5, 0), false}, // just below the line
        {Vec3(0, 12, 0), 10.0f, Vec3(0, 10, 0), false},   // past the end and its margin
    };
    for (const auto& c : cases)
    {
        const TrackPath::Projection p = path.ProjectPoint(c.point);
        EXPECT_EQ(p.edge, 0);
        EXPECT_FLOAT_EQ(p.distance, c.distance) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR((p.closestPoint - c.closest).Length(), 0.0f, 1e-5f);
        EXPECT_EQ(p.inside, c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    EXPECT_FLOAT_EQ(path.EdgeDirection(0).y, 1.0f);
    // Edge 1 does not exist in this one-edge graph, so the direction comes back as the zero vector
    // instead of a read past the end.
    EXPECT_EQ(path.EdgeDirection(1).LengthSq(), 0.0f);
}

TEST(TrackPath, OfEquallyCloseEdgesTheLowerIndexWinsAndNoEdgesFindNothing)
{
    TrackPath path;
    // Two parallel edges at x = -1 and x = 1. The point at x = 0 is 1 away from both, so index 0
    // wins the tie; at x = 0.5 the distances are 1.5 and 0.5, so edge 1 wins.
    path.points = {{-1, 0, 0, 0}, {-1, 10, 0, -1}, {1, 0, 0, 1}, {1, 10, 0, -1}};
    path.edges = {MakeEdge(0, 1, Vec3(0, 1, 0), 10.0f), MakeEdge(2, 3, Vec3(0, 1, 0), 10.0f)};
    EXPECT_EQ(path.ProjectPoint(Vec3(0, 5, 0)).edge, 0);
    EXPECT_EQ(path.ProjectPoint(Vec3(0.5f, 5, 0)).edge, 1);

    const TrackPath empty;
    const TrackPath::Projection none = empty.ProjectPoint(Vec3(3, 4, 5));
    // Without edges the result carries edge -1, and the closest point is the queried point itself.
    EXPECT_EQ(none.edge, -1);
    EXPECT_FALSE(none.inside);
    EXPECT_FLOAT_EQ(none.closestPoint.z, 5.0f);
}

// Track files under Tracks/ in a folder of the test's own: the cases run side by side.
class TrackFile : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories("Tracks"); }

    // Appends the object's raw bytes in the machine's own byte order, so T has to be a plain type
    // without pointers, and its size must match what the file stores.
    template <typename T> static void Put(std::string& bytes, const T& value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // The header, start 7, reserved 99 and the graph as stored.
    static std::string Bytes(const TrackPath& path, char terminator = '\0')
    {
        // Nine letters and the terminator make 10 bytes, which puts start at offset 10, reserved
        // at 14, the point count at 18 and the points from 22 on. Tests below patch and cut the
        // bytes at these offsets.
        std::string bytes("TRACKFILE");
        bytes += terminator;
        Put(bytes, uint32_t{7});
        Put(bytes, uint32_t{99});
        Put(bytes, static_cast<uint32_t>(path.points.size()));
        for (const TrackPath::Point& point : path.points)
            Put(bytes, point);
        Put(bytes, static_cast<uint32_t>(path.edges.size()));
        for (const TrackPath::Edge& edge : path.edges)
            Put(bytes, edge);
        return bytes;
    }

    static void Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a test calls Load. Binary mode keeps them from being translated.
        std::ofstream("Tracks/" + name + ".trk", std::ios::binary) << bytes;
    }

    // As a member it is constructed before SetUp runs, which matters because SetUp creates
    // "Tracks" by a relative path.
    TempFolder folder;
};

// Saving and loading give the graph back byte for byte, the chain fields and the reserved
// value included.
TEST_F(TrackFile, SavingAndLoadingKeepTheGraph)
{
    TrackPath source;
    MakeStraight(source);
    source.start = 1;
    source.reserved = 0xABCDu;
    source.edges[0].successor = -1;
    source.edges[0].nextSibling = -1;
    ASSERT_TRUE(source.Save("round"));
    std::ifstream file("Tracks/round.trk", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Bytes writes 7 and 99 whatever the graph holds, so the two fields are overwritten with the
    // source's own values before comparing.
    std::string expected = Bytes(source);
    std::memcpy(expected.data() + 10, &source.start, 4);
    std::memcpy(expected.data() + 14, &source.reserved, 4);
    EXPECT_EQ(saved, expected);
    TrackPath loaded;
    ASSERT_TRUE(loaded.Load("round"));
    EXPECT_EQ(loaded.start, 1u);
    EXPECT_EQ(loaded.reserved, 0xABCDu);
    ASSERT_EQ(loaded.points.size(), 2u);
    // Comparing raw memory also covers each point's first edge, not just its coordinates.
    EXPECT_EQ(std::memcmp(loaded.points.data(), source.points.data(), 2 * sizeof(TrackPath::Point)), 0);
    EXPECT_EQ(std::memcmp(&loaded.edges[0], &source.edges[0], sizeof(TrackPath::Edge)), 0);
}

TEST_F(TrackFile, AWholeFileReplacesTheGraphAndABrokenOneIsRefused)
{
    TrackPath source;
    MakeStraight(source);
    Write("good", Bytes(source));
    TrackPath path;
    // Index 0 would be valid in the loaded graph too, so only a reset by Load can turn these into
    // -1.
    path.activeEdge = path.lastActiveEdge = path.activePoint = 0;
    ASSERT_TRUE(path.Load("good"));
    EXPECT_EQ(path.activeEdge, -1);
    EXPECT_EQ(path.lastActiveEdge, -1);
    EXPECT_EQ(path.activePoint, -1);
    // Start 7 lies beyond the two points and is still accepted: Load checks edge ends against the
    // points, but not the start.
    EXPECT_EQ(path.start, 7u);
    EXPECT_EQ(path.reserved, 99u);
    ASSERT_EQ(path.points.size(), 2u);
    ASSERT_EQ(path.edges.size(), 1u);
    EXPECT_EQ(std::memcmp(&path.edges[0], &source.edges[0], sizeof(TrackPath::Edge)), 0);

    TrackPath pointing;
    MakeStraight(pointing);
    // The graph has two points, so an edge to point 5 must make the whole file invalid.
    pointing.edges[0].to = 5;
    const std::string whole = Bytes(source);
    // Each case breaks one thing: a terminator that is not zero, the last 4 bytes of the edge cut
    // off, a point count of 2147483647 right after the 18 header bytes with no points behind it,
    // and an edge end out of range.
    const struct
    {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"terminator", Bytes(source, '\x01')},
        {"short", whole.substr(0, whole.size() - 4)},
        {"huge", whole.substr(0, 18) + std::string("\xff\xff\xff\x7f", 4)},
        {"pointing", Bytes(pointing)},
    };
    for (const auto& c : broken)
    {
        Write(c.name, c.bytes);
        EXPECT_FALSE(path.Load(c.name)) << c.name;
        // The graph loaded from "good" has to survive each refusal, so a file must be checked in
        // full before it replaces anything.
        EXPECT_EQ(path.points.size(), 2u) << c.name;
        EXPECT_EQ(path.edges.size(), 1u) << c.name;
    }
    EXPECT_FALSE(path.Load("missing"));
}

// A track name from the bar cannot leave "Tracks/".
TEST_F(TrackFile, NamesThatLeaveTheTrackFolderAreRefused)
{
    TrackPath path;
    MakeStraight(path);
    // The folder has to exist for "inner/../../escape" to resolve at all; otherwise opening the
    // file would fail even without a check of the name.
    std::filesystem::create_directories("Tracks/inner");
    for (const char* name : {"../escape", "inner/../../escape", "/tmp/escape", "..\\escape", ""})
    {
        EXPECT_FALSE(path.Save(name)) << name;
        EXPECT_FALSE(path.Load(name)) << name;
    }
    // "../escape" seen from Tracks/ would land here, in the working folder.
    EXPECT_FALSE(std::filesystem::exists("escape.trk"));
    EXPECT_EQ(path.edges.size(), 1u);
}

// The visitor records labels in the order VReflect reports them, so adding, renaming or moving a
// field or button means changing this list as well.
TEST(TrackPath, TheBarListsTheEditorsFieldsAndButtonsInOrder)
{
    TrackPath path;
    LabelVisitor visitor;
    path.VReflect(&visitor);
    const std::vector<std::string> expected = {
        "active point",  "active edge",      "particle_count_",  "Add Point",  "SelectEdge",
        "SelectPoint",   "DeleteActiveEdge", "SetActiveToStart", "CleanUp",    "SubdivideActiveEdge",
        "ConnectPoints", "edge_width_",      "edge_height_",     "Track Name", "LoadTrackData",
        "SaveTrackData", "ToggleTrackBounds"};
    EXPECT_EQ(visitor.labels, expected);
    EXPECT_EQ(visitor.options["edge_width_"], " step = 0.05 ");
    // The visitor is given the address of the path's own field, so an edit in the bar changes
    // edgeHeight directly.
    EXPECT_EQ(visitor.floats["edge_height_"], &path.edgeHeight);
}

// These checks are not fatal, so one wrong link does not hide the others. A failure is reported at
// the line in here, not at the call.
void ExpectLinks(const TrackPath::Edge& edge, int32_t from, int32_t to, int32_t successor)
{
    EXPECT_EQ(edge.from, from);
    EXPECT_EQ(edge.to, to);
    EXPECT_EQ(edge.successor, successor);
}

// Three points: the origin, 10 along +X and (10, 10, 0); the start is point 2.
void MakeTriangleCorners(TrackPath& path)
{
    path.points = {{0, 0, 0, -1}, {10, 0, 0, -1}, {10, 10, 0, -1}};
    path.start = 2;
}

TEST(TrackPath, ConnectingAddsAnEdgeAtTheEndOfTheStartPointsChain)
{
    TrackPath path;
    MakeTriangleCorners(path);
    // Start 7 matches none of the three points, so the rule about edges into the start, checked at
    // the end of this test, does not get in the way.
    path.start = 7;
    // The end comes first and the origin second: this makes an edge from point 0 to point 1. The
    // vector is a wish for up, made perpendicular to the edge before it is stored.
    path.ConnectPoints(1, 0, Vec3(1, 0, 1));
    ASSERT_EQ(path.edges.size(), 1u);
    const TrackPath::Edge& first = path.edges[0];
    EXPECT_EQ(first.from, 0);
    EXPECT_EQ(first.to, 1);
    EXPECT_FLOAT_EQ(first.length, 10.0f);
    EXPECT_FLOAT_EQ(first.direction[0], 1.0f);
    // (1, 0, 1) without its part along +X.
    EXPECT_FLOAT_EQ(first.up[0], 0.0f);
    EXPECT_FLOAT_EQ(first.up[2], 1.0f);
    // With no active edge to copy from, the corridor gets its default size.
    EXPECT_FLOAT_EQ(first.width, 20.0f);
    EXPECT_FLOAT_EQ(first.height, 10.0f);
    EXPECT_FLOAT_EQ(first.margin, 5.0f);
    EXPECT_EQ(first.successor, -1);
    EXPECT_EQ(path.points[0].firstEdge, 0);

    // With a valid active edge the new edge takes its corridor, and joins the chain after it.
    path.edges[0].width = 3.0f;
    path.activeEdge = 0;
    // From (0, 0, 0) to (10, 10, 0) the length is the root of 200, about 14.142, and each
    // direction component is 10 / 14.142, about 0.7071.
    path.ConnectPoints(2, 0, Vec3(0, 0, 1));
    ASSERT_EQ(path.edges.size(), 2u);
    EXPECT_EQ(path.points[0].firstEdge, 0);
    EXPECT_EQ(path.edges[0].nextSibling, 1);
    EXPECT_FLOAT_EQ(path.edges[1].width, 3.0f);
    EXPECT_NEAR(path.edges[1].length, 14.142136f, 1e-4f);
    EXPECT_NEAR(path.edges[1].direction[1], 0.7071068f, 1e-6f);

    TrackPath refused;
    MakeTriangleCorners(refused);
    // Refused are a negative index on either side, a point joined to itself, index 3 when there
    // are only three points, and an edge that ends at the start, point 2.
    const struct
    {
        int end;
        int from;
    } cases[] = {{1, -1}, {-1, 1}, {1, 1}, {3, 0}, {0, 3}, {2, 0}};
    for (const auto& c : cases)
        refused.ConnectPoints(c.end, c.from, Vec3(0, 0, 1));
    EXPECT_TRUE(refused.edges.empty());
}

TEST(TrackPath, DeletingAnEdgeKeepsTheChainsNamingTheSameEdges)
{
    TrackPath path;
    // Edges 0 and 1 both leave point 1 and are chained; edge 2 leads from point 0 into point 1 and
    // goes on to edge 0.
    path.points = {{0, 0, 0, 2}, {10, 0, 0, 0}, {10, 10, 0, -1}, {20, 0, 0, -1}};
    path.edges = {MakeEdge(1, 2, Vec3(0, 1, 0), 10.0f), MakeEdge(1, 3, Vec3(1, 0, 0), 10.0f),
                  MakeEdge(0, 1, Vec3(1, 0, 0), 10.0f)};
    path.edges[0].nextSibling = 1;
    path.edges[2].successor = 0;
    path.activeEdge = 2;
    // The edges behind the removed one move down by one: old edge 1 becomes 0 and old edge 2
    // becomes 1. First edges, siblings, successors and the active edge must all follow.
    path.DeleteEdge(0);
    ASSERT_EQ(path.edges.size(), 2u);
    EXPECT_EQ(path.edges[0].to, 3);
    EXPECT_EQ(path.points[1].firstEdge, 0);
    EXPECT_EQ(path.points[0].firstEdge, 1);
    // The edge into point 1 now leads on to the edge left there, not to none.
    EXPECT_EQ(path.edges[1].successor, 0);
    EXPECT_EQ(path.activeEdge, 1);

    // The last edge of a point leaves it with none, and the edge into it with no successor.
    path.DeleteEdge(0);
    EXPECT_EQ(path.points[1].firstEdge, -1);
    EXPECT_EQ(path.edges[0].successor, -1);
    EXPECT_EQ(path.activeEdge, 0);
    // An index past the end leaves the graph as it is.
    path.DeleteEdge(4);
    EXPECT_EQ(path.edges.size(), 1u);
}

TEST(TrackPath, CleaningUpDropsShortEdgesLonePointsAndMergesCoincidentOnes)
{
    TrackPath path;
    // Points 1 and 3 are 0.001 apart and count as one, no edge touches point 2, and edge 2 runs
    // from point 1 to itself with length 0. What remains is 0 to 1 to 2, with old point 4
    // renumbered to 2.
    path.points = {{0, 0, 0, 0}, {10, 0, 0, 2}, {50, 50, 50, -1}, {10, 0, 0.001f, 1}, {20, 0, 0, -1}};
    path.edges = {MakeEdge(0, 1, Vec3(1, 0, 0), 10.0f), MakeEdge(3, 4, Vec3(1, 0, 0), 10.0f),
                  MakeEdge(1, 1, Vec3(1, 0, 0), 0.0f)};
    path.start = 4;
    path.CleanUp();
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_FLOAT_EQ(path.points[2].x, 20.0f);
    ASSERT_EQ(path.edges.size(), 2u);
    // Merging point 3 into point 1 joins the two edges, so the first now has the second as its
    // successor.
    ExpectLinks(path.edges[0], 0, 1, 1);
    ExpectLinks(path.edges[1], 1, 2, -1);
    EXPECT_EQ(path.points[1].firstEdge, 1);
    // The start follows its point from index 4 to index 2.
    EXPECT_EQ(path.start, 2u);
}

TEST(TrackPath, SubdividingSplitsTheActiveEdgeAtItsMiddle)
{
    TrackPath path;
    MakeStraight(path);
    // No edge 5 exists; the number is a marker that shows the old successor passing to the second
    // half.
    path.edges[0].successor = 5;
    path.activeEdge = 0;
    path.SubdivideActiveEdge();
    ASSERT_EQ(path.points.size(), 3u);
    // The new point is appended, so points 0 and 1 keep their indices. Edge 0 now runs from 0 to
    // 2, and the new edge 1 from 2 to 1.
    EXPECT_FLOAT_EQ(path.points[2].y, 5.0f);
    EXPECT_EQ(path.points[2].firstEdge, 1);
    ASSERT_EQ(path.edges.size(), 2u);
    ExpectLinks(path.edges[0], 0, 2, 1);
    EXPECT_FLOAT_EQ(path.edges[0].length, 5.0f);
    ExpectLinks(path.edges[1], 2, 1, 5);
    EXPECT_FLOAT_EQ(path.edges[1].length, 5.0f);
    EXPECT_FLOAT_EQ(path.edges[1].width, 2.0f);
    EXPECT_EQ(path.edges[1].nextSibling, -1);
    EXPECT_EQ(path.activeEdge, -1);
    EXPECT_EQ(path.activePoint, 2);

    // An active edge out of range makes the call do nothing.
    path.activeEdge = 9;
    path.SubdivideActiveEdge();
    EXPECT_EQ(path.edges.size(), 2u);
}

TEST(TrackPath, MovingAPointTurnsItsEdgesAndKeepsTheirUpPerpendicular)
{
    TrackPath path;
    MakeStraight(path);
    path.MovePoint(1, Vec3(10, 0, 10));
    const TrackPath::Edge& edge = path.edges[0];
    EXPECT_NEAR(edge.length, 14.142136f, 1e-4f);
    EXPECT_NEAR(edge.direction[0], 0.7071068f, 1e-6f);
    EXPECT_NEAR(edge.direction[2], 0.7071068f, 1e-6f);
    // The new direction is (0.707, 0, 0.707). Taking its part out of the old up (0, 0, 1) leaves
    // (-0.5, 0, 0.5), which has to be scaled back to length 1.
    EXPECT_NEAR(edge.up[0], -0.7071068f, 1e-6f);
    EXPECT_NEAR(edge.up[2], 0.7071068f, 1e-6f);
}

// Particles start on the start edge, run 50 units a second, go on to the successor and stop
// where the path ends.
TEST(TrackPath, ParticlesRunAlongTheEdgesAndStopAtTheEnd)
{
    TrackPath path;
    path.points = {{0, 0, 0, 0}, {10, 0, 0, 1}, {20, 0, 0, -1}};
    path.edges = {MakeEdge(0, 1, Vec3(1, 0, 0), 10.0f), MakeEdge(1, 2, Vec3(1, 0, 0), 10.0f)};
    path.edges[0].successor = 1;
    path.particleCount = 1;
    // This update only places the particle at the start; it does not move it yet, as the next
    // position shows.
    path.UpdateParticles(0.15f);
    EXPECT_EQ(path.particles[0].edge, 0);
    EXPECT_FLOAT_EQ(path.particleClock, 0.5f);
    path.UpdateParticles(0.1f);
    // 50 units a second for 0.1 seconds is 5.
    EXPECT_FLOAT_EQ(path.particles[0].position.x, 5.0f);
    path.UpdateParticles(0.15f);
    EXPECT_EQ(path.particles[0].edge, 1);
    // Another 7.5 units make 12.5, so the 2.5 left over at the end of edge 0 carry on into edge 1.
    EXPECT_FLOAT_EQ(path.particles[0].position.x, 12.5f);
    path.UpdateParticles(0.2f);
    // Ten more units would reach 22.5, past the end at 20, where there is no successor.
    EXPECT_EQ(path.particles[0].edge, -1);

    path.particleCount = 300;
    path.UpdateParticles(0.0f);
    // The count is capped at 256 even by an update that lasts no time.
    EXPECT_EQ(path.particleCount, 256);
}

// A chain that runs in a circle, from a file or a mistake, still lets every walk end.
TEST(TrackPath, CyclicChainsEnd)
{
    TrackPath path;
    path.points = {{0, 0, 0, 0}, {0, 0, 0, -1}, {5, 0, 0, -1}};
    // Points 0 and 1 coincide, so both edges have length 0 and following them uses up no distance.
    // As each edge is also its own successor, a particle's step needs a limit besides distance to
    // end.
    path.edges = {MakeEdge(0, 1, Vec3(1, 0, 0), 0.0f), MakeEdge(0, 1, Vec3(1, 0, 0), 0.0f)};
    path.edges[0].nextSibling = 1;
    path.edges[1].nextSibling = 0;
    path.edges[0].successor = 0;
    path.edges[1].successor = 1;
    path.start = 0;
    path.particleCount = 1;
    for (int frame = 0; frame < 3; ++frame)
        path.UpdateParticles(0.2f);
    path.start = 9;
    // Appending looks for the end of point 0's chain, which runs 0, 1, 0 and so on; the walk must
    // stop and the edge still be added.
    path.ConnectPoints(2, 0, Vec3(0, 0, 1));
    EXPECT_EQ(path.edges.size(), 3u);
    // Deleting also has to unlink the edge from a chain that never reaches -1.
    path.DeleteEdge(0);
    EXPECT_EQ(path.edges.size(), 2u);
}

} // namespace
