#include "tests/levels/LinkedDataTree.h"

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

struct ImageFree
{
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

// `./run.sh` on a data tree whose only level set is the test straight's: the game starts in
// its first level, and 200 frames in (the countdown's clock near -1.75) the picture shows the
// intro car at the start tunnel, red, and the countdown's "2", orange, in the middle.
TEST(RaceScreenshot, TheCountdownShowsOverTheCarAtTheStartTunnel)
{
    LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {"LevelSets"});
    std::ofstream(tree.root / "LevelSets" / "levelsets.manifest") << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"race\"\n";
    fs::copy_file(TARVIC_SOURCE_DIR "/tests/data/LevelSets/race_test.xml", tree.root / "LevelSets" / "race.xml");
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    const std::string shot = TARVIC_ARTIFACT_DIR "/race_countdown.png";
    const std::string log = (tree.root / "log.txt").string();
    fs::remove(shot);
    const std::string command = "HOME='" + tree.root.string() + "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE
                                "' --data '" + tree.root.string() +
                                "' --fixed-step --frames 200 --verbose --screenshot '" + shot + "' >'" + log +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream out;
    out << std::ifstream(log).rdbuf();
    EXPECT_NE(out.str().find("[level] CampaignLevel loads Levels/../../tests/data/levels/race_straight.xml"),
              std::string::npos)
        << out.str();
    std::printf("picture: %s\n", shot.c_str());

    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<unsigned char, ImageFree> pixels(stbi_load(shot.c_str(), &width, &height, &channels, 4));
    ASSERT_NE(pixels, nullptr);
    int carPixels = 0;
    int numberPixels = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 4;
            const bool middle = x > width / 3 && x < 2 * width / 3 && y > height / 4 && y < 3 * height / 4;
            // Red, its lit and its shaded faces alike.
            if (p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2])
                ++carPixels;
            if (middle && p[0] > 200 && p[1] > 140 && p[1] < 230 && p[2] < 140)
                ++numberPixels;
        }
    EXPECT_GT(carPixels, width * height / 50);
    EXPECT_GT(numberPixels, 300);
}

} // namespace
