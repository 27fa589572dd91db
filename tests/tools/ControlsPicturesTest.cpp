#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The controls pictures drawn by build_controls_pictures into a data tree whose LuaScripts are
// the game's, with the changes a case makes; the tool's exit status.
class ControlsPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* script : {"ControlScheme_TriggerPedals_RollStick.lua",
                                   "ControlScheme_TriggerPedals_RollMode.lua", "ControlSchemeBindings.lua"})
            folder.Write(std::string("data/LuaScripts/") + script,
                         ReadFile(fs::path(TARVIC_SOURCE_DIR "/content/LuaScripts") / script));
    }

    int Build() const
    {
        const std::string command =
            "'" BUILD_CONTROLS_PICTURES "' '" + folder.path + "/data' '" DEJAVU_DIR "' >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    std::string Picture(const char* name) const
    {
        return ReadFile(fs::path(folder.path) / "data/textures" / name);
    }

    TempFolder folder;
};

// The pictures follow the scripts: the shipped scripts draw the shipped pictures; a key moved
// in the basic scheme's script redraws the keyboard's picture and the basic pad's, and leaves
// the advanced pad's as it was.
TEST_F(ControlsPictures, ThePicturesFollowTheScripts)
{
    ASSERT_EQ(Build(), 0);
    for (const char* name : {"controls_pad.png", "controls_pad_advanced.png", "controls_keys.png"})
        EXPECT_EQ(Picture(name), ReadFile(fs::path(TARVIC_SOURCE_DIR "/content/textures") / name)) << name;
    const std::string keys = Picture("controls_keys.png");
    const std::string pad = Picture("controls_pad.png");
    const std::string advanced = Picture("controls_pad_advanced.png");

    std::string basic =
        ReadFile(fs::path(folder.path) / "data/LuaScripts/ControlScheme_TriggerPedals_RollStick.lua");
    const std::string jump = "digital(\"CarJump\", Hx.key_SPACE, Hx.xpad1_A)";
    ASSERT_NE(basic.find(jump), std::string::npos);
    basic.replace(basic.find(jump), jump.size(), "digital(\"CarJump\", Hx.key_J, Hx.xpad1_B)");
    folder.Write("data/LuaScripts/ControlScheme_TriggerPedals_RollStick.lua", basic);
    ASSERT_EQ(Build(), 0);
    EXPECT_NE(Picture("controls_keys.png"), keys);
    EXPECT_NE(Picture("controls_pad.png"), pad);
    EXPECT_EQ(Picture("controls_pad_advanced.png"), advanced);
}

// A scheme script that does not run stops the build rather than leave pictures of bindings the
// game would not have.
TEST_F(ControlsPictures, AScriptThatFailsStopsTheBuild)
{
    folder.Write("data/LuaScripts/ControlScheme_TriggerPedals_RollMode.lua", "digital(\"CarJump\",\n");
    EXPECT_NE(Build(), 0);
    folder.Write("data/LuaScripts/ControlScheme_TriggerPedals_RollMode.lua", "-- binds nothing\n");
    EXPECT_NE(Build(), 0);
}

} // namespace
