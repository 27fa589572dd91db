#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The window is 960 x 540: the credits picture, scaled to twice the window's height (its half-size,
// 1080), starts centred at -1080, just below the screen, and is over at 1.5 x 1080 = 1620, when its
// lower edge has left the top.
constexpr double Height = 540.0;
constexpr double Start = -2.0 * Height;
constexpr double End = 1.5 * 2.0 * Height;

struct CreditsRun
{
    ObjectDump dump;
    std::string err;
    fs::path home;
};

// `tarvic` started as a player starts it with `InitialLevel = CreditsLevel`, on a 960x540 screen of
// its own, with the recorded keys for `frames` frames, printing its object tree every 10 frames; with
// a picture name a frame in ten is drawn and the last kept as build/test-artifacts/PICTURE.png.
CreditsRun Play(const OneLevelTree& tree, const std::string& name, const std::string& keys, int frames,
                const std::string& picture = "")
{
    const fs::path folder = tree.root / name;
    fs::create_directories(folder / "home");
    const fs::path recording = folder / "keys.txt";
    std::ofstream(recording) << keys;
    const fs::path kept = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
    if (!picture.empty())
    {
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        fs::remove(kept);
    }
    const std::string game =
        "HOME='" + (folder / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
        "' --data '" +
        (tree.root / "data").string() + "' --fixed-step --draw-every " + (picture.empty() ? "60" : "10") +
        " --verbose --input '" + recording.string() + "' --frames " + std::to_string(frames) +
        " --dump-objects-every 10" + (picture.empty() ? "" : " --screenshot '" + kept.string() + "'") +
        " >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    const int status = std::system(OnScreen(game, folder.string(), "960x540").c_str());
    CreditsRun run{ObjectDump(ReadFile(folder / "out.txt")), ReadFile(folder / "err.txt"), folder / "home"};
    EXPECT_EQ(status, 0) << game << "\n" << run.err.substr(0, 4000);
    return run;
}

// The credits picture's height on the screen after that frame; NAN when it is not there.
double PictureY(const ObjectDump& dump, int frame)
{
    const ObjectDump::Tree* tree = dump.At(frame);
    const ObjectDump::Object* picture = tree ? tree->First("Credits") : nullptr;
    return picture ? picture->at.y : NAN;
}

OneLevelTree CreditsTree()
{
    return OneLevelTree("credits-scroll", "CreditsLevel", "campaign",
                        ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"));
}

// From the start in the credits: 50 pixels a second untouched; Down held runs it back to its start
// and no further; Up held adds 10 pixels a frame, so that it is over within 250 frames where it
// would take 54 s, and the main menu follows. Entering saved the credits' achievement.
TEST(CreditsScroll, TheCreditsRollUpRunBackNoFurtherThanTheStartAndEndInTheMainMenu)
{
    const OneLevelTree tree = CreditsTree();
    const CreditsRun run = Play(tree, "whole", "120 key_DOWN\n240\n250 key_UP\n", 600);
    const std::string& log = run.dump.log;
    const size_t credits = log.find("[level] entering CreditsLevel");
    const size_t menu = log.find("[level] entering MainMenuLevel");
    ASSERT_NE(credits, std::string::npos) << log.substr(0, 6000);
    ASSERT_NE(menu, std::string::npos) << log.substr(0, 6000);
    EXPECT_LT(credits, menu);

    EXPECT_NEAR(PictureY(run.dump, 110) - PictureY(run.dump, 60), 50.0 * 50.0 / 60.0, 0.01);
    EXPECT_LT(PictureY(run.dump, 110), Start + 100.0);
    // Down moves it back 10 - 50/60 pixels a frame: from 110 pixels up it is back within 12 frames.
    for (int frame : {140, 200, 230})
        EXPECT_EQ(PictureY(run.dump, frame), Start) << frame;
    EXPECT_NEAR(PictureY(run.dump, 400) - PictureY(run.dump, 300), 100.0 * (10.0 + 50.0 / 60.0), 0.1);
    // From the start it takes (1620 + 1080) / (10 + 50/60) = 250 frames of Up.
    const ObjectDump::Tree* last = run.dump.Before(menu);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->frame, 480);
    EXPECT_LE(last->frame, 510);
    EXPECT_LT(PictureY(run.dump, last->frame), End);
    EXPECT_EQ(run.dump.After(menu) ? run.dump.After(menu)->First("Credits") : nullptr, nullptr);

    EXPECT_EQ(log.find("the scene goes on without it"), std::string::npos) << log.substr(0, 6000);
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    const std::string save = ReadFile(run.home / ".local/share/morwick/tarvic/userdata.xml");
    EXPECT_NE(save.find("id=\"30\""), std::string::npos) << save;
}

// Holding Y after a first press skips the credits once held for more than 1.5 s (90 frames).
TEST(CreditsScroll, HoldingYSkipsTheCredits)
{
    const OneLevelTree tree = CreditsTree();
    const CreditsRun run = Play(tree, "skip", "60 key_SPACE\n62\n100 key_Y\n", 260);
    const std::string& log = run.dump.log;
    const size_t menu = log.find("[level] entering MainMenuLevel");
    ASSERT_NE(menu, std::string::npos) << log.substr(0, 6000);
    const ObjectDump::Tree* last = run.dump.Before(menu);
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->frame, 180);
    EXPECT_LE(last->frame, 200);
    // Y is no scroll key: the credits went on at 50 pixels a second.
    EXPECT_NEAR(PictureY(run.dump, 180) - PictureY(run.dump, 60), 100.0, 0.01);
}

// Mid-scroll, after 100 frames of Up and once the achievement's pop-up has gone: the credits' white
// words stand in a column in the middle of the screen over the blue sky, none of them past the
// picture's left edge.
TEST(CreditsScroll, MidScrollTheCreditsAreReadOverTheSky)
{
    const OneLevelTree tree = CreditsTree();
    Play(tree, "picture", "10 key_UP\n110\n", 330, "credits_scroll");
    const std::string path = TARVIC_ARTIFACT_DIR "/credits_scroll.png";
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    ASSERT_EQ(width, 960);
    ASSERT_EQ(height, 540);
    // The picture is a quarter as wide as it is tall: 540 pixels across the middle of the screen.
    const int left = (960 - 540) / 2;
    const int right = left + 540;
    int inside = 0;
    int outside = 0;
    int sky = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
            const bool white = p[0] > 230 && p[1] > 230 && p[2] > 230;
            if (x >= left && x < right)
                inside += white ? 1 : 0;
            // Left of the picture: the skip hint may stand at the right edge.
            else if (x < left)
            {
                outside += white ? 1 : 0;
                sky += p[2] > p[0] + 60 ? 1 : 0;
            }
        }
    stbi_image_free(pixels);
    EXPECT_GT(inside, 3000) << "white words in the middle";
    EXPECT_EQ(outside, 0) << "nothing white left of the picture";
    EXPECT_EQ(sky, left * height) << "the sky is blue all left of the picture";
}

} // namespace
