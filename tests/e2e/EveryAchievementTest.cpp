#include "tests/e2e/SeededSave.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The game on the shipped data tree from its real start (the splash), its save in `home`
// (none there: a fresh one), at the fixed step with the recorded keys, drawing a frame in
// `drawEvery`; with a picture name its last frame is kept as build/test-artifacts/PICTURE.png.
GameRun Play(const fs::path& data, const fs::path& home, const std::string& keys, int frames, int drawEvery,
             const std::string& picture)
{
    const fs::path folder = home.parent_path();
    fs::create_directories(home);
    std::ofstream(folder / "keys.txt") << keys;
    const fs::path shot = folder / "shot.png";
    const std::string game =
        "HOME='" + home.string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
        "' --data '" +
        data.string() + "' --fixed-step --draw-every " + std::to_string(drawEvery) + " --verbose --frames " +
        std::to_string(frames) + " --input '" + (folder / "keys.txt").string() + "'" +
        (picture.empty() ? "" : " --screenshot '" + shot.string() + "'") + " >'" +
        (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    GameRun run;
    run.status =
        std::system(OnScreen(game, folder.string(), picture.empty() ? "320x240" : "1280x720").c_str());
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

// The value of a statistic in the save ("name="NAME" value="V"").
double SavedStatistic(const fs::path& home, const std::string& name)
{
    const std::string save = ReadFile(home / ".local/share/morwick/tarvic/userdata.xml");
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = save.find(key);
    return at == std::string::npos ? -1.0 : std::atof(save.c_str() + at + key.size());
}

// From the splash: "Arcade", down the level select's sets to "Stunt Mode" (the focus goes to
// "Go"), "Go" and the "Stunt Time" page's first choice: the stunt park, "GO!" on frame 785. The
// recorded drive (tests/data/e2e/stunt_1_screens.txt, "GO!" on frame 282 there) smashes its five
// screens one after another.
constexpr int StuntGo = 785;

std::string StuntParkScreens()
{
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = 360;
    for (const char* key : {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN",
                            "key_DOWN", "key_DOWN", "key_RETURN", "key_RETURN"})
    {
        keys += MenuKeys::Press(frame, key);
        frame += 10;
    }
    keys += MenuKeys::Press(frame + 40, "key_RETURN");
    return keys + ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_screens.txt", StuntGo - 282);
}

// A fresh save: the main menu earns the keyboard's "360 Gamepad, Please", and the stunt park's
// five screens, smashed in one run, earn "Smash TV" with the fifth; the save counts the five as
// the most on one level. A second game on the same keys keeps the screens as the car comes up to
// them, four standing in their arc behind the first (smash_tv_screens).
TEST(EveryAchievement, TheStuntParksFiveScreensEarnSmashTvInOneRun)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::string keys = StuntParkScreens();
    const fs::path home = tree.root / "run" / "home";
    const fs::path seen = tree.root / "picture" / "home";
    auto picture = std::async(std::launch::async, [&]
                              { return Play(tree.root, seen, keys, StuntGo + 258, 10, "smash_tv_screens"); });
    const GameRun run = Play(tree.root, home, keys, StuntGo + 1760 - 282, 60, "");
    picture.get();

    EXPECT_TRUE(GameRun::InOrder(
        run.out, {"[level] entering MainMenuLevel", "[pop-up] kind 0: 360 Gamepad, Please",
                  "[level] StuntLevel loads Levels/stunt_1.xml",
                  "[level] race start on frame " + std::to_string(StuntGo), "[pop-up] kind 0: Smash TV"}));
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    EXPECT_EQ(EarnedInSave(home), (std::vector<int>{29, 44}));
    EXPECT_EQ(SavedStatistic(home, "Screens Broken"), 5.0);
    EXPECT_EQ(SavedStatistic(home, "Most Screens Broken On One Level"), 5.0);
}

} // namespace
