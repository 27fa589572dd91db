#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/display/GameShot.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stb_image.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Where pixels of a kind lie in a picture: their count and bounding box.
struct Spread
{
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

struct Shot
{
    int width = 0;
    int height = 0;
    std::string log;
    Spread amber; // the logos' and the title's colour
    Spread bright;
};

// The game full-screen on a display of its own of width x height (the shared display has one
// size only), keys tapped through the splash when asked, its last frame kept as a picture.
void TakeShot(unsigned width, unsigned height, int frames, bool tapKeys, const std::string& picture,
              Shot& shot)
{
    const bool splash = !tapKeys;
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    fs::create_directories(tree.root / "home");
    std::string keys = "1\n";
    if (tapKeys)
        for (int frame = 5; frame < 330; frame += 10)
            keys += std::to_string(frame) + " key_A\n" + std::to_string(frame + 2) + "\n";
    std::ofstream(tree.root / "keys.txt") << keys;
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = TARVIC_ARTIFACT_DIR "/" + picture;
    fs::remove(path);
    const std::string log = (tree.root / "log.txt").string();
    const std::string root = tree.root.string();
    const std::string run =
        "HOME='" + root +
        "/home' XDG_DATA_HOME= XDG_CONFIG_HOME= SDL_VIDEODRIVER=x11 '" TARVIC_EXECUTABLE "' --data '" + root +
        "' --fixed-step --draw-every 10 --verbose --frames " + std::to_string(frames) + " --input '" + root +
        "/keys.txt' --screenshot '" + path + "' >'" + log + "' 2>&1";
    const std::string command = "Xvfb -displayfd 3 -screen 0 " + std::to_string(width) + "x" +
                                std::to_string(height) + "x24 -nolisten tcp 3>'" + root +
                                "/display' >/dev/null 2>&1 & server=$!; "
                                "for i in $(seq 50); do [ -s '" +
                                root +
                                "/display' ] && break; sleep 0.1; done; "
                                "DISPLAY=:$(head -n1 '" +
                                root + "/display') " + run +
                                "; status=$?; "
                                "kill $server; exit $status";
    GameShot game;
    game.Take(command, log, path,
              [&shot, splash, &game](int x, int y, const unsigned char* p)
              {
                  auto add = [x, y](Spread& spread)
                  {
                      ++spread.count;
                      spread.left = std::min(spread.left, x);
                      spread.right = std::max(spread.right, x);
                      spread.top = std::min(spread.top, y);
                      spread.bottom = std::max(spread.bottom, y);
                  };
                  // The amber of the logos and the title; below 0.38 of the height the scene's glow
                  // strips and ramps share it, and the menu scene's lamps light its crates a
                  // duller amber, with more blue in it than the title's.
                  if (p[0] > 180 && p[1] > 90 && p[1] < 200 && p[2] < (splash ? 90 : 35) &&
                      (splash || y < game.height * 0.38))
                      add(shot.amber);
                  if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                      add(shot.bright);
              });
    shot.log = game.log;
    shot.width = game.width;
    shot.height = game.height;
}

void ExpectInside(const Spread& spread, const Shot& shot, const char* what)
{
    EXPECT_GT(spread.left, 2) << what;
    EXPECT_LT(spread.right, shot.width - 3) << what;
    EXPECT_GT(spread.top, 2) << what;
    EXPECT_LT(spread.bottom, shot.height - 3) << what;
}

const struct
{
    unsigned width, height;
    const char* tag;
} Sizes[] = {{1280, 720, "16x9"}, {1024, 768, "4x3"}};

// The first logo, fully faded in, stands whole in the middle of the window at either aspect:
// its amber mark and white name lie inside the window, centred.
TEST(SceneScreenshot, TheSplashLogoFitsTheWindow)
{
    for (const auto& size : Sizes)
    {
        SCOPED_TRACE(size.tag);
        Shot shot;
        ASSERT_NO_FATAL_FAILURE(
            TakeShot(size.width, size.height, 80, false, std::string("splash_") + size.tag + ".png", shot));
        ASSERT_EQ(shot.width, static_cast<int>(size.width));
        ASSERT_EQ(shot.height, static_cast<int>(size.height));
        EXPECT_NE(shot.log.find("[level] entering SplashLevel"), std::string::npos) << shot.log;
        ASSERT_GT(shot.amber.count, 2000);
        ASSERT_GT(shot.bright.count, 2000);
        ExpectInside(shot.amber, shot, "the logo's mark");
        ExpectInside(shot.bright, shot, "the logo's name");
        EXPECT_NEAR((shot.amber.left + shot.amber.right) / 2.0, shot.width / 2.0, shot.width * 0.03);
    }
}

// Past the splash, the main menu over its scene: the title on the left, above the menu's
// column, inside the window at either aspect, and the scene lit behind it. The picture is
// taken once the first entry's pad achievement has popped up and gone (3.3 s), since its gold
// banner shares the title's colour.
TEST(SceneScreenshot, TheMainMenuShowsItsTitleInsideTheWindow)
{
    for (const auto& size : Sizes)
    {
        SCOPED_TRACE(size.tag);
        Shot shot;
        ASSERT_NO_FATAL_FAILURE(TakeShot(size.width, size.height, 640, true,
                                         std::string("main_menu_scene_") + size.tag + ".png", shot));
        ASSERT_NE(shot.log.find("[level] entering MainMenuLevel"), std::string::npos) << shot.log;
        ASSERT_GT(shot.amber.count, 3000);
        ExpectInside(shot.amber, shot, "the title");
        EXPECT_LT(shot.amber.right, shot.width / 2 + shot.width / 8) << "the title stands on the left";
        EXPECT_LT(shot.amber.bottom, shot.height / 2) << "the title stands in the upper half";
        EXPECT_GT(shot.bright.count, 500) << "the menu's texts";
    }
}

} // namespace
