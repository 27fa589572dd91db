#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

// The game from its splash with the developer keys on.
class EditorFromMainMenu : public ::testing::Test
{
protected:
    EditorFromMainMenu()
        : tree("editor-menu", "SplashLevel", "one",
               OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false))
    {
        const std::filesystem::path config = tree.root / "data" / "config" / "core_config.ini";
        std::stringstream text;
        text << std::ifstream(config).rdbuf();
        std::string settings = text.str();
        const std::string off = "DevKeys=false";
        if (const size_t at = settings.find(off); at != std::string::npos)
            settings.replace(at, off.size(), "DevKeys=true");
        std::ofstream(config) << settings;
    }

    // A run on a 1024x768 screen, so that the bars' 225-pixel column leaves the level in view; its
    // verbose log. The last frame is kept as build/test-artifacts/PICTURE.png.
    std::string PlayOnScreen(const std::string& run, const std::string& keys, int frames,
                             const std::string& picture) const
    {
        namespace fs = std::filesystem;
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const fs::path shot = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
        fs::remove(shot);
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() +
            "' --fixed-step --draw-every 10 --verbose --dump-objects-every 10 --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) + " --screenshot '" +
            shot.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() +
            "'";
        EXPECT_EQ(std::system(OnScreen(game, folder.string(), "1024x768").c_str()), 0)
            << ReadFile((folder / "err.txt").string()).substr(0, 4000);
        EXPECT_TRUE(fs::exists(shot)) << picture;
        return ReadFile((folder / "out.txt").string());
    }

    // From the splash to the main menu, then Ctrl and the key left of 1 on frame 422.
    static std::string ToEditorLevel()
    {
        return MenuKeys::Taps(5, 330) + "420 key_CONTROL\n422 key_CONTROL key_TILDA\n424\n";
    }

    OneLevelTree tree;
};

// The editor's own race level races at once on what the editor has open.
TEST_F(EditorFromMainMenu, CtrlTildeRacesInTheEditorLevel)
{
    const OneLevelTree::Output run = tree.Play({"menu", ToEditorLevel(), 600, 60, ""});
    const size_t editor = run.out.find("[level] entering NewEditorLevel");
    ASSERT_NE(editor, std::string::npos) << run.out.substr(0, 4000);
    EXPECT_NE(run.out.find("[level] race start on frame", editor), std::string::npos);
    EXPECT_EQ(run.err.find("No level [NewEditorLevel]"), std::string::npos);
}

// Alt and the key left of 1 in the editor's level switch to the editor: its camera and cursor,
// the bars in the right-hand column, and with Z held the grid under the cursor.
TEST_F(EditorFromMainMenu, AltTildeShowsTheEditorWithItsBarsAndGrid)
{
    const std::string keys = ToEditorLevel() +
                             "480 key_ALT\n482 key_ALT key_TILDA\n484\n"
                             "500 mouse=400,300\n510 key_Z mouse=400,300\n512 key_Z mouse=400,310\n";
    const std::string out = PlayOnScreen("editor", keys, 520, "editor_bars_grid");
    EXPECT_NE(out.find("[level] entering NewEditorLevel"), std::string::npos);
    EXPECT_NE(out.find("blueprint \"ViewerCursor\""), std::string::npos) << out.substr(0, 3000);
}

} // namespace
