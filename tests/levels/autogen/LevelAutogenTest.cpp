/*
 * Builds tracks from the shipped chunk library and from small handwritten ones, and checks the
 * chunks that were placed. In each build a ChunkDatabase loads its manifest, a generator is given
 * that database, and GenerateLevel followed by GenerateTrack lays the track; the placed chunks or
 * the layout text are read after that. The shipped library is loaded once and shared by its tests,
 * while the handwritten ones write their chunk files and manifest before loading.
 */
#include "levels/autogen/LevelAutogen.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelChunk.h"
#include "tests/levels/autogen/ChunkFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// The shipped chunk library, from the game's data tree.
class ShippedCatalogue : public ::testing::Test
{
protected:
    // The working directory belongs to the whole process, so the old one is kept first and put
    // back in TearDownTestSuite. The change has to come before the manifest is loaded, so that the
    // load runs from the content tree.
    static void SetUpTestSuite()
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        catalogue = new Vo::ChunkDatabase;
        ASSERT_TRUE(catalogue->LoadChunkManifest());
    }
    static void TearDownTestSuite()
    {
        delete catalogue;
        std::filesystem::current_path(previous);
    }

    // Each call uses a new generator on the shared catalogue, so equal results for one seed cannot
    // come from state kept inside a generator.
    static std::string Layout(uint32_t seed)
    {
        Vo::LevelAutogen generator(catalogue);
        generator.SetSeed(seed);
        generator.GenerateLevel();
        generator.GenerateTrack();
        return generator.DescribeLayout();
    }

    static inline std::filesystem::path previous;
    static inline Vo::ChunkDatabase* catalogue = nullptr;
};

TEST_F(ShippedCatalogue, TheLibraryFillsEverySet)
{
    EXPECT_GE(catalogue->GetAllChunks().size(), 40);
    // A chunk whose box still ends at y = 0 is taken as one whose file was not read.
    for (const Vo::LevelChunk* chunk : catalogue->GetAllChunks().GetChunks())
        EXPECT_NE(chunk->boundsMax.y, 0.0f) << chunk->name << " did not load";
    EXPECT_GE(catalogue->GetStartChunks().size(), 1);
    EXPECT_GE(catalogue->GetFinishChunks().size(), 1);
    EXPECT_GE(catalogue->GetCheckpointChunks().size(), 1);
    EXPECT_GE(catalogue->GetRollChunks().size(), 1);
    EXPECT_GE(catalogue->GetPitchChunks().size(), 1);
    EXPECT_GE(catalogue->GetYawChunks().size(), 1);
    EXPECT_GE(catalogue->QueryByAxes(0, 0, 0).size(), 1);
    EXPECT_GE(catalogue->GetPaletteCount(), 1);
}

// Every seed makes a whole track: a start, a finish, each chunk on the previous one's exit and
// every exit above the floor.
TEST_F(ShippedCatalogue, EverySeedMakesAJoinedTrackOfTheFullLength)
{
    // Starts at 1 because a seed of zero is replaced by another, which would make the run
    // unrepeatable.
    for (uint32_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE(seed);
        Vo::LevelAutogen generator(catalogue);
        generator.SetSeed(seed);
        generator.GenerateLevel();
        generator.GenerateTrack();
        ASSERT_TRUE(generator.HasFinish());
        const std::vector<Vo::PlacedChunk>& placed = generator.GetPlacedChunks();
        // This is the length when lengthToGenerate is left alone, and it counts the start and the
        // finish: 33 chunks lie between them.
        ASSERT_EQ(placed.size(), 35u);
        EXPECT_TRUE(placed.front().chunk->start);
        EXPECT_TRUE(placed.back().chunk->finish);
        for (size_t i = 1; i < placed.size(); ++i)
        {
            // Position is where a chunk begins and attachPosition is where the next one joins, so
            // neighbours may differ only by rounding.
            EXPECT_LT((placed[i].position - placed[i - 1].attachPosition).Length(), 0.001f) << i;
            EXPECT_GE(placed[i].attachPosition.z, Vo::LevelChunk::FloorHeight) << i;
            EXPECT_FALSE(placed[i].chunk->start) << i;
        }
        EXPECT_LT(generator.GetPaletteIndex(), catalogue->GetPaletteCount());
    }
}

TEST_F(ShippedCatalogue, ASeedGivesOneLayout)
{
    const std::string first = Layout(17);
    EXPECT_EQ(Layout(17), first);
    EXPECT_NE(Layout(18), first);
    // Generating again on the same generator lays the same track.
    Vo::LevelAutogen generator(catalogue);
    // The seed is set once for both builds, so the second must begin again from the kept seed and
    // not carry on from where the first left its random numbers.
    generator.SetSeed(17);
    generator.GenerateLevel();
    generator.GenerateTrack();
    generator.GenerateLevel();
    generator.GenerateTrack();
    EXPECT_EQ(generator.DescribeLayout(), first);
}

TEST_F(ShippedCatalogue, SeedZeroIsReplacedAndKept)
{
    // No seed is set, so GenerateLevel has to choose one and store it. Feeding the stored value to
    // a new generator must give the same layout, which shows that it is the seed the track was
    // really built from.
    Vo::LevelAutogen generator(catalogue);
    generator.GenerateLevel();
    EXPECT_NE(generator.GetSeed(), 0u);
    generator.GenerateTrack();
    EXPECT_EQ(Layout(generator.GetSeed()), generator.DescribeLayout());
}

// A chunk 10 long in y with its exit at (0, 10, 0) and no turn. The text is a printf format whose
// %s takes extra metadata, so any other percent sign added to it would have to be doubled.
const char* const Straight =
    R"(<LevelChunk><AutogenData version="2"><BoundingBox><Vector3 name="min"><Float value="0" /><Float value="0" /><Float value="0" /></Vector3><Vector3 name="max"><Float value="0" /><Float value="10" /><Float value="0" /></Vector3></BoundingBox><EndSnap><Vector3 name="Pos"><Float value="0" /><Float value="10" /><Float value="0" /></Vector3><Matrix3x3 name="Ori"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /></Matrix3x3></EndSnap><Metadata><Boolean name="checkpoint" value="0" />%s<Float name="difficulty" value="0.1" /></Metadata></AutogenData><GameObjects /></LevelChunk>)";

std::string StraightWith(const char* flag)
{
    // The template with a flag fits well within this size. A longer text would be cut off by
    // snprintf, leaving XML that is never closed.
    char text[2048];
    std::snprintf(text, sizeof text, Straight, flag);
    return text;
}

// Catalogues that cannot make a track end the build, without a finish.
TEST(LevelAutogenCatalogue, NoTrackFromAnIncompleteCatalogue)
{
    ChunkFolder folder("autogen-incomplete");
    folder.WriteChunk("road", StraightWith(""));
    folder.WriteChunk("tunnel", StraightWith(R"(<Boolean name="start" value="1" />)"));
    // Only road is listed, so the catalogue has no start although tunnel's file lies in the
    // folder.
    folder.Write("Levels/AutogenChunks/simple.manifest",
                 "PATH = \"Levels/AutogenChunks\"\nEXT = \"TzChunk\"\n\"road\"\n");
    {
        Vo::ChunkDatabase noStart;
        noStart.LoadChunkManifest();
        Vo::LevelAutogen generator(&noStart);
        generator.SetSeed(5);
        generator.GenerateLevel();
        generator.GenerateTrack();
        EXPECT_TRUE(generator.GetPlacedChunks().empty());
        // The build must have ended, not be left waiting for a chunk that cannot come.
        EXPECT_FALSE(generator.IsGenerating());
        EXPECT_FALSE(generator.IsRevealing());
        EXPECT_FALSE(generator.HasFinish());
    }
    // Now tunnel gives a start and road a middle piece, but nothing can close the track.
    folder.Write("Levels/AutogenChunks/simple.manifest",
                 "PATH = \"Levels/AutogenChunks\"\nEXT = \"TzChunk\"\n\"tunnel\"\n\"road\"\n");
    Vo::ChunkDatabase noFinish;
    noFinish.LoadChunkManifest();
    Vo::LevelAutogen generator(&noFinish);
    generator.SetSeed(5);
    generator.GenerateLevel();
    generator.GenerateTrack();
    EXPECT_FALSE(generator.IsGenerating());
    EXPECT_FALSE(generator.HasFinish());
    // One less than the full 35, since the finish's place can never be filled.
    EXPECT_LE(generator.GetPlacedChunks().size(), 34u);
}

// The placement test takes a candidate's exit under the attach orientation, at the chunk's own
// size: after a start falling 30 (48.8 at the track's scale), a middle chunk falling 15 ends above
// the floor (-70) there, though at the track's scale its exit lies at -73.2; a finish rising
// from there, its box above its origin, closes the track.
TEST(LevelAutogenCatalogue, PlacementIsTestedUnderTheAttachOrientation)
{
    ChunkFolder folder("autogen-falling");
    // A positive drop puts the exit below the origin and a negative one above it: falling(-20, 10,
    // ...) has its exit at z = 20. Floor is used for both the lowest and highest z of the box,
    // which is therefore flat.
    const auto falling = [](int drop, int floor, const char* flag)
    {
        char text[2048];
        std::snprintf(
            text, sizeof text,
            R"(<LevelChunk><AutogenData version="2"><BoundingBox><Vector3 name="min"><Float value="0" /><Float value="0" /><Float value="%d" /></Vector3><Vector3 name="max"><Float value="0" /><Float value="10" /><Float value="%d" /></Vector3></BoundingBox><EndSnap><Vector3 name="Pos"><Float value="0" /><Float value="10" /><Float value="%d" /></Vector3><Matrix3x3 name="Ori"><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /><Float value="0" /><Float value="0" /><Float value="0" /><Float value="1" /></Matrix3x3></EndSnap><Metadata><Boolean name="checkpoint" value="0" />%s<Float name="difficulty" value="0.1" /></Metadata></AutogenData><GameObjects /></LevelChunk>)",
            floor, floor, -drop, flag);
        return std::string(text);
    };
    folder.WriteChunk("start", falling(30, 0, R"(<Boolean name="start" value="1" />)"));
    folder.WriteChunk("down", falling(15, 0, ""));
    // Placed at -73.2, this chunk has its box at -63.2 and its exit at -53.2 when measured at its
    // own size, so both clear the floor at -70.
    folder.WriteChunk("finish", falling(-20, 10, R"(<Boolean name="finish" value="1" />)"));
    folder.Write("Levels/AutogenChunks/simple.manifest",
                 "PATH = \"Levels/AutogenChunks\"\nEXT = \"TzChunk\"\n\"start\"\n\"down\"\n\"finish\"\n");
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen generator(&catalogue);
    generator.SetSeed(5);
    // Leaves room for one start, one middle chunk and one finish, so the middle has to be "down".
    generator.lengthToGenerate = 3;
    testing::internal::CaptureStdout();
    generator.GenerateLevel();
    generator.GenerateTrack();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(generator.HasFinish());
    const std::vector<Vo::PlacedChunk>& placed = generator.GetPlacedChunks();
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[1].chunk->name, "down");
    // The finish begins at the exit of "down", and the drops of 30 and 15 add up to 45 at the
    // track's scale, about -73.2. The test for placing "down" saw -48.8 - 15 = -63.8 instead,
    // which is why it was accepted.
    EXPECT_NEAR(placed[2].position.z, -45.0f * Vo::LevelAutogen::TrackScale, 1e-3f);
}

} // namespace
