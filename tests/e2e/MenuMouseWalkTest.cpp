#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"

#include <future>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Where the items stand on a 1280x720 window, in its pixels (y down): the items' centres, which
// the menus place with y up, turned over.
struct Point
{
    int x, y;
};
constexpr Point LogoClick{640, 360};
constexpr Point Story{337, 298};
constexpr Point Arcade{337, 350};
constexpr Point Previous{604, 631};
constexpr Point Go{796, 631};
constexpr Point Next{988, 631};
constexpr Point Local{640, 334};
// Half the size of a main-menu button.
constexpr Point MainMenuButtonHalf{117, 23};

// The highlight's green-blue on a focused menu button, inside the button around `at`.
int Highlighted(const std::string& picture, Point at)
{
    return KeptPicture::Count(picture,
                              [&](int x, int y, int, int, const unsigned char* p)
                              {
                                  return std::abs(x - at.x) < MainMenuButtonHalf.x &&
                                         std::abs(y - at.y) < MainMenuButtonHalf.y && p[1] > p[0] + 40 &&
                                         p[1] > 120;
                              });
}

// The game from its splash with the campaign's set, worked by the mouse alone, as the recording
// places the pointer: clicks in the picture skip the four logos; on the main menu a small move
// wakes the mouse, which the menus put on the focused "Story", the pointer brought over "Arcade"
// takes the focus from it, and a click there opens the level select; there "Next >" and
// "< Previous" step to the set's second level and back, "Go" asks whose ghosts to race and
// "Local" starts the race. Kept as build/test-artifacts/menu_mouse_arcade_hovered.png (the main
// menu with "Arcade" lit under the pointer, "Story" not) and menu_mouse_race.png (the car at the
// start behind the shipped ghosts' tags, the race clock running).
TEST(MenuMouseWalk, TheMouseAloneLeadsFromTheSplashToARace)
{
    const OneLevelTree tree("menu-mouse", "SplashLevel", "campaign",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"));
    EditorRecording mouse(5, "1 mouse=" + std::to_string(LogoClick.x) + "," + std::to_string(LogoClick.y) +
                                 "\n");
    while (mouse.Frame() < 330)
        mouse.Click(LogoClick.x, LogoClick.y).Wait(4);
    mouse.Wait(400 - mouse.Frame()).Drag("", 4, 0, 2).Wait(10);
    const int hovered = mouse.Frame() + 1;
    mouse.Click(Arcade.x, Arcade.y).Wait(30);
    for (const Point& item : {Next, Previous, Go})
        mouse.Click(item.x, item.y).Wait(20);
    mouse.Wait(10).Click(Local.x, Local.y);
    // The level loads and counts down for about five seconds.
    const int frames = mouse.Frame() + 480;

    std::future<OneLevelTree::Output> hover = std::async(
        std::launch::async,
        [&] {
            return tree.Play({"hover", mouse.Lines(), hovered, 0, "menu_mouse_arcade_hovered", "1280x720"});
        });
    const OneLevelTree::Output walk =
        tree.Play({"walk", mouse.Lines(), frames, 0, "menu_mouse_race", "1280x720"});
    const OneLevelTree::Output shown = hover.get();

    EXPECT_TRUE(GameRun::InOrder(walk.out, {"[level] entering MainMenuLevel", "[menu] action 68\n",
                                            "[menu] action 73\n", "[menu] action 72\n", "[menu] action 74\n",
                                            "[menu] action 89\n", "[level] entering CampaignLevel",
                                            "[level] race start on frame"}));
    EXPECT_EQ(GameRun::Count(walk.out, "[menu] action"), 5) << "no other item was activated";
    EXPECT_EQ(GameRun::Count(shown.out, "[menu] action"), 0);
    EXPECT_GT(Highlighted("menu_mouse_arcade_hovered", Arcade), 2000);
    EXPECT_LT(Highlighted("menu_mouse_arcade_hovered", Story), 200);
}

} // namespace
