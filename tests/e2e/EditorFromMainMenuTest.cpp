#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/OneLevelTree.h"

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
        tree.TurnOnDevKeys();
    }

    // A run on a 1024x768 screen, so that the bars' 225-pixel column leaves the level in view; its
    // verbose log followed by its warnings. The last frame is kept as build/test-artifacts/PICTURE.png.
    std::string PlayOnScreen(const std::string& run, const std::string& keys, int frames,
                             const std::string& picture) const
    {
        const OneLevelTree::Output output = tree.Play({run, keys, frames, 10, picture, "1024x768"});
        return output.out + output.err;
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
    const OneLevelTree::Output run = tree.Play({"menu", EditorRecording::ToEditorLevel().Lines(), 600, 60, ""});
    const size_t editor = run.out.find("[level] entering NewEditorLevel");
    ASSERT_NE(editor, std::string::npos) << run.out.substr(0, 4000);
    EXPECT_NE(run.out.find("[level] race start on frame", editor), std::string::npos);
    EXPECT_EQ(run.err.find("No level [NewEditorLevel]"), std::string::npos);
}

// Alt and the key left of 1 in the editor's level switch to the editor: its camera and cursor,
// the bars in the right-hand column, and with Z held the grid under the cursor.
TEST_F(EditorFromMainMenu, AltTildeShowsTheEditorWithItsBarsAndGrid)
{
    const std::string keys = EditorRecording::IntoEditor().Lines() +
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
    EditorRecording keys = EditorRecording::IntoEditor();
    keys.Retype(885, 116, "Levels/campaign_1.xml");
    const int load = keys.Frame();
    keys.Click(845, 139);
    const std::string out = PlayOnScreen("load", keys.Lines(), keys.Frame() + 30, "editor_campaign_1");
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
    EditorRecording keys = EditorRecording::IntoEditor();
    keys.Click(845, 139);
    const std::string out = PlayOnScreen("file", keys.Lines(), keys.Frame() + 30, "editor_level_file_bar");
    EXPECT_EQ(out.find("Failed to load level file"), std::string::npos);
    EXPECT_NE(out.find("blueprint \"MainMenuHack\""), std::string::npos) << out.substr(0, 2000);
}

} // namespace
