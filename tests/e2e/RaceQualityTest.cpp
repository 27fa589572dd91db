#include "tests/e2e/DeveloperDrawings.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A picture kept by a run, as the mean brightness (0 to 255) of each block of a grid.
struct BlockPicture
{
    static constexpr int Blocks = 8;
    int width = 0;
    int height = 0;
    std::vector<double> blocks;

    explicit BlockPicture(const std::string& path)
    {
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels)
            return;
        blocks.assign(Blocks * Blocks, 0.0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 3;
                blocks[(y * Blocks / height) * Blocks + x * Blocks / width] += (p[0] + p[1] + p[2]) / 3.0;
            }
        stbi_image_free(pixels);
        for (double& block : blocks)
            block /= static_cast<double>(width / Blocks) * (height / Blocks);
    }
};

// The first campaign level started in its class and raced on a 640x360 screen by the start of
// its recorded drive (tests/data/e2e/campaign_1.txt) to frame 700, past the first bend, twice:
// on a first start, which on the software rasteriser draws at Low, and over a save that holds
// High. At Low the scene is drawn at 320x180 and stretched over the window by the final
// composite, without bloom or edge smoothing: the kept pictures
// (build/test-artifacts/race_quality_{low,high}.png) show the same frame, the car in view, and
// the Low one fills the whole window; the 8x8 blocks' mean brightness differs by less than 16
// of 255 on average (the bloom's glow round the lamps, which Low leaves out, is most of it).
TEST(RaceQuality, ALowQualityRaceShowsTheHighPictureStretched)
{
    const fs::path content = TARVIC_SOURCE_DIR "/content";
    const OneLevelTree tree(
        "race-quality", "CampaignLevel", "one",
        OneLevelTree::SetWithOnly(ReadFile(content / "LevelSets" / "campaign.xml"), "campaign_1"));
    const std::string drive = ReadFile(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt");
    ASSERT_NE(drive, "");

    const OneLevelTree::Output low = tree.Play({"low", drive, 700, 1000, "race_quality_low", "640x360"});
    EXPECT_NE(low.out.find("[graphics] quality Low on llvmpipe"), std::string::npos)
        << "the test expects the software rasteriser\n"
        << low.out.substr(0, 3000);
    EXPECT_NE(low.out.find("the scene drawn at 320x180 of 640x360"), std::string::npos);
    EXPECT_EQ(DeveloperDrawings::InPlay(low.out), "");

    const fs::path saves = tree.root / "high" / "home" / ".local/share/morwick/tarvic";
    fs::create_directories(saves);
    std::ofstream(saves / "userdata.xml") << "<UserData version=\"4\"><Settings name=\"Settings\">"
                                             "<Integer name=\"graphics_quality\" value=\"0\" />"
                                             "</Settings></UserData>\n";
    const OneLevelTree::Output high = tree.Play({"high", drive, 700, 1000, "race_quality_high", "640x360"});
    EXPECT_NE(high.out.find("[graphics] quality High on llvmpipe"), std::string::npos)
        << high.out.substr(0, 3000);
    EXPECT_NE(high.out.find("the scene drawn at 640x360 of 640x360"), std::string::npos);
    EXPECT_EQ(DeveloperDrawings::InPlay(high.out), "");

    const BlockPicture lowPicture(TARVIC_ARTIFACT_DIR "/race_quality_low.png");
    const BlockPicture highPicture(TARVIC_ARTIFACT_DIR "/race_quality_high.png");
    ASSERT_EQ(lowPicture.width, 640);
    ASSERT_EQ(lowPicture.height, 360);
    ASSERT_EQ(highPicture.blocks.size(), lowPicture.blocks.size());
    double difference = 0.0;
    for (size_t i = 0; i < lowPicture.blocks.size(); ++i)
        difference += std::fabs(lowPicture.blocks[i] - highPicture.blocks[i]);
    EXPECT_LT(difference / lowPicture.blocks.size(), 16.0);
    // Every quarter of the window holds the scene: none is left black.
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        double sum = 0.0;
        const int half = BlockPicture::Blocks / 2;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x)
                sum += lowPicture
                           .blocks[(y + quarter / 2 * half) * BlockPicture::Blocks + x + quarter % 2 * half];
        EXPECT_GT(sum / (half * half), 10.0) << "quarter " << quarter;
    }
}

} // namespace
