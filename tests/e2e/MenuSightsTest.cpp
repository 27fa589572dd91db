#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// A key pressed for three frames every eight, from frame `from` to frame `to`, as a player
// hammering it: the recording's lines.
std::string Hammered(const char* key, int from, int to)
{
    std::string keys;
    for (int frame = from; frame < to; frame += 8)
        keys += std::to_string(frame) + " " + key + "\n" + std::to_string(frame + 3) + "\n";
    return keys;
}

int Count(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The frame on which the log says the level was entered, -1 if never.
int EnteredOn(const std::string& log, const std::string& level)
{
    const size_t at = log.find("[level] entering " + level);
    if (at == std::string::npos)
        return -1;
    const size_t frame = log.rfind("After frame ", at);
    return frame == std::string::npos ? 0 : std::stoi(log.substr(frame + 12));
}

// The game from its splash with the story's sets, a player hammering Enter through the four
// logos and on for half a second once the main menu shows (it fades in over a second): the
// menu takes none of those presses, no "Story" and no "Yes", and stands still. Space does the
// same. Kept as build/test-artifacts/menu_after_hammered_logos.png, the main menu as it opened.
TEST(MenuSights, HammeringThroughTheLogosLeavesTheMainMenuStanding)
{
    const OneLevelTree tree("hammered-logos", "SplashLevel", "story_casual",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/story_casual.xml"));
    const OneLevelTree::Output probe = tree.Play({"probe", Hammered("key_RETURN", 5, 2000), 2000, 10, ""});
    const int menu = EnteredOn(probe.out, "MainMenuLevel");
    ASSERT_GT(menu, 0) << probe.out.substr(0, 4000);
    ASSERT_LT(menu, 1000) << "the presses did not skip the logos";

    for (const char* key : {"key_RETURN", "key_SPACE"})
    {
        SCOPED_TRACE(key);
        const std::string picture =
            std::string("menu_after_hammered_logos") + (key[4] == 'S' ? "_space" : "");
        const OneLevelTree::Output run =
            tree.Play({picture, Hammered(key, 5, menu + 30), menu + 240, 10, picture, "1280x720"});
        EXPECT_GT(EnteredOn(run.out, "MainMenuLevel"), 0);
        EXPECT_EQ(Count(run.out, "[menu] action"), 0) << run.out.substr(0, 4000);
        EXPECT_EQ(EnteredOn(run.out, "TutorialLevel"), -1);
        EXPECT_EQ(EnteredOn(run.out, "CampaignIntroLevel"), -1);
    }

    // A press that begins once the menu has shown is taken: Enter on "Story".
    const OneLevelTree::Output taken =
        tree.Play({"taken",
                   Hammered("key_RETURN", 5, menu + 30) + std::to_string(menu + 120) + " key_RETURN\n" +
                       std::to_string(menu + 123) + "\n",
                   menu + 160, 10, ""});
    EXPECT_EQ(Count(taken.out, "[menu] action 1\n"), 1) << taken.out.substr(0, 4000);
}

// The arcade's level select from the main menu, as a player goes there (Down to "Arcade",
// Enter), at both window shapes: with the stunt set the Stunt Park shows its picture, the track
// seen from above over a dusk sky, where the box was grey. Kept as
// build/test-artifacts/level_select_stunt_park_16x9.png and _4x3.png.
TEST(MenuSights, TheStuntParkShowsItsPictureOnTheLevelSelect)
{
    const OneLevelTree tree("stunt-picture", "MainMenuLevel", "stunts",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml"));
    for (const auto& [shape, screen] : {std::pair("16x9", "1280x720"), std::pair("4x3", "1024x768")})
    {
        SCOPED_TRACE(shape);
        const std::string picture = std::string("level_select_stunt_park_") + shape;
        const OneLevelTree::Output run =
            tree.Play({picture, "90 key_DOWN\n93\n100 key_RETURN\n103\n", 160, 0, picture, screen});
        EXPECT_EQ(Count(run.out, "[menu] action 68"), 1) << run.out.substr(0, 4000);
        EXPECT_EQ(run.err.find("levelimage"), std::string::npos) << run.err;
        // The track's orange walls, lit, which neither the grey box nor the page has.
        const int walls =
            KeptPicture::Count(picture, [](int, int, int, int, const unsigned char* p)
                               { return p[0] > 170 && p[1] > 110 && p[2] < 90 && p[0] - p[2] > 100; });
        EXPECT_GT(walls, 1500) << picture;
    }
}

// "Go" on a locked level (Right to "Next >", Enter: "Canal Loops", locked; Left to "Go", Enter)
// starts nothing and says why where the set's words stand: "Locked: finish Dockside Sprint to
// unlock it.", with the menus' refusal sound. Kept at both window shapes as
// build/test-artifacts/level_select_locked_go_16x9.png and _4x3.png.
TEST(MenuSights, GoOnALockedLevelSaysWhatUnlocksIt)
{
    const OneLevelTree tree("locked-go", "MainMenuLevel", "campaign",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"));
    const std::string keys = "90 key_DOWN\n93\n100 key_RETURN\n103\n"
                             "120 key_RIGHT\n123\n130 key_RIGHT\n133\n140 key_RIGHT\n143\n"
                             "150 key_RETURN\n153\n170 key_LEFT\n173\n180 key_RETURN\n183\n";
    for (const auto& [shape, screen] : {std::pair("16x9", "1280x720"), std::pair("4x3", "1024x768")})
    {
        SCOPED_TRACE(shape);
        const std::string picture = std::string("level_select_locked_go_") + shape;
        const OneLevelTree::Output run = tree.Play({picture, keys, 220, 0, picture, screen});
        EXPECT_EQ(Count(run.out, "[menu] action 73"), 1) << run.out.substr(0, 4000);
        EXPECT_EQ(Count(run.out, "[menu] action 74"), 1);
        EXPECT_EQ(run.out.find("[levels] starting"), std::string::npos);
        EXPECT_EQ(run.out.find("[level] entering CampaignLevel"), std::string::npos);
    }
}

} // namespace
