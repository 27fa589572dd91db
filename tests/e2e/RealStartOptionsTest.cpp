#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <stb_image.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The game as a player starts it, from the splash to the main menu, on a tree whose one level
// set holds the first campaign level.
class RealStartOptions : public ::testing::Test
{
protected:
    RealStartOptions()
        : tree("options", "SplashLevel", "one",
               OneLevelTree::RaceSet("Options", "The options' level.", "campaign_1.xml", 0, false))
    {
    }

    // The keys from the splash to "Options" focused on the main menu (by frame 460), then
    // Enter: the options page is up by frame 470 with "menu_res" focused. Up from "Story"
    // goes round to "Quit Game", then "Credits", then "Options".
    static std::string ToOptions()
    {
        return MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_UP") + MenuKeys::Press(420, "key_UP") +
               MenuKeys::Press(440, "key_UP") + MenuKeys::Press(460, "key_RETURN");
    }

    // Back to the main menu, whose focus is still on "Options", then down to "Quit Game" and
    // "Yes" on its question, from `frame` on.
    static std::string QuitFromOptions(int frame)
    {
        return MenuKeys::Press(frame, "key_BACK") + MenuKeys::Press(frame + 20, "key_DOWN") +
               MenuKeys::Press(frame + 40, "key_DOWN") + MenuKeys::Press(frame + 60, "key_RETURN") +
               MenuKeys::Press(frame + 80, "key_RETURN");
    }

    // From the options page (by frame 470, "menu_res" focused) to the quality row's ">", pressed
    // at frame 700: right over the resolution's ">" to " Windowed", down the eight toggles to
    // the row, right to its ">".
    static std::string ToHigherQuality()
    {
        std::string keys =
            ToOptions() + MenuKeys::Press(480, "key_RIGHT") + MenuKeys::Press(500, "key_RIGHT");
        for (int frame = 520; frame <= 660; frame += 20)
            keys += MenuKeys::Press(frame, "key_DOWN");
        return keys + MenuKeys::Press(680, "key_RIGHT") + MenuKeys::Press(700, "key_RETURN");
    }

    static std::string Save(const OneLevelTree::Output& output)
    {
        return ReadFile(output.home / ".local/share/morwick/tarvic/userdata.xml");
    }

    // The value the save keeps under that key, as written.
    static std::string Setting(const std::string& save, const std::string& key)
    {
        std::smatch match;
        const std::regex element("name=\"" + key + "\" value=\"([^\"]*)\"");
        return std::regex_search(save, match, element) ? match[1].str() : "(none)";
    }

    // A run of the game as OneLevelTree::Play runs it, but on an X server of 800x600 whose display
    // also offers 640x480; its standard output and the size of the picture it kept at its end,
    // which is kept as build/test-artifacts/PICTURE.png.
    struct SizedRun
    {
        std::string out;
        int width = 0;
        int height = 0;
    };
    SizedRun PlayWithTwoModes(const std::string& run, const std::string& keys, int frames,
                              const std::string& picture) const
    {
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const fs::path shot = folder / "shot.png";
        fs::remove(shot);
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() + "' --fixed-step --draw-every 10 --verbose --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) + " --screenshot '" +
            shot.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() +
            "'";
        const std::string command = "'" EXTRA_DISPLAY_MODE "' 640 480 \"" + game + "\"";
        EXPECT_EQ(std::system(OnScreen(command, folder.string(), "800x600").c_str()), 0)
            << ReadFile(folder / "err.txt").substr(0, 4000);
        SizedRun result{ReadFile(folder / "out.txt")};
        int channels = 0;
        EXPECT_TRUE(stbi_info(shot.string().c_str(), &result.width, &result.height, &channels)) << run;
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        if (fs::exists(shot))
            fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png"),
                          fs::copy_options::overwrite_existing);
        return result;
    }

    // The mean of red, green and blue over the kept picture's left tenth, which the options
    // page leaves to the scene; -1 without the picture.
    static double LeftStripBrightness(const std::string& picture)
    {
        int width = 0;
        int height = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load((std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png").c_str(),
                                          &width, &height, &channels, 3);
        if (!pixels)
            return -1.0;
        double sum = 0.0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 10; ++x)
                for (int c = 0; c < 3; ++c)
                    sum += pixels[(static_cast<size_t>(y) * width + x) * 3 + c];
        stbi_image_free(pixels);
        return sum / (3.0 * height * (width / 10));
    }

    const OneLevelTree tree;
};

// Four steps left on the music slider take its volume from 0.85 to 0.65 in the save, which
// the game writes as it quits by its menu; started again, the game reads it back: the options
// page's music knob stands where 0.65 puts it beside the full effects volume, and the next quit
// writes it again.
TEST_F(RealStartOptions, AVolumeChangedSurvivesAQuitAndANewStart)
{
    std::string keys = ToOptions() + MenuKeys::Press(480, "key_DOWN") + MenuKeys::Press(500, "key_DOWN");
    for (int frame = 520; frame <= 580; frame += 20)
        keys += MenuKeys::Press(frame, "key_LEFT");
    keys += QuitFromOptions(600);
    const OneLevelTree::Output first = tree.Play({"run", keys, 900, 1000, ""});
    EXPECT_NE(first.out.find("QUIT GAME!"), std::string::npos) << "quit by the menu";
    const std::string save = Save(first);
    ASSERT_NE(save, "");
    EXPECT_NEAR(std::stof(Setting(save, "music_volume")), 0.65f, 1e-4f) << save;
    EXPECT_FLOAT_EQ(std::stof(Setting(save, "sfx_volume")), 1.0f);

    const OneLevelTree::Output second = tree.Play({"run", ToOptions(), 520, 520, "options_page_again"});
    const ObjectDump dump(second.out);
    ASSERT_FALSE(dump.trees.empty());
    const ObjectDump::Tree& last = dump.trees.back();
    // Each slider's knob hangs below it at 1.8 v - 0.9 of the slider's half width: the music
    // knob's offset is (1.8 x 0.65 - 0.9) / 0.9 = 0.3 of the effects knob's.
    std::vector<double> offsets;
    for (size_t i = 0; i + 1 < last.objects.size(); ++i)
        if (last.objects[i].blueprint == "menu_sliderbar" && last.objects[i + 1].blueprint == "menu_slider")
            offsets.push_back(last.objects[i + 1].at.x - last.objects[i].at.x);
    ASSERT_EQ(offsets.size(), 4u) << "the options page is up";
    EXPECT_NEAR(offsets[0] / offsets[1], 0.3, 0.01);
    EXPECT_NEAR(std::stof(Setting(Save(second), "music_volume")), 0.65f, 1e-4f);
}

// On Mesa's software rasteriser the first start draws at Low quality, the scene at half the
// 320x240 window; ">" on the options page's quality row raises it to Medium (three quarters),
// the save keeps it as the game quits by its menu, and the next start draws at Medium from its
// first frame. The page is kept as build/test-artifacts/options_quality_medium.png.
TEST_F(RealStartOptions, TheGraphicsQualityChosenIsKeptForTheNextStart)
{
    const OneLevelTree::Output first =
        tree.Play({"quality", ToHigherQuality() + QuitFromOptions(740), 1000, 1000, ""});
    std::smatch chosen;
    ASSERT_TRUE(
        std::regex_search(first.out, chosen, std::regex(R"(\[graphics\] quality (\w+) on ([^:\n]*):)")))
        << first.out.substr(0, 2000);
    ASSERT_TRUE(chosen[2].str().find("llvmpipe") != std::string::npos ||
                chosen[2].str().find("softpipe") != std::string::npos)
        << "the test expects the software rasteriser: " << chosen[2].str();
    EXPECT_EQ(chosen[1].str(), "Low");
    EXPECT_NE(first.out.find("the scene drawn at 160x120 of 320x240"), std::string::npos);
    EXPECT_NE(first.out.find("[menu] action 102"), std::string::npos);
    EXPECT_NE(first.out.find("[graphics] quality Medium on " + chosen[2].str() +
                             ": the scene drawn at 240x180 of 320x240"),
              std::string::npos)
        << first.out.substr(0, 4000);
    EXPECT_NE(first.out.find("QUIT GAME!"), std::string::npos) << "quit by the menu";
    EXPECT_EQ(Setting(Save(first), "graphics_quality"), "1");

    const OneLevelTree::Output second =
        tree.Play({"quality", ToOptions(), 520, 520, "options_quality_medium"});
    const size_t started = second.out.find("[graphics] quality ");
    ASSERT_NE(started, std::string::npos);
    EXPECT_EQ(second.out.substr(started, second.out.find('\n', started) - started),
              "[graphics] quality Medium on " + chosen[2].str() + ": the scene drawn at 240x180 of 320x240");
    EXPECT_EQ(Setting(Save(second), "graphics_quality"), "1");
}

// " Windowed" switched on and "Apply": the device is reset and the window leaves full screen
// at the display's mode, which the resolution arrows show (the test's screen has that one);
// the save keeps it and the next start opens windowed.
TEST_F(RealStartOptions, ApplyResetsTheWindowAndTheSaveKeepsIt)
{
    // menu_res, ">" and " Windowed" on its right; Enter flips it; back left to menu_res, up to
    // "Back" and "Apply".
    const std::string keys = ToOptions() + MenuKeys::Press(480, "key_RIGHT") +
                             MenuKeys::Press(500, "key_RIGHT") + MenuKeys::Press(520, "key_RETURN") +
                             MenuKeys::Press(540, "key_LEFT") + MenuKeys::Press(560, "key_LEFT") +
                             MenuKeys::Press(580, "key_UP") + MenuKeys::Press(600, "key_UP") +
                             MenuKeys::Press(620, "key_RETURN") + QuitFromOptions(660);
    const OneLevelTree::Output first = tree.Play({"window", keys, 900, 1000, ""});
    EXPECT_NE(first.out.find("[menu] action 45"), std::string::npos);
    EXPECT_NE(first.out.find("[menu] action 44"), std::string::npos);
    std::smatch reset;
    ASSERT_TRUE(
        std::regex_search(first.out, reset,
                          std::regex(R"(\[graphics\] device reset to (\d+)x(\d+) (\S+); the window is )"
                                     R"((\d+)x(\d+) (windowed|full screen))")))
        << first.out.substr(0, 2000);
    EXPECT_EQ(reset[1].str() + "x" + reset[2].str(), "320x240");
    EXPECT_EQ(reset[3].str(), "windowed");
    EXPECT_EQ(reset[4].str() + "x" + reset[5].str(), "320x240");
    EXPECT_EQ(reset[6].str(), "windowed");
    EXPECT_EQ(Setting(Save(first), "windowed"), "1");
    EXPECT_EQ(Setting(Save(first), "resolution_x"), "320");

    // Started again, the game opens windowed: its next save says so as it stands.
    const OneLevelTree::Output second = tree.Play({"window", ToOptions(), 520, 520, ""});
    EXPECT_EQ(Setting(Save(second), "windowed"), "1");
}

// Left alone for 15 s on the main menu, the game shows the pad pulsing in the lower right
// corner in place of the menu; a key brings the menu back. The picture is kept near the top of
// a pulse (t = 7.5 pi s at frame 1414): build/test-artifacts/idle_main_menu.png.
TEST_F(RealStartOptions, TheIdleMainMenuShowsThePad)
{
    const OneLevelTree::Output shown =
        tree.Play({"idle", MenuKeys::Taps(5, 330), 1414, 10, "idle_main_menu"});
    const ObjectDump dump(shown.out);
    const ObjectDump::Tree* first = dump.FirstWith("HudXboxJustController");
    ASSERT_NE(first, nullptr);
    const ObjectDump::Tree* menu = dump.FirstWith("menu_button");
    ASSERT_NE(menu, nullptr);
    // Fifteen seconds after the main menu came up, give or take the frame the timer passes.
    EXPECT_NEAR(first->frame - menu->frame, 900, 20);
    ASSERT_NE(dump.trees.back().First("HudXboxJustController"), nullptr);

    const OneLevelTree::Output back =
        tree.Play({"idle-back", MenuKeys::Taps(5, 330) + MenuKeys::Press(1400, "key_A"), 1420, 10, ""});
    const ObjectDump again(back.out);
    ASSERT_NE(again.At(1390), nullptr);
    EXPECT_NE(again.At(1390)->First("HudXboxJustController"), nullptr);
    ASSERT_NE(again.At(1410), nullptr);
    EXPECT_EQ(again.At(1410)->First("HudXboxJustController"), nullptr);
    EXPECT_EQ(again.At(1410)->All("menu_button").size(), 7u);
}

// The controls page from the main menu: down from "Gamepad" over "Advanced" to "Keyboard"
// the keyboard's picture takes the pad's place and stays while the focus moves on to
// " Use Advanced Controls", which Enter switches on; the save keeps the advanced scheme and
// the next start reads it back. The page is kept as build/test-artifacts/controls_page_keys.png.
TEST_F(RealStartOptions, TheControlsPageSwapsItsPicturesAndKeepsTheScheme)
{
    // Up from "Story" round to "Controls", Enter; then down three times and Enter.
    std::string keys = MenuKeys::Taps(5, 330);
    for (int frame = 400; frame <= 460; frame += 20)
        keys += MenuKeys::Press(frame, "key_UP");
    keys += MenuKeys::Press(480, "key_RETURN");
    for (int frame = 500; frame <= 540; frame += 20)
        keys += MenuKeys::Press(frame, "key_DOWN");
    keys += MenuKeys::Press(560, "key_RETURN");
    const OneLevelTree::Output first = tree.Play({"controls", keys, 600, 600, "controls_page_keys"});
    EXPECT_NE(first.out.find("[menu] action 2\n"), std::string::npos);
    EXPECT_NE(first.out.find("[menu] action 13\n"), std::string::npos);
    EXPECT_EQ(Setting(Save(first), "control_scheme"), "1");

    // The keyboard's picture: its white key caps stand right of the buttons, and nothing of the
    // pad's grey-blue body.
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::string picture = std::string(TARVIC_ARTIFACT_DIR) + "/controls_page_keys.png";
    unsigned char* pixels = stbi_load(picture.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    int caps = 0;
    int padBody = 0;
    for (int y = 0; y < height; ++y)
        for (int x = width * 2 / 5; x < width; ++x)
        {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
            caps += p[0] > 220 && p[1] > 220 && p[2] > 220;
            padBody += std::abs(p[0] - 140) < 15 && std::abs(p[1] - 158) < 15 && std::abs(p[2] - 178) < 15;
        }
    stbi_image_free(pixels);
    EXPECT_GT(caps, 150);
    EXPECT_LT(padBody, 50);

    const OneLevelTree::Output second = tree.Play({"controls", MenuKeys::Taps(5, 330), 420, 420, ""});
    EXPECT_EQ(Setting(Save(second), "control_scheme"), "1");
}

// On a display of 800x600 that also offers 640x480 the game starts full screen at 800x600; on
// the options page "<" chooses 640x480 and " Windowed" is switched on, and "Apply" makes the
// window and the picture 640x480. The save keeps them and the next start opens at 640x480.
TEST_F(RealStartOptions, AResolutionAppliedChangesTheWindow)
{
    // menu_res: left to "<" and Enter; right over menu_res and ">" to " Windowed" and Enter;
    // back left to menu_res, up to "Back" and "Apply", Enter.
    std::string keys = ToOptions() + MenuKeys::Press(480, "key_LEFT") + MenuKeys::Press(500, "key_RETURN");
    for (int frame = 520; frame <= 560; frame += 20)
        keys += MenuKeys::Press(frame, "key_RIGHT");
    keys += MenuKeys::Press(580, "key_RETURN") + MenuKeys::Press(600, "key_LEFT") +
            MenuKeys::Press(620, "key_LEFT") + MenuKeys::Press(640, "key_UP") +
            MenuKeys::Press(660, "key_UP") + MenuKeys::Press(680, "key_RETURN");
    const SizedRun first = PlayWithTwoModes("modes", keys, 720, "options_resolution_applied");
    EXPECT_NE(first.out.find("[menu] action 41"), std::string::npos);
    EXPECT_NE(first.out.find("[graphics] device reset to 640x480 windowed; the window is 640x480 windowed"),
              std::string::npos)
        << first.out.substr(0, 3000);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    const std::string save = ReadFile(tree.root / "modes/home/.local/share/morwick/tarvic/userdata.xml");
    EXPECT_EQ(Setting(save, "resolution_x"), "640");
    EXPECT_EQ(Setting(save, "resolution_y"), "480");
    EXPECT_EQ(Setting(save, "windowed"), "1");

    // The scene behind the page is lit as it is without the reset: the recreated targets do not
    // leave the exposure at nothing (which washes the picture out in a glare).
    PlayWithTwoModes("modes-unapplied", ToOptions(), 720, "options_resolution_unapplied");
    const double unapplied = LeftStripBrightness("options_resolution_unapplied");
    ASSERT_GT(unapplied, 0.0);
    EXPECT_NEAR(LeftStripBrightness("options_resolution_applied") / unapplied, 1.0, 0.3);

    const SizedRun second = PlayWithTwoModes("modes", "", 60, "options_resolution_restarted");
    EXPECT_EQ(second.width, 640);
    EXPECT_EQ(second.height, 480);
}

} // namespace
