#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A run of rows of the picture's upper left quarter-and-more (the left half, 10 % to 50 % of
// the height from the top) holding near-white pixels (every channel 200 and up), the white of
// the HUD's texts, with the columns they span; runs are parted by rows without any.
struct Band
{
    int top = 0;
    int bottom = 0;
    int left = 1 << 30;
    int right = -1;
};

std::vector<Band> WhiteBands(const KeptPicture::Pixels& picture)
{
    std::vector<Band> bands;
    bool open = false;
    for (int y = picture.height / 10; y < picture.height / 2; ++y)
    {
        Band row;
        row.top = row.bottom = y;
        for (int x = 0; x < picture.width / 2; ++x)
        {
            const unsigned char* p = picture.At(x, y);
            if (std::min({p[0], p[1], p[2]}) < 200)
                continue;
            row.left = std::min(row.left, x);
            row.right = std::max(row.right, x);
        }
        if (row.right < 0)
        {
            open = false;
            continue;
        }
        if (!open)
            bands.push_back(row);
        Band& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, row.left);
        band.right = std::max(band.right, row.right);
        open = true;
    }
    return bands;
}

// The stunt park entered from the splash with the drive round its drum (stunt_1_wall_ride.txt):
// on frame 740 of the level the car rides high on the drum's wall, a wall ride of one part
// running. The HUD shows the trick's score at (0.01 W, 0.84 H), 0.5 H high, and right under the
// score's line the trick's description, "Wall Ride (N ft)", at 0.3 H, from the same left edge.
// Played on two window shapes, 16:9 at Low (the software rasteriser's first choice) and 4:3 over
// a save that holds High; kept as build/test-artifacts/trick_line_16x9.png and
// trick_line_4x3_high.png. In each, the white of the HUD's texts in the upper left makes two
// lines: the score, its top at 0.16 H, and under it a wider, lower line from the same left edge,
// inside the window; the line is as wide for the window's height on both shapes.
TEST(TrickLine, TheDrumsWallRideShowsItsLineUnderTheScore)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const int shift = StuntGo - 282;
    const std::string keys =
        ToTheStuntPark() + ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_wall_ride.txt", shift);
    const struct
    {
        const char* picture;
        const char* screen;
        bool high;
    } shapes[] = {{"trick_line_16x9", "1280x720", false}, {"trick_line_4x3_high", "640x480", true}};
    std::vector<std::future<GameRun>> runs;
    for (const auto& shape : shapes)
    {
        const fs::path home = tree.root / shape.picture / "home";
        if (shape.high)
        {
            const fs::path saves = home / ".local/share/morwick/tarvic";
            fs::create_directories(saves);
            std::ofstream(saves / "userdata.xml") << "<UserData version=\"4\"><Settings name=\"Settings\">"
                                                     "<Integer name=\"graphics_quality\" value=\"0\" />"
                                                     "</Settings></UserData>\n";
        }
        runs.push_back(std::async(std::launch::async,
                                  [&tree, &keys, home, shape, shift]
                                  {
                                      return Play(HomeGame{.data = tree.root,
                                                           .home = home,
                                                           .keys = keys,
                                                           .frames = shift + 740,
                                                           .picture = shape.picture,
                                                           .screen = shape.screen});
                                  }));
    }
    std::vector<double> widthForHeight;
    for (size_t i = 0; i < runs.size(); ++i)
    {
        SCOPED_TRACE(shapes[i].picture);
        const GameRun run = runs[i].get();
        EXPECT_NE(run.out.find("[level] race start on frame " + std::to_string(StuntGo)), std::string::npos);
        EXPECT_NE(run.out.find(shapes[i].high ? "[graphics] quality High" : "[graphics] quality Low"),
                  std::string::npos);

        const KeptPicture::Pixels picture = KeptPicture::Read(shapes[i].picture);
        ASSERT_FALSE(picture.rgb.empty());
        const double w = picture.width;
        const double h = picture.height;
        const std::vector<Band> bands = WhiteBands(picture);
        ASSERT_GE(bands.size(), 2u);
        const Band& score = bands[0];
        const Band& line = bands[1];
        EXPECT_NEAR(score.top, 0.16 * h, 0.02 * h);
        EXPECT_LT(score.right, 0.1 * w) << "a score of two digits";
        // Right under the score's line, from the same left edge.
        EXPECT_GT(line.top, score.bottom);
        EXPECT_LT(line.top - score.bottom, 0.02 * h);
        EXPECT_NEAR(line.left, score.left, 0.01 * w);
        // Smaller letters and many more of them.
        EXPECT_LT(line.bottom - line.top, score.bottom - score.top);
        EXPECT_GT(line.right - line.left, 3 * (score.right - score.left));
        widthForHeight.push_back((line.right - line.left) / h);
    }
    ASSERT_EQ(widthForHeight.size(), 2u);
    EXPECT_NEAR(widthForHeight[0], widthForHeight[1], 0.02);
}

} // namespace
