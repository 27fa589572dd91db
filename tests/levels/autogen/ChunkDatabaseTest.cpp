/*
 * Checks how a catalogue of level chunks is read from a manifest and narrowed down by queries. The
 * fixture writes six manifest entries, five of them with chunk files whose exit rotation, flags
 * and difficulty are chosen so that each query picks a different subset. Results are sets of
 * pointers into the catalogue, which can be united, intersected, subtracted and cut to their best
 * part. The tests compare them as lists of names, so the order counts too.
 */
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelChunk.h"
#include "tests/levels/autogen/ChunkFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Builds a chunk file with an empty bounding box and an exit at (0, 10, 0). A checkpoint flag of 0
// is added only when the metadata does not mention one, so the flag never appears twice.
std::string Chunk(const std::string& ori, const std::string& metadata)
{
    return R"(<LevelChunk><AutogenData version="2"><BoundingBox><Vector3 name="min"><Float value="0" /><Float value="0" /><Float value="0" /></Vector3><Vector3 name="max"><Float value="0" /><Float value="0" /><Float value="0" /></Vector3></BoundingBox><EndSnap><Vector3 name="Pos"><Float value="0" /><Float value="10" /><Float value="0" /></Vector3><Matrix3x3 name="Ori">)" +
           ori + "</Matrix3x3></EndSnap><Metadata>" +
           (metadata.find("checkpoint") == std::string::npos
                ? std::string("<Boolean name=\"checkpoint\" value=\"0\" />")
                : std::string()) +
           metadata + "</Metadata></AutogenData><GameObjects /></LevelChunk>";
}

// Takes the nine values row by row. std::to_string writes six decimals, so 0.00001 still reaches
// the file as 0.000010; anything below half a millionth would become zero.
std::string Ori(const float (&m)[9])
{
    std::string text;
    for (float v : m)
        text += "<Float value=\"" + std::to_string(v) + "\" />";
    return text;
}

std::vector<std::string> Names(const Vo::ChunkDatabaseResult& result)
{
    std::vector<std::string> names;
    for (const Vo::LevelChunk* chunk : result.GetChunks())
        names.push_back(chunk->name);
    return names;
}

using List = std::vector<std::string>;

class ChunkDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In row-major terms, the second matrix has off-diagonal values only in its first row and
        // column, the third only between its second and third axes, and the last a single value
        // small enough to be treated as zero.
        const float straight[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        const float rollYaw[9] = {0.9f, 0.2f, 0.3f, -0.2f, 0.9f, 0, 0, 0, 1};
        const float pitch[9] = {1, 0, 0, 0, 0.9f, -0.3f, 0, 0.3f, 0.9f};
        const float tiny[9] = {1, 0.00001f, 0, 0, 1, 0, 0, 0, 1};
        folder.WriteChunk(
            "start", Chunk(Ori(straight),
                           R"(<Boolean name="start" value="1" /><Float name="difficulty" value="0" />)"));
        folder.WriteChunk("twist", Chunk(Ori(rollYaw), R"(<Float name="difficulty" value="0.6" />)"));
        folder.WriteChunk(
            "ramp",
            Chunk(Ori(pitch),
                  R"(<Boolean name="checkpoint" value="1" /><Float name="difficulty" value="0.3" />)"));
        folder.WriteChunk("almost", Chunk(Ori(tiny), R"(<Float name="difficulty" value="-1" />)"));
        folder.WriteChunk(
            "finish", Chunk(Ori(straight),
                            R"(<Boolean name="finish" value="1" /><Float name="difficulty" value="0.3" />)"));
        // "missing" is listed without a file being written for it. Loading still succeeds and
        // keeps the entry with default values, which the queries below rely on.
        folder.Write("Levels/AutogenChunks/simple.manifest",
                     "PATH = \"Levels/AutogenChunks\"\nEXT = "
                     "\"TzChunk\"\n\"start\"\n\"twist\"\n\"ramp\"\n\"almost\"\n\"missing\"\n\"finish\"\n");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an empty
        // catalogue.
        ASSERT_TRUE(catalogue.LoadChunkManifest());
    }

    // Declared before the catalogue, so the working folder is entered first and left last.
    ChunkFolder folder{"chunk-db"};
    Vo::ChunkDatabase catalogue;
};

TEST_F(ChunkDatabaseTest, SetsFollowFlagsAndExitAxes)
{
    EXPECT_EQ(Names(catalogue.GetAllChunks()),
              (List{"start", "twist", "ramp", "almost", "missing", "finish"}));
    EXPECT_EQ(Names(catalogue.GetStartChunks()), List{"start"});
    EXPECT_EQ(Names(catalogue.GetFinishChunks()), List{"finish"});
    EXPECT_EQ(Names(catalogue.GetCheckpointChunks()), List{"ramp"});
    EXPECT_EQ(Names(catalogue.GetRollChunks()), List{"twist"});
    EXPECT_EQ(Names(catalogue.GetYawChunks()), List{"twist"});
    EXPECT_EQ(Names(catalogue.GetPitchChunks()), List{"ramp"});
}

TEST_F(ChunkDatabaseTest, Queries)
{
    // For each axis 0 asks for no turn, 2 asks for one and 1 accepts both, so 1, 1, 1 returns the
    // whole catalogue.
    struct AxisCase
    {
        int roll, pitch, yaw;
        List expected;
    };
    // A chunk whose file is missing keeps the identity exit; an element of 0.00001 counts as zero.
    const AxisCase axes[] = {
        {0, 0, 0, {"start", "almost", "missing", "finish"}},
        {2, 1, 1, {"twist"}},
        {1, 1, 2, {"twist"}},
        {1, 2, 1, {"ramp"}},
        {1, 1, 1, {"start", "twist", "ramp", "almost", "missing", "finish"}},
    };
    for (const AxisCase& c : axes)
        EXPECT_EQ(Names(catalogue.QueryByAxes(c.roll, c.pitch, c.yaw)), c.expected)
            << c.roll << c.pitch << c.yaw;
    // The negative difficulty never counts; the missing chunk has the default 0.5.
    EXPECT_EQ(Names(catalogue.QueryByDifficulty(0.3f)), (List{"start", "ramp", "finish"}));
    EXPECT_EQ(Names(catalogue.QueryByDifficulty(5.0f)),
              (List{"start", "twist", "ramp", "missing", "finish"}));
    // The six chunks share the same box and exit position, so they pass or fail together; the
    // lowest height allowed lies between -69 and -71.
    EXPECT_EQ(Names(catalogue.QueryByPlacement(Hx::Vec3(0.0f, 0.0f, -69.0f), Hx::Mtx33::Identity())).size(),
              6u);
    EXPECT_EQ(Names(catalogue.QueryByPlacement(Hx::Vec3(0.0f, 0.0f, -71.0f), Hx::Mtx33::Identity())).size(),
              0u);
}

TEST_F(ChunkDatabaseTest, SetOperationsKeepIdentityOrder)
{
    Vo::ChunkDatabaseResult set = catalogue.GetFinishChunks();
    // Start is added after finish yet comes out first, because a set keeps the catalogue's order
    // and not the order of insertion. Adding it a second time changes nothing.
    set.Union(catalogue.GetStartChunks());
    set.Union(catalogue.GetStartChunks());
    EXPECT_EQ(Names(set), (List{"start", "finish"}));
    // Only start, with difficulty 0, is within 0.1 and also in the set.
    set.Intersect(catalogue.QueryByDifficulty(0.1f));
    EXPECT_EQ(Names(set), List{"start"});
    Vo::ChunkDatabaseResult all = catalogue.QueryByAxes(1, 1, 1);
    all.Subtract(catalogue.QueryByAxes(0, 0, 0));
    EXPECT_EQ(Names(all), (List{"twist", "ramp"}));
    // Two chunks are left, so index 2 is one past the end and gives null, as does a negative
    // index.
    EXPECT_EQ(all.GetChunk(2), nullptr);
    EXPECT_EQ(all.GetChunk(-1), nullptr);
}

TEST_F(ChunkDatabaseTest, BestFortyPercentByExitUnderTheAttachPoint)
{
    // Five chunks keep two. Against F (row-major 0 1 0 / -1 0 0 / 0 0 1) an exit E scores
    // E01 - E10 + E22: twist 1.4, almost 1.00001, start and missing 1, ramp 0.9.
    Vo::ChunkDatabaseResult five = catalogue.QueryByAxes(1, 1, 1);
    // Finish is taken out to leave exactly five, of which forty percent is a whole number.
    five.Subtract(catalogue.GetFinishChunks());
    ASSERT_EQ(five.size(), 5);
    const Hx::Mtx33 reference(0, 1, 0, -1, 0, 0, 0, 0, 1);
    // Each cut works on a copy, since it shrinks the set it is called on.
    Vo::ChunkDatabaseResult aligned = five;
    aligned.KeepBestAligned(Hx::Mtx33::Identity(), reference);
    EXPECT_EQ(Names(aligned), (List{"twist", "almost"}));

    Vo::ChunkDatabaseResult directed = five;
    // Along (0.5, 0, 1) an exit's direction of travel scores 0.5 E01 + E21: ramp 0.3, twist 0.1.
    directed.KeepBestDirected(Hx::Mtx33::Identity(), Hx::Vec3(0.5f, 0.0f, 1.0f));
    // Ramp scores higher but is listed second: the score decides what stays, not the order.
    EXPECT_EQ(Names(directed), (List{"twist", "ramp"}));
    Vo::ChunkDatabaseResult two = catalogue.GetStartChunks();
    two.Union(catalogue.GetFinishChunks());
    // Forty percent of two is 0.8, which rounds down to none, so a small set can come out empty.
    two.KeepBestDirected(Hx::Mtx33::Identity(), Hx::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(two.empty());
}

TEST(ChunkDatabaseNames, ManifestPathsBecomeChunkNames)
{
    EXPECT_EQ(Vo::ChunkDatabase::ChunkNameOf("Levels/AutogenChunks/loop.TzChunk"), "loop");
    EXPECT_EQ(Vo::ChunkDatabase::ChunkNameOf("a/b.TzChunk"), "b");
    // A name without the extension, and shorter than it, is kept whole.
    EXPECT_EQ(Vo::ChunkDatabase::ChunkNameOf("x/short"), "short");
}

} // namespace
