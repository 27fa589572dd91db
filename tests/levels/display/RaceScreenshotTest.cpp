#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/display/GameShot.h"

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
    const std::string command = "HOME='" + tree.root.string() +
                                "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                tree.root.string() + "' --fixed-step --frames 200 --verbose --screenshot '" +
                                path + "' >'" + log + "' 2>&1";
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
    fs::copy_file(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml", tree.root / "LevelSets" / "campaign.xml");
    CountdownShot shot;
    ASSERT_NO_FATAL_FAILURE(TakeCountdownShot(tree, "campaign_1_countdown.png", shot));
    EXPECT_NE(shot.log.find("[level] CampaignLevel loads Levels/campaign_1.xml"), std::string::npos)
        << shot.log;
    EXPECT_GT(shot.carPixels, shot.width * shot.height / 50);
    EXPECT_GT(shot.numberPixels, 300);
}

} // namespace
