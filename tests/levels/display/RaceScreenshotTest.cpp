#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/display/GameShot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// What `./run.sh --fixed-step --frames 200` shows at its last frame on a data tree, the game
// set to start in the first level of its first set: 200 frames in, the countdown's clock is near
// -1.75 and its "2" stands in the middle.
struct CountdownShot
{
    std::string log;
    int width = 0;
    int height = 0;
    // The intro car's red, its lit and its shaded faces alike.
    int carPixels = 0;
    // The countdown number's orange, in the middle of the picture.
    int numberPixels = 0;
};

// The game's settings, but starting in the race rather than on the splash.
void StartInTheRace(const LinkedDataTree& tree)
{
    const fs::path content = TARVIC_SOURCE_DIR "/content/config";
    fs::copy_file(content / "core_config.ini", tree.root / "config" / "core_config.ini");
    std::ifstream in(content / "tarvic.ini");
    std::ofstream out(tree.root / "config" / "tarvic.ini");
    for (std::string line; std::getline(in, line);)
        out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=CampaignLevel" : line) << "\n";
}

void TakeCountdownShot(const LinkedDataTree& tree, const std::string& picture, CountdownShot& shot)
{
    StartInTheRace(tree);
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = TARVIC_ARTIFACT_DIR "/" + picture;
    const std::string log = (tree.root / "log.txt").string();
    fs::remove(path);
    const std::string command =
        "HOME='" + tree.root.string() + "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
        tree.root.string() + "' --fixed-step --draw-every 10 --frames 200 --verbose --screenshot '" + path +
        "' >'" + log + "' 2>&1";
    GameShot game;
    game.Take(command, log, path,
              [&shot, &game](int x, int y, const unsigned char* p)
              {
                  const bool middle = x > game.width / 3 && x < 2 * game.width / 3 && y > game.height / 4 &&
                                      y < 3 * game.height / 4;
                  if (p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2])
                      ++shot.carPixels;
                  if (middle && p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 140)
                      ++shot.numberPixels;
              });
    shot.log = game.log;
    shot.width = game.width;
    shot.height = game.height;
}

// `./run.sh` on a data tree whose only level set is the test straight's: the picture shows the
// intro car at the start tunnel and the countdown's "2" over it.
TEST(RaceScreenshot, TheCountdownShowsOverTheCarAtTheStartTunnel)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"LevelSets", "config"});
    std::ofstream(tree.root / "LevelSets" / "levelsets.manifest")
        << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"race\"\n";
    fs::copy_file(TARVIC_SOURCE_DIR "/tests/data/LevelSets/race_test.xml",
                  tree.root / "LevelSets" / "race.xml");
    CountdownShot shot;
    ASSERT_NO_FATAL_FAILURE(TakeCountdownShot(tree, "race_countdown.png", shot));
    EXPECT_NE(shot.log.find("[level] CampaignLevel loads Levels/../../tests/data/levels/race_straight.xml"),
              std::string::npos)
        << shot.log;
    EXPECT_GT(shot.carPixels, shot.width * shot.height / 50);
    EXPECT_GT(shot.numberPixels, 300);
}

// The game's own data tree, started in the first campaign level: the same picture there.
TEST(RaceScreenshot, TheFirstCampaignLevelsCountdownShowsOverTheCar)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"LevelSets", "config"});
    std::ofstream(tree.root / "LevelSets" / "levelsets.manifest")
        << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"campaign\"\n";
    fs::copy_file(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml",
                  tree.root / "LevelSets" / "campaign.xml");
    CountdownShot shot;
    ASSERT_NO_FATAL_FAILURE(TakeCountdownShot(tree, "campaign_1_countdown.png", shot));
    EXPECT_NE(shot.log.find("[level] CampaignLevel loads Levels/campaign_1.xml"), std::string::npos)
        << shot.log;
    EXPECT_GT(shot.carPixels, shot.width * shot.height / 50);
    EXPECT_GT(shot.numberPixels, 300);
}

// The world position of the first object of the dump with that name or blueprint, read from the
// last object tree the log holds; false when there is none.
bool DumpedPosition(const std::string& log, const std::string& key, float& x, float& y, float& z)
{
    const size_t tree = log.rfind("Object tree: ");
    if (tree == std::string::npos)
        return false;
    const size_t at = log.find(key, tree);
    const size_t open = at == std::string::npos ? at : log.find(" at (", at);
    return open != std::string::npos && std::sscanf(log.c_str() + open, " at (%f, %f, %f)", &x, &y, &z) == 3;
}

// The finish as a player meets it: the game started in the test straight's race (the game's own
// race start), gas held from the first frame, a second after the car crosses the end tunnel's
// level switch and before the name entry opens. The chase camera frames the finish car from where
// it was: the camera stands outside the car body (the body fits in a box 1.8 wide, 3.6 long and
// 0.95 high, inside a sphere of 2.13 about the car's origin), and the picture shows the whole car,
// clear of the picture's edges, without filling it.
TEST(RaceScreenshot, TheFinishFramesTheFinishCarFromOutside)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"LevelSets", "config"});
    std::ofstream(tree.root / "LevelSets" / "levelsets.manifest")
        << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"race\"\n";
    fs::copy_file(TARVIC_SOURCE_DIR "/tests/data/LevelSets/race_test.xml",
                  tree.root / "LevelSets" / "race.xml");
    StartInTheRace(tree);
    std::ofstream(tree.root / "keys.txt") << "1 key_W\n";
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string path = TARVIC_ARTIFACT_DIR "/race_finish.png";
    const std::string log = (tree.root / "log.txt").string();
    fs::remove(path);
    const std::string command = "cd '" + tree.root.string() + "' && HOME='" + tree.root.string() +
                                "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                tree.root.string() +
                                "' --fixed-step --draw-every 10 --input keys.txt --frames 660 --verbose "
                                "--dump-objects --screenshot '" +
                                path + "' >'" + log + "' 2>&1";
    GameShot game;
    int carPixels = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    game.Take(command, log, path,
              [&](int x, int y, const unsigned char* p)
              {
                  if (p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2])
                  {
                      ++carPixels;
                      left = std::min(left, x);
                      right = std::max(right, x);
                      top = std::min(top, y);
                      bottom = std::max(bottom, y);
                  }
              });
    ASSERT_NE(game.log.find("Finish!!"), std::string::npos) << game.log;

    float cx = 0.0f, cy = 0.0f, cz = 0.0f, fx = 0.0f, fy = 0.0f, fz = 0.0f;
    ASSERT_TRUE(DumpedPosition(game.log, "\"Car Camera\"", cx, cy, cz)) << game.log;
    ASSERT_TRUE(DumpedPosition(game.log, "blueprint \"FinishCar\"", fx, fy, fz)) << game.log;
    const float apart = std::sqrt((cx - fx) * (cx - fx) + (cy - fy) * (cy - fy) + (cz - fz) * (cz - fz));
    EXPECT_GT(apart, 2.13f) << "camera (" << cx << ", " << cy << ", " << cz << "), finish car (" << fx << ", "
                            << fy << ", " << fz << ")";

    EXPECT_GT(carPixels, game.width * game.height / 200) << "the finish car is in view";
    EXPECT_LT(carPixels, game.width * game.height / 3) << "the finish car does not fill the picture";
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, game.width - 1);
    EXPECT_LT(bottom, game.height - 1);
}

} // namespace
