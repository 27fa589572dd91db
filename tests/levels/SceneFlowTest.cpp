#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Taps skip the logos into the main menu; the run says nothing but the level switches.
TEST(SceneFlow, RecordedKeysSkipEachLogoIntoTheMainMenu)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run = GameRun::Play(tree, MenuKeys::Taps(5, 330), 420);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    const size_t splash = run.out.find("[level] entering SplashLevel");
    const size_t menu = run.out.find("[level] entering MainMenuLevel");
    ASSERT_NE(splash, std::string::npos) << run.out;
    ASSERT_NE(menu, std::string::npos) << "the splash did not end within 420 frames:\n" << run.out;
    EXPECT_LT(splash, menu);
    EXPECT_EQ(GameRun::Count(run.out, "[level] entering "), 2u) << run.out;
    EXPECT_EQ(run.out.find("the scene goes on without it"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
}

// Without any key the splash holds its logos their full times (2.75 + 2.75 + 4 + 10 s and
// eight fades of 0.57 s): after 400 frames it still shows.
TEST(SceneFlow, WithoutKeysTheSplashHoldsItsLogos)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run = GameRun::Play(tree, "1\n", 400);
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_NE(run.out.find("[level] entering SplashLevel"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[level] entering MainMenuLevel"), std::string::npos) << run.out;
}

// A menu scene without its named objects (no turntable, no car dummies) still opens the main
// menu and runs; the missing turntable, looked up every frame, is told once.
TEST(SceneFlow, AMenuSceneMissingItsObjectsGoesOnWithOneMessage)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"Levels"});
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIC_SOURCE_DIR "/content/Levels"))
        if (entry.path().filename() != "an_menu_level.xml")
            fs::create_symlink(entry.path(), tree.root / "Levels" / entry.path().filename());
    std::ofstream(tree.root / "Levels" / "an_menu_level.xml")
        << "<?xml version=\"1.0\" ?>\n<LevelLayers>\n  <LevelLayer name=\"Empty\" version=\"0\">\n"
           "    <GameObjects>\n      <GameObject blueprint=\"SkyBox\" />\n    </GameObjects>\n"
           "  </LevelLayer>\n</LevelLayers>\n";
    const GameRun run = GameRun::Play(tree, MenuKeys::Taps(5, 330), 420);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    ASSERT_NE(run.out.find("[level] entering MainMenuLevel"), std::string::npos) << run.out;
    EXPECT_EQ(
        GameRun::Count(run.out, "MainMenuLevel: no object \"MainMenuHack\": the scene goes on without it"),
        1u)
        << run.out;
}

// A newcomer's whole way from a fresh start: the logos skipped, Down to "Arcade" and Enter,
// Down from the current (casual story) set to the campaign and Enter, Enter on "Go", Enter on the ghost
// choice's "Local"; the countdown starts on frame 488, 483 frames later than in a game started in the
// campaign's class, and the recorded race follows to the finish; three Rights to "Accept" on the name entry,
// Enter on the results' "Continue" and on the ghost choice again: the restarter loads the second level. The
// log shows each level switch in order and nothing reports a fault.
TEST(SceneFlow, ANewcomerPlaysFromTheSplashThroughTheFirstRaceIntoTheSecond)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::string keys = MenuKeys::Taps(5, 330);
    keys += MenuKeys::Press(400, "key_DOWN") + MenuKeys::Press(420, "key_RETURN") +
            MenuKeys::DownToTheCampaign(428);
    for (const auto& [frame, key] : std::initializer_list<std::pair<int, const char*>>{
             {440, "key_RETURN"}, {460, "key_RETURN"}, {480, "key_RETURN"}})
        keys += MenuKeys::Press(frame, key);
    keys += ShiftedDrive(TARVIC_TEST_DATA "/e2e/campaign_1.txt", 483);
    for (const auto& [frame, key] : std::initializer_list<std::pair<int, const char*>>{{4028, "key_RIGHT"},
                                                                                       {4038, "key_RIGHT"},
                                                                                       {4048, "key_RIGHT"},
                                                                                       {4058, "key_RETURN"},
                                                                                       {4148, "key_RETURN"},
                                                                                       {4178, "key_RETURN"}})
        keys += MenuKeys::Press(frame, key);
    const GameRun run = GameRun::Play(tree, keys, 4448);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;

    const std::vector<std::string> steps = {"[level] entering SplashLevel",
                                            "[level] entering MainMenuLevel",
                                            "[level] entering CampaignLevel",
                                            "[level] CampaignLevel loads Levels/campaign_1.xml",
                                            "Finish!!",
                                            "[level] entering LevelRestarterLevel",
                                            "[level] entering CampaignLevel",
                                            "[level] CampaignLevel loads Levels/campaign_2.xml"};
    ASSERT_TRUE(GameRun::InOrder(run.out, steps));
    EXPECT_EQ(GameRun::Count(run.out, "[level] entering "), 5u) << run.out;
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u) << run.out;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
}

} // namespace
