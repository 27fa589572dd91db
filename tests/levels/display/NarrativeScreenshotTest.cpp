#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/display/GameShot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The game started in the story level, as InitialLevel=NarrativeLevel in config/tarvic.ini
// starts it, on a 640x400 display of its own; no key is touched, so the pages run by
// themselves. The last frame is kept as `picture`; the count of white pixels in the band of
// the screen where a page's words stand (its picture has none: dark towers, amber windows,
// the moon above the band) comes back with the log.
struct StoryShot
{
    int white = 0;
    int width = 0;
    int height = 0;
    std::string log;
};

void TakeStoryShot(int frames, const std::string& picture, StoryShot& shot)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"config"});
    const fs::path content = TARVIC_SOURCE_DIR "/content";
    fs::copy_file(content / "config" / "core_config.ini", tree.root / "config" / "core_config.ini");
    {
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(tree.root / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=NarrativeLevel" : line) << "\n";
    }
    fs::create_directories(tree.root / "home");
    std::ofstream(tree.root / "idle.txt") << "1\n";
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = TARVIC_ARTIFACT_DIR "/" + picture;
    fs::remove(path);
    const std::string root = tree.root.string();
    const std::string log = root + "/log.txt";
    const std::string run =
        "HOME='" + root +
        "/home' XDG_DATA_HOME= XDG_CONFIG_HOME= SDL_VIDEODRIVER=x11 '" TARVIC_EXECUTABLE "' --data '" + root +
        "' --fixed-step --draw-every 10 --verbose --frames " + std::to_string(frames) + " --input '" + root +
        "/idle.txt' --screenshot '" + path + "' >'" + log + "' 2>&1";
    const std::string command = "Xvfb -displayfd 3 -screen 0 640x400x24 -nolisten tcp 3>'" + root +
                                "/display' >/dev/null 2>&1 & server=$!; for i in $(seq 50); do [ -s '" +
                                root + "/display' ] && break; sleep 0.1; done; DISPLAY=:$(head -n1 '" + root +
                                "/display') " + run + "; status=$?; kill $server; exit $status";
    GameShot game;
    game.Take(command, log, path,
              [&shot, &game](int, int y, const unsigned char* p)
              {
                  if (y > game.height * 0.55 && y < game.height * 0.9 && p[0] > 220 && p[1] > 220 &&
                      p[2] > 220)
                      ++shot.white;
              });
    shot.log = game.log;
    shot.width = game.width;
    shot.height = game.height;
}

// Each of the three pages, held on screen, shows its words over its picture: at 60 frames a
// second a page fades in for 0.5 s, holds 3 s and fades out for 0.5 s, so frames 150, 390 and
// 630 fall in the holds of pages 1, 2 and 3.
TEST(NarrativeScreenshot, EveryPageShowsItsWords)
{
    const struct
    {
        int frames;
        const char* picture;
    } Pages[] = {{150, "narrative_page1.png"}, {390, "narrative_page2.png"}, {630, "narrative_page3.png"}};
    for (const auto& page : Pages)
    {
        SCOPED_TRACE(page.picture);
        StoryShot shot;
        ASSERT_NO_FATAL_FAILURE(TakeStoryShot(page.frames, page.picture, shot));
        EXPECT_NE(shot.log.find("[level] entering NarrativeLevel"), std::string::npos) << shot.log;
        EXPECT_EQ(shot.log.find("entering CampaignLevel"), std::string::npos) << "the story began too soon";
        // Three lines of words some 20 pixels high across half the screen's width; the
        // picture's edge smoothing greys the rims of their strokes.
        EXPECT_GT(shot.white, 1000);
    }
}

} // namespace
