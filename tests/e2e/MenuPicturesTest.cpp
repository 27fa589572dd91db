#include "tests/e2e/OneLevelTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stb_image.h>
#include <string>

namespace
{

namespace fs = std::filesystem;

// How many pixels of the kept picture are plainly red: the stunt car's paint under the yard's
// light.
int RedPixels(const std::string& picture)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int red = 0;
    for (int i = 0; i < width * height; ++i)
    {
        const int r = pixels[i * 3];
        const int g = pixels[i * 3 + 1];
        const int b = pixels[i * 3 + 2];
        red += r > 70 && r > 2 * g && r > 2 * b;
    }
    stbi_image_free(pixels);
    return red;
}

// The lines of the log that say a resource of the car models or of the smoothing pass did not
// load.
std::string CarResourceFaults(const std::string& log)
{
    std::istringstream in(log);
    std::string faults;
    for (std::string line; std::getline(in, line);)
        if (line.find("fail") != std::string::npos || line.find("damaged") != std::string::npos ||
            line.find("not a good mesh") != std::string::npos)
            for (const char* name : {"car_", "van_body", "shaded_car", "shaded_glow", "screenfxaa"})
                if (line.find(name) != std::string::npos)
                    faults += line + "\n";
    return faults;
}

// The main menu from the game's real start in the menu's level, as a player sees it open: the
// chosen stunt car on its turntable beside the menu column, its models, materials and textures
// loaded, its red paint plain in the picture. Two frames of the camera's pan are kept:
// build/test-artifacts/menu_main.png as the menu opens and menu_turntable.png 11 s on, the
// camera at the other side of the car.
TEST(MenuPictures, TheMenuShowsTheStuntCarOnItsTurntable)
{
    const OneLevelTree tree("menu-pictures", "MainMenuLevel", "menu",
                            OneLevelTree::RaceSet("Menu", "The menu's picture.", "campaign_1.xml", 0, false));
    const struct
    {
        const char* picture;
        int frames;
    } shots[] = {{"menu_main", 180}, {"menu_turntable", 660}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.picture);
        const OneLevelTree::Output output =
            tree.Play({shot.picture, "", shot.frames, shot.frames, shot.picture});
        EXPECT_EQ(CarResourceFaults(output.out), "");
        // The car's paint covers a fair share of the small screen's 76,800 pixels (about a
        // thousand of them in either picture).
        EXPECT_GT(RedPixels(shot.picture), 400);
    }
}

} // namespace
