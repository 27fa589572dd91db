#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The recorded drive (tests/data/e2e/generated_3.txt, made by scripts/steer-drive.py
// --autogen 3 35) races the track of seed 3 at its full length of 35 chunks.
constexpr unsigned Seed = 3;
constexpr int Length = 35;

// A tree that starts the game in AutogenLevel with the seed and length in tarvic.ini.
class GeneratedTrackTree : public OneLevelTree
{
public:
    explicit GeneratedTrackTree(const std::string& name = "generated-track")
        : OneLevelTree(name, "AutogenLevel", "campaign",
                       ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                       {{"unused.xml", "<LevelLayers />\n"}})
    {
        const fs::path ini = root / "data" / "config" / "tarvic.ini";
        std::string text = ReadFile(ini), out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out += (line.rfind("Seed=", 0) == 0     ? "Seed=" + std::to_string(Seed)
                    : line.rfind("Length=", 0) == 0 ? "Length=" + std::to_string(Length)
                                                    : line) +
                   "\n";
        std::ofstream(ini) << out;
    }
};

// The "[autogen]" chunk lines of a run: the layout it raced.
std::string LayoutOf(const std::string& log)
{
    std::istringstream in(log);
    std::string layout;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[autogen] ", 0) == 0 && line.find(" chunks") == std::string::npos)
            layout += line.substr(10) + "\n";
    return layout;
}

// The layout the generator lays here, from the shipped library.
std::string LayoutHere()
{
    const fs::path previous = fs::current_path();
    fs::current_path(TARVIC_SOURCE_DIR "/content");
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen generator(&catalogue);
    generator.SetSeed(Seed);
    generator.lengthToGenerate = Length;
    testing::internal::CaptureStdout();
    generator.GenerateLevel();
    generator.GenerateTrack();
    testing::internal::GetCapturedStdout();
    fs::current_path(previous);
    return generator.DescribeLayout();
}

int LastFrame(const std::string& keys)
{
    std::istringstream in(keys);
    int last = -1;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoi(line);
    return last;
}

// Started in AutogenLevel, the game lays seed 3's track (the same chunks and placements in two
// runs and here), counts down briefly, and the recorded drive of gas and steering races it to
// the end tunnel: the race time, no death, and four seconds later the main menu.
TEST(GeneratedTrackRace, ASeedsTrackIsRacedFromTheCountdownToTheFinish)
{
    const GeneratedTrackTree tree;
    const std::string keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/generated_3.txt");
    const int frames = LastFrame(keys) + 330;
    // Two minutes of racing: drawn only every 60th frame (no picture kept), so that a busy
    // machine still runs it well within the time allowed.
    const OneLevelTree::Output run = tree.Play({"drive", keys, frames, 60, ""}, 540);
    const ObjectDump dump(run.out);
    const std::vector<ObjectDump::Line> go = dump.Lines("[level] race start on frame ");
    const std::vector<ObjectDump::Line> finish = dump.Lines("[level] race time");
    ASSERT_FALSE(go.empty());
    ASSERT_FALSE(finish.empty()) << "no finish";
    EXPECT_LT(go.front().start, finish.front().start);
    EXPECT_TRUE(dump.Lines("[car] death").empty());
    const std::vector<ObjectDump::Line> menu = dump.Lines("[level] entering MainMenuLevel");
    ASSERT_FALSE(menu.empty()) << "no way back to the menu";
    EXPECT_GT(menu.front().start, finish.front().start);

    const std::string layout = LayoutOf(run.out);
    ASSERT_EQ(std::count(layout.begin(), layout.end(), '\n'), Length);
    const std::string again = LayoutOf(tree.Play({"again", "1\n", 20, 1000, ""}).out);
    EXPECT_EQ(again, layout);
    EXPECT_EQ(LayoutHere(), layout);
}

// A chunk library with a start piece and nothing else cannot make a track: the game says so
// and goes back to the main menu without starting a race.
TEST(GeneratedTrackRace, ALibraryThatMakesNoTrackLeavesForTheMenu)
{
    const GeneratedTrackTree tree("generated-none");
    const fs::path chunks = tree.root / "data" / "Levels" / "AutogenChunks";
    fs::remove(chunks);
    fs::create_directories(chunks);
    fs::copy_file(TARVIC_SOURCE_DIR "/content/Levels/AutogenChunks/start_short.TzChunk",
                  chunks / "start_short.TzChunk");
    std::ofstream(chunks / "simple.manifest")
        << "PATH = \"Levels/AutogenChunks\"\nEXT = \"TzChunk\"\n\"start_short\"\n";
    const std::string log = tree.Play({"none", "1\n", 120, 1000, ""}).out;
    EXPECT_NE(log.find("The chunk catalogue cannot make a track; back to the main menu."), std::string::npos);
    EXPECT_NE(log.find("[level] entering MainMenuLevel"), std::string::npos);
    EXPECT_EQ(log.find("[level] race start"), std::string::npos);
}

} // namespace
