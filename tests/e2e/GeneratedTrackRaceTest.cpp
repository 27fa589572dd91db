#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/EditorTree.h"
#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A generated track and the recorded drive that races it (tests/data/e2e/generated_SEED[_LENGTH].txt,
// made by scripts/steer-drive.py --autogen SEED LENGTH). A shorter track of a seed is the longer
// one's first chunks closed by a finish.
struct GeneratedRace
{
    unsigned seed;
    int length;
    const char* drive;
};

void PrintTo(const GeneratedRace& race, std::ostream* out)
{
    *out << "seed " << race.seed << " length " << race.length;
}

// A tree that starts the game in AutogenLevel with the seed and length in tarvic.ini.
class GeneratedTrackTree : public OneLevelTree
{
public:
    explicit GeneratedTrackTree(const std::string& name, const GeneratedRace& race)
        : OneLevelTree(name, "AutogenLevel", "campaign",
                       ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"),
                       {{"unused.xml", "<LevelLayers />\n"}})
    {
        const fs::path ini = root / "data" / "config" / "tarvic.ini";
        std::string text = ReadFile(ini), out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out += (line.rfind("Seed=", 0) == 0     ? "Seed=" + std::to_string(race.seed)
                    : line.rfind("Length=", 0) == 0 ? "Length=" + std::to_string(race.length)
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
std::string LayoutHere(const GeneratedRace& race)
{
    const fs::path previous = fs::current_path();
    fs::current_path(TARVIC_SOURCE_DIR "/content");
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen generator(&catalogue);
    generator.SetSeed(race.seed);
    generator.lengthToGenerate = race.length;
    testing::internal::CaptureStdout();
    generator.GenerateLevel();
    generator.GenerateTrack();
    testing::internal::GetCapturedStdout();
    fs::current_path(previous);
    return generator.DescribeLayout();
}

class GeneratedTrackRace : public testing::TestWithParam<GeneratedRace>
{
};

// Started in AutogenLevel, the game lays the seed's track (the same chunks and placements in two
// runs and here), counts down briefly, and the recorded drive of gas and steering races it to
// the end tunnel: the race time, no death, and four seconds later the main menu.
TEST_P(GeneratedTrackRace, ASeedsTrackIsRacedFromTheCountdownToTheFinish)
{
    const GeneratedRace& race = GetParam();
    const GeneratedTrackTree tree("generated-" + std::to_string(race.seed), race);
    const std::string keys = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/" + std::string(race.drive));
    const int frames = LastFrame(keys) + 330;
    // Minutes of racing: drawn only every 60th frame (no picture kept), so that a busy machine
    // still runs it well within the time allowed.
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
    ASSERT_EQ(std::count(layout.begin(), layout.end(), '\n'), race.length);
    const std::string again = LayoutOf(tree.Play({"again", "1\n", 20, 1000, ""}).out);
    EXPECT_EQ(again, layout);
    EXPECT_EQ(LayoutHere(race), layout);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedTrackRace,
                         testing::Values(GeneratedRace{3, 35, "generated_3.txt"},
                                         GeneratedRace{9, 12, "generated_9_12.txt"},
                                         GeneratedRace{27, 12, "generated_27_12.txt"}),
                         [](const testing::TestParamInfo<GeneratedRace>& info)
                         { return "Seed" + std::to_string(info.param.seed); });

// A chunk library with a start piece and nothing else cannot make a track: the game says so
// and goes back to the main menu without starting a race.
TEST(GeneratedTrackLibrary, ALibraryThatMakesNoTrackLeavesForTheMenu)
{
    const GeneratedTrackTree tree("generated-none", {3, 35, ""});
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

// Where the "Level Editor" bar shows the generator's "Generate Level" button on a 1024x768 screen
// once the groups above its "Level Autogen" group are closed.
constexpr int GenerateButton[2] = {880, 282};

// The chunk controllers and chunk objects of an object tree, blueprint and place, in tree order.
std::string TrackIn(const ObjectDump::Tree& tree)
{
    std::string text;
    for (const ObjectDump::Object& object : tree.objects)
        if (object.blueprint == "LevelChunkController" || object.blueprint.rfind("Chunk_", 0) == 0 ||
            object.blueprint == "tunnel2" || object.blueprint == "EndTunnel2")
        {
            char line[200];
            std::snprintf(line, sizeof line, "%s %.3f %.3f %.3f\n", object.blueprint.c_str(), object.at.x,
                          object.at.y, object.at.z);
            text += line;
        }
    return text;
}

// In the editor, "Generate Level" lays the track of a seed it draws (the seed was 0) and keeps;
// "Generate Level" again takes that track away and lays the same one: the same controllers and
// chunk objects in the same places.
TEST(GeneratedTrackEditor, GeneratingASeedAgainLaysTheSameTrack)
{
    const EditorTree tree("generated-editor");
    EditorRecording keys(230, "200 key_ALT key_TILDA\n202\n");
    // The groups above the generator's closed, from the lowest up.
    for (const int header : {268, 159, 73, 33})
        keys.Click(830, header).Wait(5);
    keys.Wait(20).Click(GenerateButton[0], GenerateButton[1]);
    keys.Wait(40);
    const int first = keys.Frame() - keys.Frame() % 10;
    keys.Click(GenerateButton[0], GenerateButton[1]).Wait(40);
    const int second = keys.Frame() - keys.Frame() % 10;
    const OneLevelTree::Output run =
        tree.tree.Play({"generate", keys.Lines(), keys.Frame() + 10, 10, "generated_editor", "1024x768", 2});
    const ObjectDump dump(run.out);
    const ObjectDump::Tree* once = dump.At(first);
    const ObjectDump::Tree* twice = dump.At(second);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(twice, nullptr);
    const std::string laid = TrackIn(*once);
    EXPECT_GE(std::count(laid.begin(), laid.end(), '\n'), 35 * 2) << laid;
    EXPECT_EQ(TrackIn(*twice), laid);
}

} // namespace
