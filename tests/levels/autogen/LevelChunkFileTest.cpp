/*
 * Checks how a chunk's file is read and written and when a chunk may be placed. The reading tests
 * put XML together from the snippets below, write it into a chunk folder and load it by the
 * chunk's name; the writing tests save a chunk, load it under the same name and save it again,
 * comparing the bytes. Every load goes into a fresh LevelChunk, so no value can be left over from
 * an earlier one. The placement test needs no file and sets the chunk's fields directly.
 */
#include "hexmoor/data/HexialDataMap.h"
#include "levels/autogen/LevelChunk.h"
#include "tests/levels/autogen/ChunkFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{

// The six bounds are all different, so a mixed-up axis or corner would show.
const char* const Box =
    R"(<BoundingBox><Vector3 name="min"><Float value="-1" /><Float value="0" /><Float value="-2" /></Vector3>
<Vector3 name="max"><Float value="6" /><Float value="40" /><Float value="3" /></Vector3></BoundingBox>)";
// Names after "Pos" do not matter: the orientation and the scale are the values that follow it.
const char* const Snap =
    R"(<EndSnap><Vector3 name="Pos"><Float value="0" /><Float value="40" /><Float value="2" /></Vector3>
<Matrix3x3 name="whatever"><Float value="0" /><Float value="-1" /><Float value="0" /><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /></Matrix3x3>
<Vector3 name="other"><Float value="2" /><Float value="2" /><Float value="2" /></Vector3></EndSnap>)";

// The version is the whole attribute with its leading space, and an empty string leaves the
// attribute out. The blueprint names the single game object, from which the older versions derive
// start and finish.
std::string ChunkText(const std::string& version, const std::string& autogen,
                      const std::string& blueprint = "Block")
{
    return "<LevelChunk><AutogenData" + version + ">" + autogen +
           "</AutogenData><GameObjects><GameObject blueprint=\"" + blueprint +
           "\"><Components /></GameObject></GameObjects></LevelChunk>";
}

struct ReadCase
{
    const char* title;
    std::string text;
    bool loads;
    // The cases below fill these by position, so reordering them would silently change what each
    // case expects.
    bool checkpoint, start, finish, limit;
    float difficulty;
};

class LevelChunkFileTest : public ::testing::Test
{
protected:
    ChunkFolder folder{"chunk-file"};
};

TEST_F(LevelChunkFileTest, EachVersionIsReadByItsOwnRules)
{
    // Difficulty 0.75 differs from the default 0.5, so the result tells whether the metadata's
    // value was used.
    const std::string meta2 =
        R"(<Metadata><Boolean name="checkpoint" value="0" /><Boolean name="start" value="1" />
<Boolean name="finish" value="0" /><Float name="difficulty" value="0.75" /><Boolean name="limit_ori" value="0" /></Metadata>)";
    // The blueprint is chosen to tell the versions apart. EndTunnel2 makes a version 1 chunk a
    // finish, but in version 2 the metadata's finish of 0 stands. A checkpoint that is missing or
    // not a Boolean counts as set in versions 1 and 2, while version 0 leaves it clear.
    const ReadCase cases[] = {
        {"v2 takes every flag from its metadata",
         ChunkText(" version=\"2\"", Box + std::string(Snap) + meta2, "EndTunnel2"), true, false, true, false,
         false, 0.75f},
        {"v1 derives start from a tunnel2 and ignores its difficulty",
         ChunkText(" version=\"1\"", Box + std::string(Snap) + meta2, "tunnel2"), true, false, true, false,
         false, 0.5f},
        {"v1 without a Boolean checkpoint is a checkpoint chunk",
         ChunkText(" version=\"1\"",
                   Box + std::string(Snap) + "<Metadata><Float name=\"checkpoint\" value=\"0\" /></Metadata>",
                   "EndTunnel2"),
         true, true, false, true, false, 0.5f},
        {"v0 reads only its road data",
         ChunkText(" version=\"0\"", "<RoadData><Integer value=\"2\" /></RoadData>", "tunnel2"), true, false,
         true, false, false, 0.5f},
        {"v0 with one snap point still loads",
         ChunkText(" version=\"0\"", "<RoadData><Integer value=\"1\" /></RoadData>"), true, false, false,
         false, false, 0.5f},
        {"limit_ori without orientations is dropped; no Boolean checkpoint means set",
         ChunkText(
             " version=\"2\"",
             Box + std::string(Snap) +
                 "<Metadata><Boolean name=\"limit_ori\" value=\"1\" /><AllowedOrientations /></Metadata>"),
         true, true, false, false, false, 0.5f},
        {"a difficulty of another kind is the default",
         ChunkText(" version=\"2\"", Box + std::string(Snap) +
                                         "<Metadata><Integer name=\"difficulty\" value=\"1\" /></Metadata>"),
         true, true, false, false, false, 0.5f},
        {"a version that is no Integer", ChunkText(" version=\"two\"", Box), false, false, false, false,
         false, 0.5f},
        {"a future version", ChunkText(" version=\"3\"", Box + std::string(Snap)), false, false, false, false,
         false, 0.5f},
        {"no version", ChunkText("", Box + std::string(Snap)), false, false, false, false, false, 0.5f},
        {"no AutogenData", "<LevelChunk><GameObjects /></LevelChunk>", false, false, false, false, false,
         0.5f},
        {"a box without max",
         ChunkText(" version=\"2\"",
                   "<BoundingBox><Vector3 name=\"min\"><Float value=\"1\" /></Vector3></BoundingBox>"),
         false, false, false, false, false, 0.5f},
        {"no end snap", ChunkText(" version=\"2\"", Box), false, false, false, false, false, 0.5f},
        {"not a data map", "<LevelChunk><AutogenData version=\"2\">", false, false, false, false, false,
         0.5f},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Every case overwrites the same file, so it has to be written before that case's load.
        folder.WriteChunk("case", c.text);
        Vo::LevelChunk chunk;
        chunk.name = "case";
        EXPECT_EQ(chunk.Load(), c.loads);
        // The remaining expected values of a rejected case are only fillers.
        if (!c.loads)
            continue;
        EXPECT_EQ(chunk.checkpoint, c.checkpoint);
        EXPECT_EQ(chunk.start, c.start);
        EXPECT_EQ(chunk.finish, c.finish);
        EXPECT_EQ(chunk.limitOrientation, c.limit);
        EXPECT_FLOAT_EQ(chunk.difficulty, c.difficulty);
    }
}

TEST_F(LevelChunkFileTest, EndSnapIsReadByPlaceAfterPos)
{
    folder.WriteChunk("snap", ChunkText(" version=\"1\"", Box + std::string(Snap)));
    Vo::LevelChunk chunk;
    chunk.name = "snap";
    ASSERT_TRUE(chunk.Load());
    EXPECT_FLOAT_EQ(chunk.endSnapPosition.y, 40.0f);
    // The matrix values are stored in file order, so m[1] is the second one written, -1.
    EXPECT_FLOAT_EQ(chunk.endSnapOrientation.m[1], -1.0f);
    // The third block is taken as the scale although it is named "other".
    EXPECT_FLOAT_EQ(chunk.endSnapScale.x, 2.0f);
    EXPECT_FLOAT_EQ(chunk.boundsMin.z, -2.0f);
    EXPECT_FLOAT_EQ(chunk.boundsMax.y, 40.0f);
}

TEST_F(LevelChunkFileTest, MissingFileAndUnsafeNamesLoadNothing)
{
    // One name without a file, two with a path separator and one empty: each must be refused.
    for (const char* name : {"absent", "../escape", "a/b", ""})
    {
        Vo::LevelChunk chunk;
        chunk.name = name;
        // Not the default 0.5, so a failed load that reset the chunk would be noticed.
        chunk.difficulty = 0.3f;
        EXPECT_FALSE(chunk.Load()) << name;
        EXPECT_FLOAT_EQ(chunk.difficulty, 0.3f) << name;
    }
}

std::string Saved(const Vo::LevelChunk& chunk)
{
    Hx::HexialDataMap map;
    chunk.WriteToMap(map);
    const std::string path = chunk.GetPath();
    // This has to be an EXPECT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_GT(Hx::HexialDataMap::saveToFile(path.c_str(), &map), 0);
    // Binary mode keeps the line ends as written, so that results can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LevelChunkFileTest, SavedChunkReadsBackIdentically)
{
    Vo::LevelChunk chunk;
    chunk.name = "saved";
    // A true rotation, since 0.6 and 0.8 squared add up to 1, so it should come back unscaled.
    chunk.SetEndSnap(Hx::Vec3(-21.5f, 52.25f, 3.0f), Hx::Mtx33(0.6f, -0.8f, 0, 0.8f, 0.6f, 0, 0, 0, 1));
    chunk.boundsMin = Hx::Vec3(-26.0f, 0.0f, -1.0f);
    chunk.boundsMax = Hx::Vec3(6.0f, 56.5f, 4.0f);
    chunk.checkpoint = true;
    chunk.finish = true;
    chunk.difficulty = 0.35f;
    // Twice the identity on purpose: the orientation read back is expected to have length 1.
    // Adding it also sets limitOrientation, which is checked below.
    chunk.AddAllowedOrientation(Hx::Mtx33(2, 0, 0, 0, 2, 0, 0, 0, 2));
    const std::string first = Saved(chunk);

    Vo::LevelChunk back;
    back.name = "saved";
    ASSERT_TRUE(back.Load());
    // Exact equality works because these numbers, such as -21.5 and 52.25, have exact binary
    // forms; 0.35 has none and is compared with a tolerance.
    EXPECT_EQ(back.endSnapPosition, chunk.endSnapPosition);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(back.endSnapOrientation.m[i], chunk.endSnapOrientation.m[i]);
    EXPECT_EQ(back.boundsMin, chunk.boundsMin);
    EXPECT_EQ(back.boundsMax, chunk.boundsMax);
    EXPECT_TRUE(back.checkpoint);
    EXPECT_FALSE(back.start);
    EXPECT_TRUE(back.finish);
    EXPECT_FLOAT_EQ(back.difficulty, 0.35f);
    ASSERT_TRUE(back.limitOrientation);
    ASSERT_EQ(back.allowedOrientations.size(), 1u);
    EXPECT_FLOAT_EQ(back.allowedOrientations[0].m[8], 1.0f);
    // Saving again overwrites the same file, but the first text is already held in memory.
    EXPECT_EQ(Saved(back), first);
}

// Every chunk file the reader accepts, among the fuzzer's seeds (the shipped kinds and what the
// fuzzer found), writes a file that reads back to the same chunk: once the numbers are settled by
// a first write, the second and third writes are the same bytes.
TEST_F(LevelChunkFileTest, AcceptedFilesReadBackTheSame)
{
    const std::filesystem::path seeds = TARVIC_SOURCE_DIR "/fuzz/seeds/fuzz_chunk_file";
    int accepted = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(seeds))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        folder.WriteChunk("input", text.str());
        Vo::LevelChunk chunk;
        chunk.name = "input";
        testing::internal::CaptureStderr();
        const bool loads = chunk.Load();
        // The capture has to end before the loop can continue, since gtest allows only one stderr
        // capture at a time.
        testing::internal::GetCapturedStderr();
        if (!loads)
            continue;
        ++accepted;
        // The new name sends the output to another file, leaving the input as it was.
        chunk.name = "again";
        Saved(chunk);
        Vo::LevelChunk back;
        back.name = "again";
        ASSERT_TRUE(back.Load());
        EXPECT_EQ(back.checkpoint, chunk.checkpoint);
        EXPECT_EQ(back.start, chunk.start);
        EXPECT_EQ(back.finish, chunk.finish);
        EXPECT_EQ(back.limitOrientation, chunk.limitOrientation);
        EXPECT_EQ(back.allowedOrientations.size(), chunk.allowedOrientations.size());
        // The first write is not compared with this one, because its numbers may still change on
        // being read back.
        const std::string second = Saved(back);
        Vo::LevelChunk third;
        third.name = "again";
        ASSERT_TRUE(third.Load());
        EXPECT_EQ(Saved(third), second);
    }
    // Without this the test would pass even if the reader refused every seed.
    EXPECT_GE(accepted, 4);
}

TEST(LevelChunkPlacement, FloorAndOrientationLimitDecide)
{
    Vo::LevelChunk chunk;
    chunk.endSnapPosition = Hx::Vec3(0.0f, 40.0f, -10.0f);
    chunk.boundsMin = Hx::Vec3(-6.0f, 0.0f, -12.0f);
    chunk.boundsMax = Hx::Vec3(6.0f, 40.0f, 1.0f);
    const Hx::Mtx33 level = Hx::Mtx33::Identity();
    // The exit ends at -60 and the box at -62, both above the floor at -70.
    EXPECT_TRUE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -50.0f), level));
    // The exit stays at -69; the box reaches -71.
    EXPECT_FALSE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -59.0f), level));
    // The exit alone below the floor.
    chunk.endSnapPosition.z = -20.0f;
    // Lifts the box to the origin so that only the exit can fail: from -51 it ends at -71, from
    // -49 at -69.
    chunk.boundsMin.z = 0.0f;
    EXPECT_FALSE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -51.0f), level));
    EXPECT_TRUE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -49.0f), level));
    // The other way round, with the exit level and the box reaching 12 down: from -59 it ends at
    // -71, from -57 at -69.
    chunk.endSnapPosition.z = 0.0f;
    chunk.boundsMin.z = -12.0f;
    EXPECT_FALSE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -59.0f), level));
    EXPECT_TRUE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, -57.0f), level));

    chunk.AddAllowedOrientation(Hx::Mtx33::Identity());
    // Turning about z leaves the up axis where it was, so the heading does not matter to the
    // limit. The 0.2 radians about y in the next check tilt that axis by about 11 degrees, which
    // is too far.
    EXPECT_TRUE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33::RotateZ(1.0f)));
    EXPECT_FALSE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33::RotateY(0.2f)));
    // Scaled orientations are compared by their directions.
    EXPECT_TRUE(chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, 0.0f), level * 1.626708f));
}

} // namespace
