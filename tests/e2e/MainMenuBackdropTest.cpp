#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A fresh start: the splash's logos skipped, the main menu comes in on frame 303.
constexpr int FreshMenu = 303;

// From the splash into the stunt park and round its drum (stunt_1_wall_ride.txt) to frame 900 of
// the level, the car inside the drum; Escape there pauses it, "Main Menu" on the pause page (Down
// six times) and "Yes" on its question leave it, and the main menu comes in on frame 1496 with
// the level select over it, as the stunt park was chosen there; Backspace closes that page.
constexpr int MenuAfterThePark = 1496;

std::string FromTheStuntPark()
{
    const int shift = StuntGo - 282;
    std::string drive = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_wall_ride.txt", shift);
    // The drive's last line, which ends its run, goes: the keys below take over.
    drive.erase(drive.rfind('\n', drive.size() - 2) + 1);
    std::string keys = ToTheStuntPark() + drive + MenuKeys::Press(shift + 900, "key_ESCAPE");
    const int asked = MenuKeys::PressAll(
        keys, shift + 920, 8,
        {"key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN", "key_RETURN"});
    return keys + MenuKeys::Press(asked + 12, "key_RETURN") +
           MenuKeys::Press(MenuAfterThePark + 104, "key_BACK");
}

// The main menu 397 frames (6.6 s) after it came in, the same moment of its camera's pan, on a
// fresh start and after the stunt park: kept as build/test-artifacts/main_menu_fresh_start.png
// and main_menu_after_the_stunt_park.png. Where the menu's scene draws nothing the fresh start
// shows black (every channel 10 or less): a good part of the picture (the night over the
// scene). After the park those same pixels are black too (every channel 24 or less, for the
// glow of the menu's lamps moving with the pan) but for 2 % of them: nothing of the park's sky,
// walls or drum shows through.
TEST(MainMenuBackdrop, TheMainMenuAfterTheStuntParkShowsNothingOfIt)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const int after = 397;
    auto fresh = std::async(std::launch::async,
                            [&tree, after]
                            {
                                return Play(HomeGame{.data = tree.root,
                                                     .home = tree.root / "fresh" / "home",
                                                     .keys = MenuKeys::Taps(5, 330),
                                                     .frames = FreshMenu + after,
                                                     .picture = "main_menu_fresh_start",
                                                     .screen = "640x360"});
                            });
    const GameRun park = Play(HomeGame{.data = tree.root,
                                       .home = tree.root / "park" / "home",
                                       .keys = FromTheStuntPark(),
                                       .frames = MenuAfterThePark + after,
                                       .picture = "main_menu_after_the_stunt_park",
                                       .screen = "640x360"});
    const GameRun first = fresh.get();
    EXPECT_NE(first.out.find("[level] entering MainMenuLevel"), std::string::npos);
    EXPECT_TRUE(GameRun::InOrder(park.out, {"[level] StuntLevel loads Levels/stunt_1.xml", "[level] paused",
                                            "[menu] action 80\n", "[menu] action 29\n",
                                            "[level] entering MainMenuLevel", "[menu] action 11\n"}));

    const KeptPicture::Pixels before = KeptPicture::Read("main_menu_fresh_start");
    const KeptPicture::Pixels menu = KeptPicture::Read("main_menu_after_the_stunt_park");
    ASSERT_EQ(before.width, 640);
    ASSERT_EQ(menu.width, before.width);
    ASSERT_EQ(menu.height, before.height);
    int black = 0;
    int shown = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
        {
            const unsigned char* p = before.At(x, y);
            if (std::max({p[0], p[1], p[2]}) > 10)
                continue;
            ++black;
            const unsigned char* q = menu.At(x, y);
            shown += std::max({q[0], q[1], q[2]}) > 24 ? 1 : 0;
        }
    EXPECT_GT(black, before.width * before.height / 10);
    EXPECT_LT(shown, black / 50) << "of " << black;
}

} // namespace
