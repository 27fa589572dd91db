#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Where a trick's line stands in a kept picture: the upper left, from its first line (x -8 and
// y 4 of the 18 x 13.5 text space) over "Barrel Roll / 150 Points".
struct TextArea
{
    int count = 0;
    int left = 0;
    int right = -1;
};

// The bright pixels (grey 140 and up) of the area, and the columns they span.
TextArea BrightText(const std::string& picture)
{
    TextArea area;
    area.left = 1 << 30;
    const KeptPicture::Pixels read = KeptPicture::Read(picture);
    for (int y = read.height * 18 / 100; y < read.height * 32 / 100; ++y)
        for (int x = read.width * 3 / 100; x < read.width * 30 / 100; ++x)
        {
            const unsigned char* p = read.At(x, y);
            if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 140.0)
                continue;
            ++area.count;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
        }
    return area;
}

// The first hop of the stunt park's barrel-roll drive (tests/data/e2e/stunt_1_tricks.txt): the
// roll lands on frame 652 and its line, "Barrel Roll / 150 Points", shows from then on for two
// seconds, fading in the last half while its letters draw together.
std::string FirstBarrelRoll()
{
    std::istringstream drive(ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_tricks.txt", 0));
    std::string keys;
    for (std::string line; std::getline(drive, line) && std::stoi(line) < 650;)
        keys += line + "\n";
    return keys;
}

// The stunt park started in its class, as a player starts it. Escape on frame 700, with the line
// at full strength, pauses the run; 52 frames on, when the line would have been fading behind the
// pause page with its letters piled together, the page shows none of it. Escape again on frame
// 770 resumes, and 20 frames on the line is back whole where it stood, its time held through the
// pause. Kept as build/test-artifacts/announcement_before_pause.png, announcement_paused.png and
// announcement_resumed.png.
TEST(PausedAnnouncement, ThePausePageHidesATricksLineAndPlayBringsItBackWhole)
{
    const OneLevelTree tree(
        "paused-announcement", "StuntLevel", "stunts",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml"), "stunt_1"));
    const std::string roll = FirstBarrelRoll();
    const std::string paused = roll + MenuKeys::Press(700, "key_ESCAPE");
    const std::string resumed = paused + MenuKeys::Press(770, "key_ESCAPE");
    const struct
    {
        const char* picture;
        const std::string& keys;
        int frames;
    } runs[] = {{"announcement_before_pause", roll, 699},
                {"announcement_paused", paused, 752},
                {"announcement_resumed", resumed, 790}};
    std::vector<std::future<OneLevelTree::Output>> played;
    for (const auto& run : runs)
        played.push_back(std::async(std::launch::async,
                                    [&tree, run]
                                    {
                                        return tree.Play({.run = run.picture,
                                                          .keys = run.keys,
                                                          .frames = run.frames,
                                                          .dumpEvery = 0,
                                                          .picture = run.picture,
                                                          .screen = "1280x720"});
                                    }));
    std::vector<OneLevelTree::Output> out;
    for (auto& run : played)
        out.push_back(run.get());

    const std::string line = "[screen text] \"Barrel Roll/150 Points\"";
    EXPECT_NE(out[0].out.find(line), std::string::npos);
    EXPECT_TRUE(GameRun::InOrder(out[1].out, {line, "[level] paused"}));
    EXPECT_EQ(GameRun::Count(out[1].out, "[level] resumed"), 0u);
    EXPECT_TRUE(GameRun::InOrder(out[2].out, {line, "[level] paused", "[level] resumed"}));

    const TextArea before = BrightText(runs[0].picture);
    const TextArea pause = BrightText(runs[1].picture);
    const TextArea after = BrightText(runs[2].picture);
    // The line whole: two rows of letters, some 20 % of the width across.
    ASSERT_GT(before.count, 1000);
    EXPECT_NEAR(before.right - before.left, 1280 * 20 / 100, 1280 * 3 / 100);
    EXPECT_LT(pause.count, 20);
    EXPECT_GT(after.count, before.count * 8 / 10);
    EXPECT_NEAR(after.left, before.left, 4);
    EXPECT_NEAR(after.right, before.right, 4);
}

// The pale grey of a trick's line where it stands (as BrightText), apart from the main menu's
// orange title beneath it: pixels whose channels are all 150 and up and within 40 of each other.
int PaleText(const std::string& picture)
{
    return KeptPicture::Count(picture,
                              [](int x, int y, int width, int height, const unsigned char* p)
                              {
                                  const int low = std::min({p[0], p[1], p[2]});
                                  const int high = std::max({p[0], p[1], p[2]});
                                  return y >= height * 18 / 100 && y < height * 32 / 100 &&
                                         x >= width * 3 / 100 && x < width * 30 / 100 && low >= 150 &&
                                         high - low <= 40;
                              });
}

// Paused on the barrel roll's line as above, "Main Menu" on the pause page (Down six times past
// Restart, Achievements, High Scores, Controls and Options) and "Yes" on its question leave the
// stunt park on frame 790, the line held with 1.2 of its two seconds left. Its time would run
// again once the main menu takes play back, and it stood whole over the title as that came in.
// It ends with its level: on frame 835, the title in, the main menu shows none of it. Kept as
// build/test-artifacts/main_menu_after_a_paused_line.png.
TEST(PausedAnnouncement, TheMainMenuChosenFromThePausePageShowsNoneOfTheLevelsLine)
{
    const OneLevelTree tree(
        "paused-to-menu", "StuntLevel", "stunts",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml"), "stunt_1"));
    std::string keys = FirstBarrelRoll() + MenuKeys::Press(700, "key_ESCAPE");
    const int asked = MenuKeys::PressAll(
        keys, 720, 8, {"key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_RETURN"});
    keys += MenuKeys::Press(asked + 12, "key_RETURN");
    const std::string picture = "main_menu_after_a_paused_line";
    const OneLevelTree::Output run = tree.Play({.run = picture,
                                                .keys = keys,
                                                .frames = 835,
                                                .dumpEvery = 0,
                                                .picture = picture,
                                                .screen = "1280x720"});
    EXPECT_TRUE(GameRun::InOrder(run.out, {"[screen text] \"Barrel Roll/150 Points\"", "[level] paused",
                                           "[menu] action 80\n", "[menu] action 29\n",
                                           "[level] entering MainMenuLevel"}));
    EXPECT_EQ(GameRun::Count(run.out, "[level] resumed"), 0u);

    // The title's orange fills much of the line's area.
    const int title = KeptPicture::Count(picture,
                                         [](int x, int y, int width, int height, const unsigned char* p)
                                         {
                                             return y >= height * 18 / 100 && y < height * 32 / 100 &&
                                                    x >= width * 3 / 100 && x < width * 30 / 100 &&
                                                    p[0] > 200 && p[1] > 120 && p[1] < 190 && p[2] < 80;
                                         });
    EXPECT_GT(title, 6000);
    EXPECT_LT(PaleText(picture), 20);
}

} // namespace
