#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/MenuKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The rows (from the top) of the kept picture whose pause-page plate is lit, in bands of
// neighbouring rows: a lit plate glows teal where an unlit one is dark blue. Read at the
// plates' left ends, clear of their captions.
std::vector<std::pair<int, int>> LitBands(const std::string& picture, int& height)
{
    std::vector<int> rows;
    KeptPicture::Count(picture,
                       [&](int x, int y, int w, int h, const unsigned char* p)
                       {
                           height = h;
                           const bool lit = p[1] > p[0] + 25 && p[1] > p[2] + 3;
                           if (x == w * 415 / 1000 && lit)
                               rows.push_back(y);
                           return false;
                       });
    std::vector<std::pair<int, int>> bands;
    for (int row : rows)
        if (!bands.empty() && row == bands.back().second + 1)
            bands.back().second = row;
        else
            bands.push_back({row, row});
    return bands;
}

// Dockside Sprint started in its class, as a player starts it, the gas held from "GO!": Escape
// pauses the race and Down twice moves the focus from "Resume" over "Restart" to
// "Achievements". The game stays paused, yet the menus keep their own time: 40 frames on, the
// two buttons the focus passed have faded (a highlight dies in 0.2 s) and only "Achievements",
// the third plate, is lit. Kept as build/test-artifacts/pause_focus_moved_twice.png.
TEST(PausePageHighlight, OnlyTheFocusedButtonIsLitWhileTheRaceIsPaused)
{
    const OneLevelTree tree("pause-highlight", "CampaignLevel", "campaign",
                            OneLevelTree::SetWithOnly(
                                ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
    const std::string keys = "283 key_W\n" + MenuKeys::Press(400, "key_ESCAPE") +
                             MenuKeys::Press(420, "key_DOWN") + MenuKeys::Press(440, "key_DOWN");
    const OneLevelTree::Output run =
        tree.Play({"pause_focus_moved_twice", keys, 480, 0, "pause_focus_moved_twice", "1280x720"});
    EXPECT_TRUE(GameRun::InOrder(run.out, {"[level] race start on frame", "[level] paused"}));
    EXPECT_EQ(GameRun::Count(run.out, "[level] resumed"), 0u);
    EXPECT_EQ(GameRun::Count(run.out, "GamePause paused=false"), 0u);
    EXPECT_EQ(GameRun::Count(run.out, "[menu] action"), 0u);

    int height = 0;
    const std::vector<std::pair<int, int>> lit = LitBands("pause_focus_moved_twice", height);
    ASSERT_EQ(lit.size(), 1u) << "lit plates: " << lit.size();
    // "Resume" is centred 0.25 of the height from the top and each plate below it 2 x 0.0375 +
    // 0.007 = 0.082 further down: the third at 0.414.
    const double middle = (lit[0].first + lit[0].second) / 2.0 / height;
    EXPECT_NEAR(middle, 0.414, 0.02);
}

} // namespace
