#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/EditorTree.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ObjectDump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The "Level Editor" bar on a 1024x768 screen once the groups above its "Level Autogen" group
// are closed (their headers, from the lowest up): the "Seed" field and "Generate Level".
constexpr int GroupHeaders[] = {268, 159, 73, 33};
constexpr int HeaderX = 830;
constexpr int SeedField[2] = {885, 213};
constexpr int GenerateButton[2] = {880, 282};
constexpr unsigned TypedSeed = 4242;
// "Length to Generate" as the shipped settings give it.
constexpr int TrackLength = 35;

// Where the generator places each chunk of the seed's track, from the shipped library: "x y z"
// a line, to a thousandth.
std::string ChunkPlaces(unsigned seed, int length)
{
    const fs::path previous = fs::current_path();
    fs::current_path(TARVIC_SOURCE_DIR "/content");
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen generator(&catalogue);
    generator.SetSeed(seed);
    generator.lengthToGenerate = length;
    testing::internal::CaptureStdout();
    generator.GenerateLevel();
    generator.GenerateTrack();
    testing::internal::GetCapturedStdout();
    fs::current_path(previous);
    std::istringstream layout(generator.DescribeLayout());
    std::string places;
    for (std::string name, x, y, z, rest; layout >> name >> x >> y >> z && std::getline(layout, rest);)
    {
        char line[100];
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", std::strtod(x.c_str(), nullptr),
                      std::strtod(y.c_str(), nullptr), std::strtod(z.c_str(), nullptr));
        places += line;
    }
    return places;
}

// Where the chunk controllers of the generated track stand in the last object tree of a run.
std::string ControllerPlaces(const std::string& log)
{
    const ObjectDump dump(log);
    std::string places;
    if (dump.trees.empty())
        return places;
    for (const ObjectDump::Object* controller : dump.trees.back().All("LevelChunkController"))
    {
        char line[100];
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", controller->at.x, controller->at.y,
                      controller->at.z);
        places += line;
    }
    return places;
}

// In the editor, the bar's "Seed" field double-clicked (two clicks whose presses come 16 frames,
// 0.27 s of game time, apart: more in wall time, as every frame of the editor takes tens of
// milliseconds to run here), 4242 typed into it and Enter, then "Generate Level": the track of
// seed 4242 is laid, chunk for chunk where the generator places it. Three runs of the recording
// at once, each drawing every other frame, lay that track every time.
// Kept as build/test-artifacts/recorded_seed_track.png: the bar with 4242 in "Seed", the track's
// chunks outlined beyond the start tunnel.
TEST(RecordedTweakBars, ADoubleClickedSeedLaysTheSameTrackInEveryRun)
{
    const EditorTree tree("recorded-seed");
    EditorRecording keys(230, "200 key_ALT key_TILDA\n202\n");
    for (const int header : GroupHeaders)
        keys.Click(HeaderX, header).Wait(5);
    keys.Wait(20).Click(SeedField[0], SeedField[1]).Wait(10).Click(SeedField[0], SeedField[1]);
    keys.Type(std::to_string(TypedSeed)).Tap("key_RETURN");
    keys.Click(GenerateButton[0], GenerateButton[1]).Wait(60);
    const int frames = keys.Frame();

    std::vector<std::future<OneLevelTree::Output>> runs;
    for (int run = 0; run < 3; ++run)
        runs.push_back(std::async(std::launch::async,
                                  [&, run]
                                  {
                                      return tree.tree.Play(
                                          {"run" + std::to_string(run), keys.Lines(), frames, frames,
                                           run == 0 ? "recorded_seed_track" : "", "1024x768", 2});
                                  }));
    const std::string expected = ChunkPlaces(TypedSeed, TrackLength);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), TrackLength);
    for (size_t run = 0; run < runs.size(); ++run)
        EXPECT_EQ(ControllerPlaces(runs[run].get().out), expected) << "run " << run;
    // The bar's labels stand in the right-hand column.
    EXPECT_GT(KeptPicture::WhitePixels("recorded_seed_track", 1024 - 225, 1024), 1000);
}

} // namespace
