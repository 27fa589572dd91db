#include "tests/levels/LinkedDataTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;

struct GameRun
{
    int status = 0;
    std::string out;
    std::string err;
};

// The game on the tree from a fresh start (no save yet), headless, at the fixed step, driven
// by the recorded keys.
GameRun Play(const LinkedDataTree& tree, const std::string& keys, int frames)
{
    const fs::path root = tree.root;
    fs::create_directories(root / "home");
    std::ofstream(root / "keys.txt") << keys;
    const std::string command = "HOME='" + (root / "home").string() +
                                "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                root.string() + "' --fixed-step --verbose --frames " +
                                std::to_string(frames) + " --input '" + (root / "keys.txt").string() +
                                "' >'" + (root / "out.txt").string() + "' 2>'" + (root / "err.txt").string() +
                                "'";
    GameRun run;
    run.status = std::system(command.c_str());
    std::stringstream out, err;
    out << std::ifstream(root / "out.txt").rdbuf();
    err << std::ifstream(root / "err.txt").rdbuf();
    run.out = out.str();
    run.err = err.str();
    return run;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Keys tapped every 10 frames (A, K, Z in turn: no menu keys) skip each logo soon after it has faded
// in (0.57 s), and it fades out (0.57 s): the four take under 330 frames where their holds
// alone take 19.5 s, and the main menu follows. The run says nothing but the level switches.
std::string Taps(int from, int to)
{
    const char* keys[] = {"key_A", "key_K", "key_Z"};
    std::string text;
    for (int frame = from, i = 0; frame < to; frame += 10, ++i)
        text += std::to_string(frame) + " " + keys[i % 3] + "\n" + std::to_string(frame + 2) + "\n";
    return text;
}

TEST(SceneFlow, RecordedKeysSkipEachLogoIntoTheMainMenu)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run = Play(tree, Taps(5, 330), 420);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    const size_t splash = run.out.find("[level] entering SplashLevel");
    const size_t menu = run.out.find("[level] entering MainMenuLevel");
    ASSERT_NE(splash, std::string::npos) << run.out;
    ASSERT_NE(menu, std::string::npos) << "the splash did not end within 420 frames:\n" << run.out;
    EXPECT_LT(splash, menu);
    EXPECT_EQ(Count(run.out, "[level] entering "), 2u) << run.out;
    EXPECT_EQ(run.out.find("the scene goes on without it"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
}

// Without any key the splash holds its logos their full times (2.75 + 2.75 + 4 + 10 s and
// eight fades of 0.57 s): after 400 frames it still shows.
TEST(SceneFlow, WithoutKeysTheSplashHoldsItsLogos)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run = Play(tree, "1\n", 400);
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
    const GameRun run = Play(tree, Taps(5, 330), 420);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    ASSERT_NE(run.out.find("[level] entering MainMenuLevel"), std::string::npos) << run.out;
    EXPECT_EQ(Count(run.out, "MainMenuLevel: no object \"MainMenuHack\": the scene goes on without it"), 1u)
        << run.out;
}

} // namespace
