#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// How many pixels of the kept picture are plainly red: the stunt car's paint under the yard's
// light.
int RedPixels(const std::string& picture)
{
    return KeptPicture::Count(picture, [](int, int, int, int, const unsigned char* p)
                              { return p[0] > 70 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; });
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
