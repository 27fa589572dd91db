#include "tests/e2e/OneLevelTree.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

// The game from its splash with the developer keys on: Ctrl and the key left of 1 on the main
// menu go to the editor's own race level, which races at once on what the editor has open.
TEST(EditorFromMainMenu, CtrlTildeRacesInTheEditorLevel)
{
    OneLevelTree tree("editor-menu", "SplashLevel", "one",
                      OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false));
    const std::filesystem::path config = tree.root / "data" / "config" / "core_config.ini";
    std::stringstream text;
    text << std::ifstream(config).rdbuf();
    std::string settings = text.str();
    const std::string off = "DevKeys=false";
    ASSERT_NE(settings.find(off), std::string::npos);
    settings.replace(settings.find(off), off.size(), "DevKeys=true");
    std::ofstream(config) << settings;

    const std::string keys = MenuKeys::Taps(5, 330) + "420 key_CONTROL\n422 key_CONTROL key_TILDA\n424\n";
    const OneLevelTree::Output run = tree.Play({"menu", keys, 600, 60, ""});
    const size_t editor = run.out.find("[level] entering NewEditorLevel");
    ASSERT_NE(editor, std::string::npos) << run.out.substr(0, 4000);
    EXPECT_NE(run.out.find("[level] race start on frame", editor), std::string::npos);
    EXPECT_EQ(run.err.find("No level [NewEditorLevel]"), std::string::npos);
}

} // namespace
