#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "gamecore/AchievementTitles.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Window_.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"

#include <SDL.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The listed achievements in table order: those with a description.
const std::vector<std::string> Listed = {"Million Point Mark",
                                         "100 Grand",
                                         "Over 9000",
                                         "Self-Termination",
                                         "Wreckless",
                                         "Tarvic Hour",
                                         "Wings Deployed",
                                         "Wall Ride",
                                         "Gravity? No Care.",
                                         "First!",
                                         "Tricks Make You Cool",
                                         "Toasty",
                                         "Bleep Bloop",
                                         "Do A Barrel Roll!",
                                         "Hat Trick",
                                         "I Know Car Fu",
                                         "Still Alive",
                                         "Better Handling",
                                         "360 Gamepad, Please",
                                         "Made From Scratch",
                                         "Initiate",
                                         "Impermanence",
                                         "Wheelie of Fortune",
                                         "Top of the CORE",
                                         "Down, Not Out",
                                         "Rampage",
                                         "Smash TV",
                                         "Homage",
                                         "Great Scott!",
                                         "Outta Time",
                                         "LAN Party"};
const Hx::Vec4 Green(0.427f, 1.0f, 0.266f, 1.0f);
const Hx::Vec4 White(1.0f, 1.0f, 1.0f, 1.0f);

// The achievements page on the game's blueprints over a save of its own, on the game's window
// (SDL's offscreen driver) for the mouse.
class AchievementsPage : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        factory.AddBlueprint("Objects/race.xml");
        InitListedAchievements();
        window = std::make_unique<Hx::Window_>("Tarvic");
        ASSERT_NE(window->GetNativeWindow().Handle(), nullptr) << SDL_GetError();
        window->SetClientSize(1280, 720);
    }
    void TearDown() override
    {
        MenuWorld::TearDown();
        window.reset();
    }

    std::string TextOf(Hx::GameObject* object)
    {
        return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId))->text : "(none)";
    }
    std::string Named(const char* name) { return TextOf(factory.GetGameObject(name)); }
    Hx::Vec4 ColourOf(int item)
    {
        return static_cast<Text*>(Item(item)->GetComponent(Text::ComponentId))->color;
    }
    // The titles of the nine list buttons.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> titles;
        for (int item = 4; item <= 12; ++item)
            titles.push_back(TextOf(Item(item)));
        return titles;
    }
    static std::vector<std::string> ListFrom(size_t first)
    {
        return std::vector<std::string>(Listed.begin() + static_cast<long>(first),
                                        Listed.begin() + static_cast<long>(first) + 9);
    }
    // Presses the key on the next frame and lets it go on the one after.
    void Tap(int key)
    {
        Hx::Input_::HandleKey(key, true);
        Frame();
        Hx::Input_::HandleKey(key, false);
        Frame();
    }
    void PointAtItem(int item)
    {
        const Hx::Vec3 at = Item(item)->GetTransform().GetPos();
        window->SetCursorPosition(Hx::Vec2(at.x, 720.0f - at.y - 1.0f));
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Vo::PlayerData player;
    Vo::PlayerFeedbackTracking tracking;
    std::unique_ptr<Hx::Window_> window;
};

// The page as built: the first nine listed achievements under the label, earned ones green,
// the first one focused with its title, description and progress on the right; the buttons in
// their order and the heading placed by the window's shape.
TEST_F(AchievementsPage, TheFirstNineListedWithTheFocusedOnesDetails)
{
    player.MarkAchievement(0, true);
    player.MarkAchievement(2, true);
    menus.CreateAchievementsMenu();
    ASSERT_EQ(Top().kind, MenuManager_::PageAchievements);
    ASSERT_EQ(Top().items.size(), 14u);
    EXPECT_EQ(TextOf(Item(1)), "Reset Achievements");
    EXPECT_EQ(TextOf(Item(2)), "Back");
    EXPECT_EQ(TextOf(Item(3)), "Achievements");
    EXPECT_EQ(TextOf(Item(13)), "Achievements");
    EXPECT_EQ(Shown(), ListFrom(0));
    EXPECT_EQ(ColourOf(4), Green);
    EXPECT_EQ(ColourOf(5), White);
    EXPECT_EQ(ColourOf(6), Green);
    EXPECT_EQ(FocusIndex(), 4);
    EXPECT_EQ(Named("Selected Achievement Title"), "Million Point Mark");
    EXPECT_EQ(Named("Selected Achievement Description"),
              "Earn 1,000,000 lifetime points|(use any modes/levels).");
    EXPECT_EQ(Named("Selected Achievement Progress").rfind("Complete!|", 0), 0u)
        << Named("Selected Achievement Progress");
    EXPECT_FALSE(Button(Item(4))->neighbours[MenuButton::Up].get())
        << "the first list button leads nowhere up";
    EXPECT_EQ(Button(Item(12))->neighbours[MenuButton::Down], Top().items[2]) << "the last leads to Back";
    EXPECT_EQ(Button(Item(2))->neighbours[MenuButton::Right], Top().items[1]);
    menus.ClearAllMenus();

    const struct
    {
        float width, height, offset;
    } shapes[] = {{1920, 1080, -0.575f},
                  {1680, 1050, -0.485f},
                  {1024, 768, -0.35f},
                  {1280, 1024, -0.315f},
                  {1000, 700, 0.7f - 1.1375f}};
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.width);
        SetWindow(shape.width, shape.height);
        menus.CreateAchievementsMenu();
        EXPECT_NEAR(Button(Item(13))->offset.x, shape.offset, 1e-5f);
        menus.ClearAllMenus();
    }
}

// With keys the focus leaves the middle button only where the list cannot move: each step off
// it scrolls one place and brings the focus back. Up past the first entry does nothing; at the
// last the focus goes on down to "Back".
TEST_F(AchievementsPage, KeysScrollOnePlaceAndKeepTheFocusInTheMiddle)
{
    player.MarkAchievement(48, true);
    menus.CreateAchievementsMenu();
    Frame();
    for (int step = 1; step <= 4; ++step)
        Tap(Hx::key_DOWN);
    EXPECT_EQ(FocusIndex(), 8);
    EXPECT_EQ(Shown(), ListFrom(0));
    Tap(Hx::key_DOWN);
    EXPECT_EQ(FocusIndex(), 8);
    EXPECT_EQ(Shown(), ListFrom(1));
    EXPECT_EQ(Named("Selected Achievement Title"), "Tarvic Hour");

    Tap(Hx::key_UP);
    EXPECT_EQ(Shown(), ListFrom(0));
    EXPECT_EQ(FocusIndex(), 8);
    Tap(Hx::key_UP);
    EXPECT_EQ(Shown(), ListFrom(0)) << "nothing comes before the first";
    EXPECT_EQ(FocusIndex(), 7);

    // One step to the middle, 22 places to the end, four buttons down.
    for (int step = 0; step < 27; ++step)
        Tap(Hx::key_DOWN);
    EXPECT_EQ(Shown(), ListFrom(Listed.size() - 9));
    EXPECT_EQ(FocusIndex(), 12);
    EXPECT_EQ(TextOf(Item(12)), "LAN Party");
    Tap(Hx::key_DOWN);
    EXPECT_EQ(FocusIndex(), 2) << "Back";

    // LAN Party, earned, comes in green.
    for (int item = 4; item <= 12; ++item)
        EXPECT_EQ(ColourOf(item), item == 12 ? Green : White) << item;
}

// With the mouse the two outer buttons at either end scroll after a dwell: the frame time times
// (distance from the middle - 1) adds up to 0.2 s. The middle five never scroll.
TEST_F(AchievementsPage, TheMouseScrollsFromTheOuterButtonsAfterADwell)
{
    menus.CreateAchievementsMenu();
    for (int step = 0; step < 3; ++step)
        menus.ScrollAchievementList(1, GetAchievementIndex(TextOf(Item(4)).c_str()));
    ASSERT_EQ(Shown(), ListFrom(3));
    Hx::Input_::HandleMouseMotion(5, 0);
    Frame();
    ASSERT_TRUE(menus.mouseMode);

    // Frames of 0.03 s: 0.09 s a frame at the ends, 0.06 s on their neighbours.
    const struct
    {
        int item;
        int framesToScroll;
        size_t firstAfter;
    } dwells[] = {{4, 3, 2}, {5, 4, 1}, {12, 3, 2}, {11, 4, 3}};
    for (const auto& dwell : dwells)
    {
        SCOPED_TRACE(dwell.item);
        menus.achievementScrollTimer = 0.0f;
        const std::vector<std::string> before = Shown();
        PointAtItem(dwell.item);
        for (int frame = 1; frame < dwell.framesToScroll; ++frame)
        {
            Frame(0.03f);
            EXPECT_EQ(Shown(), before) << frame;
        }
        Frame(0.03f);
        EXPECT_EQ(Shown(), ListFrom(dwell.firstAfter));
    }
    for (int item = 6; item <= 10; ++item)
    {
        PointAtItem(item);
        for (int frame = 0; frame < 40; ++frame)
            Frame(0.03f);
        EXPECT_EQ(Shown(), ListFrom(3)) << item;
    }
}

// "Reset Achievements" asks first; "Yes" leaves only Impermanence earned, turns the list white
// and closes the question over the page, which stays. "No" only closes it.
TEST_F(AchievementsPage, ResetAllAsksThenLeavesOnlyImpermanence)
{
    for (int index : {0, 2, 8, 35})
        player.MarkAchievement(index, true);
    menus.CreateAchievementsMenu();
    menus.DoAction(76);
    ASSERT_EQ(Top().kind, MenuManager_::PageResetAchievements);
    ASSERT_EQ(Top().items.size(), 3u);
    EXPECT_EQ(TextOf(Item(0)), "Reset ALL Achievements?");
    EXPECT_EQ(FocusIndex(), 1);
    EXPECT_EQ(TextOf(Item(1)), "Yes");
    EXPECT_EQ(TextOf(Item(2)), "No");
    menus.DoAction(11);
    ASSERT_EQ(Top().kind, MenuManager_::PageAchievements);
    EXPECT_EQ(player.CountCompletedAchievements(), 4);

    menus.DoAction(76);
    menus.DoAction(77);
    ASSERT_EQ(menus.GetPages().size(), 1u);
    ASSERT_EQ(Top().kind, MenuManager_::PageAchievements);
    EXPECT_EQ(player.CountCompletedAchievements(), 1);
    EXPECT_TRUE(player.IsAchievementDone(35));
    for (int item = 4; item <= 12; ++item)
        EXPECT_EQ(ColourOf(item), White) << TextOf(Item(item));
}

} // namespace
