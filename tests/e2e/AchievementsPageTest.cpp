#include "tests/e2e/HomeGame.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SeededSave.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<const char*> Times(int count, const char* key)
{
    return std::vector<const char*>(static_cast<size_t>(count), key);
}

// How many pixels of the kept picture carry an earned title's green in the list's column (the
// left third, below the heading).
int GreenListPixels(const std::string& picture)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int green = 0;
    for (int y = height / 8; y < height; ++y)
        for (int x = 0; x < width / 3; ++x)
        {
            const unsigned char* p = pixels + (y * width + x) * 3;
            green += p[1] > 200 && p[0] < 160 && p[2] < 130;
        }
    stbi_image_free(pixels);
    return green;
}

const std::vector<std::pair<int, std::string>> Seeded = {
    {0, "Million Point Mark"}, {2, "Over 9000"}, {8, "Wings Deployed"}, {48, "LAN Party"}};

// From the splash, the main menu's "Achievements" opens the page; 31 steps down scroll the
// list to its end (22 places, then the focus moves down to "Back"), "Reset Achievements" and
// "Yes" reset, and five steps up bring "Impermanence" back into the middle. The main-menu level
// earns its keyboard achievement again at once ("360 Gamepad, Please", as every frame on it
// does), so the save holds those two. The picture, taken with the reset's banner up, is kept at
// 16:9 and 4:3 as achievements_page_16x9.png and achievements_page_4x3.png.
TEST(AchievementsPage, TheMainMenusButtonScrollsAndResetsAll)
{
    const struct
    {
        const char* size;
        const char* picture;
    } shapes[] = {{"1280x720", "achievements_page_16x9"}, {"1024x768", "achievements_page_4x3"}};
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.picture);
        LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
        const fs::path home = tree.root / "home";
        SeedSave(home, Seeded);
        std::string keys = MenuKeys::Taps(5, 330);
        int frame = MenuKeys::PressAll(keys, 400, 20, {"key_DOWN", "key_DOWN", "key_RETURN"});
        frame = MenuKeys::PressAll(keys, frame + 10, 6, Times(31, "key_DOWN"));
        frame = MenuKeys::PressAll(keys, frame, 8,
                                   {"key_RIGHT", "key_RETURN", "key_RETURN", "key_LEFT", "key_UP"});
        frame = MenuKeys::PressAll(keys, frame, 6, Times(9, "key_UP"));
        const GameRun run = Play(HomeGame{.data = tree.root,
                                          .home = home,
                                          .keys = keys,
                                          .frames = frame + 40,
                                          .picture = shape.picture,
                                          .screen = shape.size});
        EXPECT_TRUE(GameRun::InOrder(run.out, {"[level] entering MainMenuLevel", "[menu] action 75",
                                               "[menu] achievement list from \"100 Grand\"",
                                               "[menu] achievement list from \"Wheelie of Fortune\"",
                                               "[menu] action 76", "[menu] action 77",
                                               "[menu] achievements reset: 1 earned",
                                               "[menu] achievement list from \"Impermanence\"",
                                               "[menu] achievement list from \"Better Handling\""}));
        EXPECT_EQ(GameRun::Count(run.out, "[menu] achievement list from"), 27u);
        EXPECT_EQ(EarnedInSave(home), (std::vector<int>{29, 35}));
        // "Impermanence" and the keyboard's achievement are green in the list.
        EXPECT_GT(GreenListPixels(shape.picture), 100);
    }
}

// In a race, the pause page's "Achievements" opens the page over the paused race; "Reset All"
// there leaves only "Impermanence", whose banner comes and goes over the paused race, and a new
// start finds it so: the page opens on the save the first run wrote, scrolls to it, and the save
// holds it alone again.
TEST(AchievementsPage, ResetFromThePausePageLeavesOneAlsoAfterANewStart)
{
    const OneLevelTree tree(
        "achievements-pause", "StuntLevel", "one",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml"), "stunt_1"));
    const fs::path home = tree.root / "run" / "home";
    fs::create_directories(home);
    SeedSave(home, Seeded);

    std::string keys;
    int frame = MenuKeys::PressAll(keys, 120, 20, {"key_ESCAPE", "key_DOWN", "key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 10, 6, Times(31, "key_DOWN"));
    frame = MenuKeys::PressAll(keys, frame, 8, {"key_RIGHT", "key_RETURN", "key_RETURN"});
    // The reset's banner goes after its 3.3 s on the menus' time, the race still paused.
    const GameRun first =
        Play(HomeGame{.data = tree.root / "data", .home = home, .keys = keys, .frames = frame + 300});
    EXPECT_TRUE(GameRun::InOrder(first.out, {"[level] paused", "[menu] action 75", "[menu] action 77",
                                             "[menu] achievements reset: 1 earned",
                                             "[pop-up] kind 0: Impermanence", "[pop-up] gone"}));
    EXPECT_EQ(first.out.find("[level] resumed"), std::string::npos);
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{35}));

    keys.clear();
    frame = MenuKeys::PressAll(keys, 120, 20, {"key_ESCAPE", "key_DOWN", "key_DOWN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 10, 6, Times(21, "key_DOWN"));
    const GameRun second =
        Play(HomeGame{.data = tree.root / "data", .home = home, .keys = keys, .frames = frame + 30});
    EXPECT_TRUE(GameRun::InOrder(second.out, {"[level] paused", "[menu] action 75",
                                              "[menu] achievement list from \"Better Handling\""}));
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{35}));
}

// On the level select, "Go" on the stunt set asks for the run's time: the page is kept at 16:9
// and 4:3 as stunt_time_16x9.png and stunt_time_4x3.png while the main menu's banner is still
// up, and "10 Minutes" starts the stunt level.
TEST(AchievementsPage, GoOnTheStuntSetAsksForTheTime)
{
    const struct
    {
        const char* size;
        const char* picture;
    } shapes[] = {{"1280x720", "stunt_time_16x9"}, {"1024x768", "stunt_time_4x3"}};
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.picture);
        LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
        std::string keys = MenuKeys::Taps(5, 330);
        // Arcade; down the sets from the casual story's to "Stunt Mode", which moves the focus to
        // "Go"; "Go".
        const int asked =
            MenuKeys::PressAll(keys, 360, 10,
                               {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN",
                                "key_DOWN", "key_DOWN", "key_RETURN", "key_RETURN"});
        const GameRun page = Play(HomeGame{.data = tree.root,
                                           .home = tree.root / "home",
                                           .keys = keys,
                                           .frames = asked + 30,
                                           .picture = shape.picture,
                                           .screen = shape.size});
        EXPECT_TRUE(GameRun::InOrder(page.out, {"[menu] action 68", "UpdateLevelSelectMenu(Stunt Mode);",
                                                "[menu] action 69", "[menu] action 74"}));
        EXPECT_EQ(page.out.find("[level] entering StuntLevel"), std::string::npos);

        MenuKeys::PressAll(keys, asked + 40, 10, {"key_DOWN", "key_RETURN"});
        const GameRun started = Play(HomeGame{.data = tree.root,
                                              .home = tree.root / "home",
                                              .keys = keys,
                                              .frames = asked + 200,
                                              .screen = shape.size});
        EXPECT_TRUE(GameRun::InOrder(
            started.out, {"[menu] action 74", "[menu] action 38", "[level] entering StuntLevel"}));
    }
}

} // namespace
