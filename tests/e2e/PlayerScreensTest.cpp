#include "tests/e2e/DeveloperDrawings.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Where the pixels of a kept picture that pass a test lie: how many, their middle and their box,
// in pixels from the top left, and the picture's size.
struct Spread
{
    int count = 0;
    double x = 0.0;
    double y = 0.0;
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int width = 0;
    int height = 0;
};

Spread Where(const std::string& picture,
             const std::function<bool(int x, int y, int width, int height, const unsigned char* rgb)>& test)
{
    Spread spread;
    double sumX = 0.0;
    double sumY = 0.0;
    spread.count = KeptPicture::Count(picture,
                                      [&](int x, int y, int width, int height, const unsigned char* p)
                                      {
                                          spread.width = width;
                                          spread.height = height;
                                          if (!test(x, y, width, height, p))
                                              return false;
                                          sumX += x;
                                          sumY += y;
                                          spread.left = std::min(spread.left, x);
                                          spread.right = std::max(spread.right, x);
                                          spread.top = std::min(spread.top, y);
                                          spread.bottom = std::max(spread.bottom, y);
                                          return true;
                                      });
    if (spread.count > 0)
    {
        spread.x = sumX / spread.count;
        spread.y = sumY / spread.count;
    }
    return spread;
}

std::string Shipped(const std::string& set, const std::string& key)
{
    return OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/" + set + ".xml"), key);
}

// A save that holds only these settings, in the run's home folder.
void SaveSettings(const OneLevelTree& tree, const std::string& run, const std::string& settings)
{
    const fs::path saves = tree.root / run / "home" / ".local/share/morwick/tarvic";
    fs::create_directories(saves);
    std::ofstream(saves / "userdata.xml")
        << "<UserData version=\"4\"><Settings name=\"Settings\">" << settings << "</Settings></UserData>\n";
}

const struct
{
    const char* size;
    const char* name;
} Shapes[] = {{"1280x720", "16x9"}, {"1024x768", "4x3"}};

// The first campaign race from its level class, two seconds into its countdown (frame 240, the
// "2" up), at 16:9 and 4:3, on a first start (Low on the software rasteriser: the scene drawn at
// half size and stretched) and over a save that holds High. The number, in its bright yellow,
// stands in the middle of the window each time, within 3 % of its width and 5 % of its height;
// the race draws no developer marks. Kept as countdown_{16x9,4x3}_{low,high}.png.
TEST(PlayerScreens, TheCountdownStandsInTheMiddleAtEveryQualityAndShape)
{
    const OneLevelTree tree("countdown", "CampaignLevel", "campaign", Shipped("campaign", "campaign_1"));
    for (const auto& shape : Shapes)
        for (const bool high : {false, true})
        {
            const std::string picture = std::string("countdown_") + shape.name + (high ? "_high" : "_low");
            SCOPED_TRACE(picture);
            if (high)
                SaveSettings(tree, picture, "<Integer name=\"graphics_quality\" value=\"0\" />");
            const OneLevelTree::Output run = tree.Play({picture, "", 240, 0, picture, shape.size});
            EXPECT_NE(run.out.find(high ? "[graphics] quality High" : "[graphics] quality Low"),
                      std::string::npos);
            EXPECT_EQ(DeveloperDrawings::InPlay(run.out), "");
            const Spread number = Where(picture, [](int, int, int, int, const unsigned char* p)
                                        { return p[0] >= 245 && p[1] >= 235 && p[2] >= 50 && p[2] <= 110; });
            ASSERT_GT(number.count, 1500);
            EXPECT_NEAR(number.x, number.width / 2.0, 0.03 * number.width);
            EXPECT_NEAR(number.y, number.height / 2.0, 0.05 * number.height);
        }
}

// From the splash, the main menu of a first start raises the keyboard's achievement ("360
// Gamepad, Please"): at 16:9 and 4:3 its white title lies inside the banner's gold frame, clear
// of its left rim, and its middle is the frame's middle to within a tenth of the frame's height.
// Kept as achievement_banner_{16x9,4x3}.png, and with "Arcade" opened under the banner as
// achievement_banner_arcade_{16x9,4x3}.png.
TEST(PlayerScreens, TheAchievementTitleLiesInsideItsFrame)
{
    const OneLevelTree tree("banner", "SplashLevel", "campaign", Shipped("campaign", "campaign_1"));
    for (const auto& shape : Shapes)
    {
        const std::string picture = std::string("achievement_banner_") + shape.name;
        SCOPED_TRACE(picture);
        const OneLevelTree::Output run =
            tree.Play({picture, MenuKeys::Taps(5, 330), 400, 0, picture, shape.size});
        EXPECT_NE(run.out.find("ADC> Pushed Offset"), std::string::npos);
        // The gold rim (and the star inside it), right of the logo in the top third.
        const Spread frame = Where(picture,
                                   [](int x, int y, int width, int height, const unsigned char* p)
                                   {
                                       return x > width / 2 && y < height / 3 && p[0] >= 130 &&
                                              p[1] >= 0.7 * p[0] && p[1] <= 0.9 * p[0] && p[2] <= 0.35 * p[0];
                                   });
        ASSERT_GT(frame.count, 200);
        const Spread title = Where(picture,
                                   [&](int x, int y, int, int, const unsigned char* p)
                                   {
                                       return x > frame.left && x < frame.right && y > frame.top &&
                                              y < frame.bottom && std::min({p[0], p[1], p[2]}) >= 230;
                                   });
        ASSERT_GT(title.count, 100);
        EXPECT_GT(title.left, frame.left + 4);
        EXPECT_LT(title.right, frame.right - 4);
        EXPECT_NEAR((title.top + title.bottom) / 2.0, (frame.top + frame.bottom) / 2.0,
                    0.1 * (frame.bottom - frame.top));

        // "Arcade" while the banner is still up: it waits in the set column's free slot below
        // "Stunt Mode", clear of the page's title and picture.
        const std::string arcade = std::string("achievement_banner_arcade_") + shape.name;
        tree.Play(
            {arcade,
             MenuKeys::Taps(5, 330) + MenuKeys::Press(380, "key_DOWN") + MenuKeys::Press(400, "key_RETURN"),
             440, 0, arcade, shape.size});
        const Spread waiting = Where(arcade,
                                     [](int x, int, int width, int, const unsigned char* p)
                                     {
                                         return x < 0.45 * width && p[0] >= 130 && p[1] >= 0.7 * p[0] &&
                                                p[1] <= 0.9 * p[0] && p[2] <= 0.35 * p[0];
                                     });
        ASSERT_GT(waiting.count, 200);
        EXPECT_GT(waiting.top, 0.75 * waiting.height);
    }
}

// The options page from the splash ("Options" three up from "Story", by frame 470), at 16:9 and
// 4:3: the four volume sliders' knobs stand out warm against their blue bars (they were a faint
// blue), over 300 pixels together. Kept as options_page_{16x9,4x3}.png, where the refresh rate of the X
// server's mode, which reports none, reads "Default" and " Use Advanced Controls" ends inside its plate.
TEST(PlayerScreens, TheOptionsPageShowsReadableSliders)
{
    const OneLevelTree tree("options-page", "SplashLevel", "campaign", Shipped("campaign", "campaign_1"));
    const std::string keys = MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_UP") +
                             MenuKeys::Press(420, "key_UP") + MenuKeys::Press(440, "key_UP") +
                             MenuKeys::Press(460, "key_RETURN");
    for (const auto& shape : Shapes)
    {
        const std::string picture = std::string("options_page_") + shape.name;
        SCOPED_TRACE(picture);
        tree.Play({picture, keys, 500, 0, picture, shape.size});
        const Spread knobs =
            Where(picture, [](int x, int, int width, int, const unsigned char* p)
                  { return x < width / 2 && p[0] >= 200 && p[1] >= 120 && p[1] <= 235 && p[2] <= 120; });
        EXPECT_GT(knobs.count, 300);
    }
}

// The tutorial race has no clock: past its countdown (frame 420) the HUD's middle panel, where a
// race shows its time, is not drawn, while the first campaign race shows it with its time at the
// same moment. Kept as hud_tutorial.png and hud_campaign.png (640x360).
TEST(PlayerScreens, TheTutorialsHudHasNoClockPanel)
{
    const auto middlePanel = [](const std::string& picture)
    {
        return Where(picture,
                     [](int x, int y, int width, int height, const unsigned char* p)
                     {
                         return x > 0.41 * width && x < 0.59 * width && y > height - 0.065 * width &&
                                std::min({p[0], p[1], p[2]}) >= 150;
                     })
            .count;
    };
    const OneLevelTree tutorial("hud-tutorial", "TutorialLevel", "tutorial",
                                Shipped("tutorial", "tutorial_1"));
    const OneLevelTree campaign("hud-campaign", "CampaignLevel", "campaign",
                                Shipped("campaign", "campaign_1"));
    tutorial.Play({"hud_tutorial", "", 420, 0, "hud_tutorial", "640x360"});
    campaign.Play({"hud_campaign", "", 420, 0, "hud_campaign", "640x360"});
    EXPECT_GT(middlePanel("hud_campaign"), 150);
    EXPECT_LT(middlePanel("hud_tutorial"), 20);
}

// The story's intro, a key pressed on frame 100: the first line of the hint "Hold 'Y' to Skip" at
// the bottom right of a 1280x720 window has at least 10 rows of lit pixels (6 in the small face it
// had). Kept as skip_hint.png.
TEST(PlayerScreens, TheSkipHintIsLegible)
{
    const OneLevelTree tree("skip-hint", "CampaignIntroLevel", "campaign", Shipped("campaign", "campaign_1"));
    tree.Play({"skip_hint", MenuKeys::Press(100, "key_A"), 110, 0, "skip_hint", "1280x720"});
    // The rows of the hint's first line: from its first lit row to the first row without a lit
    // pixel after it.
    std::vector<int> lit(720, 0);
    const Spread hint =
        Where("skip_hint",
              [&](int x, int y, int width, int height, const unsigned char* p)
              {
                  const bool on = x > width / 2 && y > 0.75 * height && std::min({p[0], p[1], p[2]}) >= 220;
                  if (on && y < static_cast<int>(lit.size()))
                      ++lit[static_cast<size_t>(y)];
                  return on;
              });
    ASSERT_GT(hint.count, 100);
    int line = 0;
    for (int y = hint.top; y < static_cast<int>(lit.size()) && lit[static_cast<size_t>(y)] > 0; ++y)
        ++line;
    EXPECT_GE(line, 10);
}

// The wreck gauntlet's recorded drive, on the keyboard, to its finish (frame 3385); right to
// "Accept" and Enter take the initials, and the results page names the keys that page its tables,
// PgUp and PgDn. In a second run a pad button pressed there (frame 3580) turns them into the
// pad's shoulder buttons. Kept as results_keyboard.png and results_pad.png (640x360).
TEST(PlayerScreens, TheResultsPageNamesTheDeviceUsedLast)
{
    const std::string drive = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/challenge_1.txt");
    ASSERT_NE(drive, "");
    const OneLevelTree tree("results-keys", "ChallengeLevel", "challenges",
                            Shipped("challenges", "challenge_1"));
    const std::string keys = drive.substr(0, drive.rfind("3385")) + MenuKeys::Press(3500, "key_RIGHT") +
                             MenuKeys::Press(3510, "key_RIGHT") + MenuKeys::Press(3520, "key_RIGHT") +
                             MenuKeys::Press(3530, "key_RETURN");
    std::future<OneLevelTree::Output> pad =
        std::async(std::launch::async,
                   [&]
                   {
                       return tree.Play({"results_pad", keys + MenuKeys::Press(3580, "xpad1_Y"), 3600, 0,
                                         "results_pad", "640x360", 60},
                                        540);
                   });
    const OneLevelTree::Output keyboard =
        tree.Play({"results_keyboard", keys, 3570, 0, "results_keyboard", "640x360", 60}, 540);
    EXPECT_NE(keyboard.out.find("[menu] score category buttons \"< Online PgUp\" and \"PgDn Developer >\""),
              std::string::npos)
        << keyboard.out.substr(0, 3000);
    EXPECT_EQ(keyboard.out.find("%LB"), std::string::npos);
    EXPECT_NE(pad.get().out.find("[menu] score category buttons \"< Online %LB\" and \"%RB Developer >\""),
              std::string::npos);
}

} // namespace
