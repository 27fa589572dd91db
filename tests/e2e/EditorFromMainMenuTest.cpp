#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stb_image.h>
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
    // verbose log followed by its warnings. The last frame is kept as build/test-artifacts/PICTURE.png.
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
        return ReadFile((folder / "out.txt").string()) + ReadFile((folder / "err.txt").string());
    }

    // From the splash to the main menu, then Ctrl and the key left of 1 on frame 422.
    static std::string ToEditorLevel()
    {
        return MenuKeys::Taps(5, 330) + "420 key_CONTROL\n422 key_CONTROL key_TILDA\n424\n";
    }

    // Recording lines that type `text` into the focused bar field from `frame` on, three frames
    // a character (Shift goes down a frame before the key it changes); the next free frame in
    // `frame`.
    static std::string Type(int& frame, const std::string& text)
    {
        std::string lines;
        for (const char c : text)
        {
            std::string key;
            bool shift = false;
            if (c >= 'a' && c <= 'z')
                key = std::string("key_") + static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                key = std::string("key_") + c, shift = true;
            else if (c >= '0' && c <= '9')
                key = std::string("key_") + c;
            else if (c == '/')
                key = "key_SLASH";
            else if (c == '.')
                key = "key_PERIOD";
            else if (c == '_')
                key = "key_MINUS", shift = true;
            else if (c == '<')
                key = "key_COMMA", shift = true;
            else if (c == '>')
                key = "key_PERIOD", shift = true;
            else if (c == '&')
                key = "key_7", shift = true;
            const std::string held = shift ? "key_SHIFT " : "";
            lines += std::to_string(frame) + " " + held + "\n";
            lines += std::to_string(frame + 1) + " " + held + key + "\n";
            lines += std::to_string(frame + 2) + "\n";
            frame += 3;
        }
        return lines;
    }

    // A left click at (x, y): the pointer goes there, the button is down for two frames.
    static std::string Click(int& frame, int x, int y)
    {
        const std::string at = " mouse=" + std::to_string(x) + "," + std::to_string(y) + "\n";
        std::string lines = std::to_string(frame) + at + std::to_string(frame + 2) + " mouse_BUTTON1" + at +
                            std::to_string(frame + 4) + at;
        frame += 6;
        return lines;
    }

    // A key tapped alone: down one frame, up the next two.
    static std::string Tap(int& frame, const char* key)
    {
        std::string lines = std::to_string(frame) + " " + key + "\n" + std::to_string(frame + 1) + "\n";
        frame += 3;
        return lines;
    }

    // Replaces the text of the field at (x, y) of a bar: a click, Ctrl+A, the text, Enter.
    static std::string Retype(int& frame, int x, int y, const std::string& text)
    {
        std::string lines = Click(frame, x, y);
        lines += std::to_string(frame) + " key_CONTROL\n" + std::to_string(frame + 1) +
                 " key_CONTROL key_A\n" + std::to_string(frame + 2) + "\n";
        frame += 4;
        lines += Type(frame, text);
        lines += Tap(frame, "key_RETURN");
        return lines;
    }

    // Pixels of the bars' white text in the right-hand column of a kept picture; the level behind
    // shows no pure white there.
    static int BarTextPixels(const std::string& picture)
    {
        const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels)
            return -1;
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = width - 225; x < width; ++x)
            {
                const unsigned char* p = pixels + 3 * (y * width + x);
                if (std::min({p[0], p[1], p[2]}) >= 250)
                    ++count;
            }
        stbi_image_free(pixels);
        return count;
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

// In the editor, the "Level Filename" field retyped (a click, Ctrl+A, the text, Enter) and "Load"
// pressed: the first campaign level's objects come in through the editor, with no warning, and
// the bars are still drawn over it (its drawing once left the streamed vertices off their 4-byte
// boundary, which dropped every bar from then on).
TEST_F(EditorFromMainMenu, LoadsTheFirstCampaignLevelFromTheBar)
{
    int frame = 500;
    std::string keys = ToEditorLevel() + "480 key_ALT\n482 key_ALT key_TILDA\n484\n";
    keys += Retype(frame, 885, 116, "Levels/campaign_1.xml");
    const int load = frame;
    keys += Click(frame, 845, 139);
    const std::string out = PlayOnScreen("load", keys, frame + 30, "editor_campaign_1");
    EXPECT_EQ(out.find("Failed to load level file"), std::string::npos) << out.substr(out.size() - 3000);
    const size_t before = out.find("After frame " + std::to_string(load - load % 10) + ":");
    ASSERT_NE(before, std::string::npos);
    EXPECT_EQ(out.find("blueprint \"Checkpoint\""), out.find("blueprint \"Checkpoint\"", before))
        << "no checkpoint before the load";
    EXPECT_NE(out.find("blueprint \"Checkpoint\"", before), std::string::npos);
    // Both bars' labels: well over a thousand pixels of solid text.
    EXPECT_GT(BarTextPixels("editor_campaign_1"), 2000);
}

// "Load" on the field's own name ("Levels/an_menu_level.xml") puts up the "Level File" bar below
// the editor's, in the bars' right-hand column: the file's name, "Save", the closed "Unload"
// group, "Add Layer" and the level's one layer with its buttons and name.
TEST_F(EditorFromMainMenu, LoadPutsUpTheLevelFileBar)
{
    int frame = 500;
    std::string keys = ToEditorLevel() + "480 key_ALT\n482 key_ALT key_TILDA\n484\n";
    keys += Click(frame, 845, 139);
    const std::string out = PlayOnScreen("file", keys, frame + 30, "editor_level_file_bar");
    EXPECT_EQ(out.find("Failed to load level file"), std::string::npos);
    EXPECT_NE(out.find("blueprint \"MainMenuHack\""), std::string::npos) << out.substr(0, 2000);
}

} // namespace
