#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace
{

// With the gas held from "GO!" (frame 283), the car's view holds the whole start gantry.
constexpr int GantryFrame = 330;

// The first race as a player starts it: the campaign set with only "Dockside Sprint" left,
// started in the campaign's level class.
OneLevelTree DocksideTree(const std::string& name)
{
    return OneLevelTree(name, "CampaignLevel", "campaign",
                        OneLevelTree::SetWithOnly(
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
}

// The blueprints of the children of the last object of blueprint `parent` in the last object
// tree of the log that holds one, counted by name.
std::map<std::string, int> ChildrenOf(const std::string& log, const std::string& parent)
{
    const std::string marker = "blueprint \"" + parent + "\"";
    const size_t at = log.rfind(marker);
    std::map<std::string, int> children;
    if (at == std::string::npos)
        return children;
    const size_t lineStart = log.rfind('\n', at) + 1;
    const size_t indent = log.find("object #", lineStart) - lineStart;
    std::istringstream in(log.substr(log.find('\n', at) + 1));
    for (std::string line; std::getline(in, line);)
    {
        const size_t object = line.find("object #");
        const size_t component = line.find("component ");
        if (object == std::string::npos && component == std::string::npos)
            break;
        if (object == std::string::npos)
            continue;
        if (object <= indent)
            break;
        const size_t name = line.find("blueprint \"") + 11;
        children[line.substr(name, line.find('"', name) - name)] += object == indent + 2 ? 1 : 0;
    }
    return children;
}

// The frame of the last object tree printed before `text` in the log, -1 without it.
int FrameOf(const std::string& log, const std::string& text)
{
    const size_t at = log.find(text);
    if (at == std::string::npos)
        return -1;
    const size_t header = log.rfind("After frame ", at);
    return header == std::string::npos ? 0 : std::stoi(log.substr(header + 12));
}

// The countdown of the first race at 1280x720: the display car that comes out of the start
// tunnel is the player's car whole, its body on four wheels (a disc and a tyre each), and so is
// the one that drives into the end tunnel at the finish of the recorded drive. Kept as
// build/test-artifacts/tunnel_car_start.png and tunnel_car_finish.png.
TEST(RaceSights, TheTunnelCarsStandOnTheirWheels)
{
    const OneLevelTree tree = DocksideTree("tunnel-cars");
    const OneLevelTree::Output start =
        tree.Play({"tunnel_car_start", "", 150, 10, "tunnel_car_start", "1280x720"});
    const std::map<std::string, int> intro = ChildrenOf(start.out, "IntroCar");
    EXPECT_EQ(intro, (std::map<std::string, int>{{"CarDisc", 4}, {"CarTyre", 4}}))
        << start.out.substr(0, 3000);

    const OneLevelTree::Output probe =
        tree.Play({"probe", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), 3528, 10, ""});
    const int finish = FrameOf(probe.out, "[level] race time");
    ASSERT_GT(finish, 0) << probe.out.substr(0, 3000);
    const OneLevelTree::Output end =
        tree.Play({"tunnel_car_finish", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), finish + 40, 10,
                   "tunnel_car_finish", "1280x720"});
    const std::map<std::string, int> car = ChildrenOf(end.out, "FinishCar");
    EXPECT_EQ(car, (std::map<std::string, int>{{"CarDisc", 4}, {"CarTyre", 4}}));
}

// The start banner of the first race, seen from the car as it drives at it: a gantry of two
// poles and a bar over the road with the cloth hanging from it, printed with the game's name in
// white on red. Kept as build/test-artifacts/start_banner.png at 1280x720.
TEST(RaceSights, TheStartBannerHangsFromItsGantryWithItsPrint)
{
    const OneLevelTree tree = DocksideTree("start-banner");
    const OneLevelTree::Output run =
        tree.Play({"start_banner", "283 key_W\n", GantryFrame, 10, "start_banner", "1280x720"});
    const std::map<std::string, int> gantry = ChildrenOf(run.out, "ClothBanner");
    EXPECT_EQ(gantry, (std::map<std::string, int>{{"BannerPole", 3}})) << run.out.substr(0, 3000);
    EXPECT_EQ(run.err.find("banner_print"), std::string::npos) << run.err;
    // In the upper third: the cloth's red and, within the red's bounds, the print's white letters
    // (warm in the street lights: green and blue well above the cloth's).
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    const int red = KeptPicture::Count("start_banner",
                                       [&](int x, int y, int, int h, const unsigned char* p)
                                       {
                                           const bool cloth =
                                               y < h / 3 && p[0] > 120 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
                                           if (cloth)
                                               left = std::min(left, x), right = std::max(right, x),
                                               top = std::min(top, y), bottom = std::max(bottom, y);
                                           return cloth;
                                       });
    const int white = KeptPicture::Count(
        "start_banner", [&](int x, int y, int, int, const unsigned char* p)
        { return x > left && x < right && y > top && y < bottom && p[1] > 150 && p[2] > 100; });
    EXPECT_GT(red, 5000);
    EXPECT_GT(white, 500) << "no print on the cloth";
}

} // namespace
