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

// The game on the data tree with the home's save, at the fixed step, on an X server of its own
// of that size; with a picture name the last frame is kept as build/test-artifacts/PICTURE.png.
GameRun Play(const fs::path& data, const fs::path& home, const std::string& keys, int frames,
             const std::string& size, const std::string& picture)
{
    const fs::path folder = home.parent_path();
    std::ofstream(folder / "keys.txt") << keys;
    const fs::path shot = folder / "shot.png";
    fs::remove(shot);
    const std::string game =
        "HOME='" + home.string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
        "' --data '" +
        data.string() + "' --fixed-step --draw-every 10 --verbose --frames " + std::to_string(frames) +
        " --input '" + (folder / "keys.txt").string() + "' --screenshot '" + shot.string() + "' >'" +
        (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    GameRun run;
    run.status = std::system(OnScreen(game, folder.string(), size).c_str());
    run.out = ReadFile(folder / "out.txt");
    run.err = ReadFile(folder / "err.txt");
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 4000);
    if (!picture.empty())
    {
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        EXPECT_TRUE(fs::exists(shot)) << picture;
        if (fs::exists(shot))
            fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png"),
                          fs::copy_options::overwrite_existing);
    }
    return run;
}

// Keys pressed one after another, `every` frames apart from `frame` on; the frame after the last.
int PressAll(std::string& keys, int frame, int every, const std::vector<const char*>& presses)
{
    for (const char* key : presses)
    {
        keys += MenuKeys::Press(frame, key);
        frame += every;
    }
    return frame;
}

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
        int frame = PressAll(keys, 400, 20, {"key_DOWN", "key_DOWN", "key_RETURN"});
        frame = PressAll(keys, frame + 10, 6, Times(31, "key_DOWN"));
        frame = PressAll(keys, frame, 8, {"key_RIGHT", "key_RETURN", "key_RETURN", "key_LEFT", "key_UP"});
        frame = PressAll(keys, frame, 6, Times(9, "key_UP"));
        const GameRun run = Play(tree.root, home, keys, frame + 40, shape.size, shape.picture);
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
    int frame = PressAll(keys, 120, 20, {"key_ESCAPE", "key_DOWN", "key_DOWN", "key_RETURN"});
    frame = PressAll(keys, frame + 10, 6, Times(31, "key_DOWN"));
    frame = PressAll(keys, frame, 8, {"key_RIGHT", "key_RETURN", "key_RETURN"});
    // The reset's banner goes after its 3.3 s on the menus' time, the race still paused.
    const GameRun first = Play(tree.root / "data", home, keys, frame + 300, "320x240", "");
    EXPECT_TRUE(GameRun::InOrder(first.out, {"[level] paused", "[menu] action 75", "[menu] action 77",
                                             "[menu] achievements reset: 1 earned",
                                             "[pop-up] kind 0: Impermanence", "[pop-up] gone"}));
    EXPECT_EQ(first.out.find("[level] resumed"), std::string::npos);
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{35}));

    keys.clear();
    frame = PressAll(keys, 120, 20, {"key_ESCAPE", "key_DOWN", "key_DOWN", "key_RETURN"});
    frame = PressAll(keys, frame + 10, 6, Times(21, "key_DOWN"));
    const GameRun second = Play(tree.root / "data", home, keys, frame + 30, "320x240", "");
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
        const int asked = PressAll(keys, 360, 10,
                                   {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN",
                                    "key_DOWN", "key_DOWN", "key_RETURN", "key_RETURN"});
        const GameRun page = Play(tree.root, tree.root / "home", keys, asked + 30, shape.size, shape.picture);
        EXPECT_TRUE(GameRun::InOrder(page.out, {"[menu] action 68", "UpdateLevelSelectMenu(Stunt Mode);",
                                                "[menu] action 69", "[menu] action 74"}));
        EXPECT_EQ(page.out.find("[level] entering StuntLevel"), std::string::npos);

        PressAll(keys, asked + 40, 10, {"key_DOWN", "key_RETURN"});
        const GameRun started = Play(tree.root, tree.root / "home", keys, asked + 200, shape.size, "");
        EXPECT_TRUE(GameRun::InOrder(
            started.out, {"[menu] action 74", "[menu] action 38", "[level] entering StuntLevel"}));
    }
}

} // namespace
