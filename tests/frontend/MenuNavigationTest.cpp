#include "tests/frontend/MenuWorld.h"

#include "hexmoor/input/InputKeyEnumeration.h"

#include <vector>

namespace
{

using MenuNavigation = MenuWorld;

// A second page of `count` buttons in a column (closed into a ring when asked), each with the
// action; the column's first item.
Hx::GameObject* PushColumn(MenuManager_& menus, int count, int action, bool ring)
{
    MenuPage& page = menus.PushPage();
    page.alpha = 1.0f;
    page.kind = 3;
    Hx::GameObject* first =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.03f), Hx::Vec2(0.0f, 0.2f), "0", action, 0, 0);
    Hx::GameObject* last = first;
    for (int i = 1; i < count; ++i)
        last = menus.AddBelow(last, std::to_string(i), "menu_button", action, 0.007f);
    if (ring)
        MenuManager_::LinkVertical(last, first);
    menus.GetTopPage()->focus = first->GetHandle();
    return first;
}

// Holding Down moves the focus at the press, again once the hold passes 0.3 s, then each
// time 0.05 s more have gone by; at 0.04 s a frame that is the 10th frame, then every second
// one, round a ring of seven. Pressing again restarts the delay.
TEST_F(MenuNavigation, HoldingAnArrowRepeatsAfterTheDelayAndWrapsAround)
{
    PushColumn(menus, 7, 0, true);
    ASSERT_EQ(Top().items.size(), 7u);
    ASSERT_EQ(FocusIndex(), 0);
    Replay("1 key_DOWN\n30\n31 key_DOWN\n");
    std::vector<int> seen;
    for (int frame = 1; frame <= 30; ++frame)
    {
        Frame();
        seen.push_back(FocusIndex());
    }
    const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4,
                                       5, 5, 6, 6, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    EXPECT_EQ(seen, expected);

    Frame();
    EXPECT_EQ(FocusIndex(), 5) << "a new press moves at once";
    for (int frame = 32; frame <= 39; ++frame)
        Frame();
    EXPECT_EQ(FocusIndex(), 5) << "and waits the whole delay again";
    Frame();
    EXPECT_EQ(FocusIndex(), 6);
}

// The first pad's D-pad and left stick move the focus as the arrows do; a column has no
// sideways links, so left and right leave it where it is.
TEST_F(MenuNavigation, PadDpadAndStickMoveTheFocus)
{
    PushColumn(menus, 7, 0, true);
    Replay(
        "1 xpad1_DPAD_D\n2 xpad1_CONNECTED\n3 xpad1_LY=-1\n4 xpad1_CONNECTED\n5 xpad1_DPAD_U\n"
        "6 xpad1_CONNECTED\n7 xpad1_LY=1\n8 xpad1_CONNECTED\n9 xpad1_DPAD_L\n10 xpad1_LX=1\n11 key_RIGHT\n");
    std::vector<int> seen;
    for (int frame = 1; frame <= 11; ++frame)
    {
        Frame();
        seen.push_back(FocusIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 1, 1, 0, 0, 0, 0, 0}));
}

// A column not closed into a ring stops at both ends.
TEST_F(MenuNavigation, AColumnWithoutARingStopsAtItsEnds)
{
    menus.CreateMainMenu();
    PushColumn(menus, 3, 0, false);
    Replay("1 key_UP\n2\n3 key_DOWN\n4\n5 key_DOWN\n6\n7 key_DOWN\n8\n");
    std::vector<int> seen;
    for (int frame = 1; frame <= 8; ++frame)
    {
        Frame();
        seen.push_back(FocusIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 2}));
}

// On the main menu "Credits", whose level is not registered here, is greyed and passed over:
// Down from "Options" lands on "Quit Game" and Up comes back; a ring of disabled items keeps
// the focus, and a disabled item that holds the focus all the same does nothing when activated.
TEST_F(MenuNavigation, DisabledItemsAreGreyedPassedOverAndNeverAct)
{
    menus.CreateMainMenu();
    std::vector<bool> disabled;
    for (const Hx::GameObjectHandle& item : Top().items)
        disabled.push_back(Button(item.getNonConst())->disabled);
    EXPECT_EQ(disabled, (std::vector<bool>{false, false, false, false, false, true, false}));
    Replay("1 key_DOWN\n2\n3 key_DOWN\n4\n5 key_DOWN\n6\n7 key_DOWN\n8\n9 key_DOWN\n10\n11 key_UP\n12\n");
    std::vector<int> seen;
    for (int frame = 1; frame <= 12; ++frame)
    {
        Frame();
        seen.push_back(FocusIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 6, 6, 4, 4}));
    const Text* grey = static_cast<Text*>(Item(5)->GetComponent(Text::ComponentId));
    const Text* white = static_cast<Text*>(Item(1)->GetComponent(Text::ComponentId));
    EXPECT_LT(grey->color.x, 0.5f);
    EXPECT_EQ(white->color.x, 1.0f);
    EXPECT_LT(RenderMesh::UnpackColor(
                  static_cast<RenderMesh*>(Item(5)->GetComponent(RenderMesh::ComponentId))->color1)
                  .x,
              0.5f);

    Top().focus = Item(5)->GetHandle();
    Replay("1 key_RETURN\n3\n5 key_DOWN\n6\n");
    for (int frame = 1; frame <= 4; ++frame)
        Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u) << "the disabled item did nothing";
    EXPECT_EQ(FocusIndex(), 5);
    Frame();
    EXPECT_EQ(FocusIndex(), 6) << "from a disabled item the next enabled one takes the focus";

    // Every item below the first disabled: Down keeps the focus on the first.
    Hx::GameObject* first = PushColumn(menus, 3, 2, true);
    Button(first)->disabled = false;
    Replay("1 key_DOWN\n2\n");
    Frame();
    EXPECT_EQ(FocusIndex(), 0);
}

// Enter arms the page it is pressed on (once the page has stood a frame) and acts on release: a
// page opened while Enter is down does not see that press, so releasing it does not resume; a
// fresh press and release does.
TEST_F(MenuNavigation, APressOnOnePageNeverActivatesTheNextPagesItem)
{
    menus.CreateMainMenu();
    Replay("2 key_RETURN\n4\n6 key_RETURN\n7\n");
    Frame();
    Frame();
    ASSERT_TRUE(Top().clickArmed);
    menus.CreatePauseMenu();
    ASSERT_EQ(Top().kind, MenuManager_::PagePause);
    ASSERT_EQ(FocusIndex(), 1) << "Resume";
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 2u) << "the release of the old press did nothing";
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u) << "Resume closed the pause page";
    EXPECT_EQ(Top().kind, MenuManager_::PageMainMenu);
}

// Backspace (and the pad's B and Back) arm on press and close the page on release; the main
// menu is never closed by Back, also once it has faded back in whole (in 4 frames) and stood.
TEST_F(MenuNavigation, BackClosesEveryPageButTheMainMenu)
{
    menus.CreateMainMenu();
    menus.CreatePauseMenu();
    Replay("2 key_BACK\n3\n10 xpad1_B\n11 xpad1_CONNECTED\n");
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 2u);
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u);
    for (int frame = 4; frame <= 12; ++frame)
        Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u);
}

// A click that begins while the top page fades in does nothing, even let go once the page is
// whole: only one that begins after the page has stood whole for a frame acts. At 0.02 s a
// frame the page gains 0.16 a frame and is whole in the 7th.
TEST_F(MenuNavigation, AClickThatBeginsWhileThePageFadesInDoesNothing)
{
    menus.CreateMainMenu();
    PushColumn(menus, 2, 11, true);
    Top().alpha = 0.0f;
    Replay("1 key_RETURN\n2\n3 key_RETURN\n9\n12 key_RETURN\n13\n");
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_NEAR(Top().alpha, 0.32f, 1e-5f);
    EXPECT_EQ(menus.GetPages().size(), 2u);
    for (int frame = 3; frame <= 12; ++frame)
        Frame(0.02f);
    EXPECT_EQ(Top().alpha, 1.0f);
    EXPECT_EQ(menus.GetPages().size(), 2u) << "a press begun at 0.48 acts on nothing";
    Frame(0.02f);
    EXPECT_EQ(menus.GetPages().size(), 1u) << "a fresh press acts";
}

// The top page fades in by 8 a second, the pages below out by 5 a second, and the items'
// texts and plates follow; a page that is on top again fades back in.
TEST_F(MenuNavigation, PagesFadeInOnTopAndOutBelow)
{
    menus.CreatePauseMenu();
    Hx::GameObject* resume = Item(1);
    PushColumn(menus, 2, 0, true);
    Top().alpha = 0.0f;
    const std::vector<float> top = {0.32f, 0.64f, 0.96f, 1.0f, 1.0f};
    const std::vector<float> below = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    const MenuPage& pause = menus.GetPages()[0];
    for (size_t i = 0; i < top.size(); ++i)
    {
        Frame();
        EXPECT_NEAR(Top().alpha, top[i], 1e-5f) << i;
        EXPECT_NEAR(pause.alpha, below[i], 1e-5f) << i;
        Text* text = static_cast<Text*>(resume->GetComponent(Text::ComponentId));
        EXPECT_NEAR(text->color.w, below[i], 1e-5f) << i;
    }
    RenderMesh* plate = static_cast<RenderMesh*>(resume->GetComponent(RenderMesh::ComponentId));
    EXPECT_EQ(plate->color1 >> 24, 0u);

    Replay("1 key_BACK\n2\n");
    Frame();
    Frame();
    ASSERT_EQ(menus.GetPages().size(), 1u);
    Frame();
    EXPECT_NEAR(Top().alpha, 0.32f, 1e-5f) << "the pause page fades back in";
    EXPECT_EQ(plate->color1 >> 24, 3u) << "ten times 0.32, truncated";
}

// Pad Start activates the focused item only while the main menu is up.
TEST_F(MenuNavigation, PadStartActivatesOnlyInTheMainMenu)
{
    menus.CreateMainMenu();
    PushColumn(menus, 2, 11, true);
    menus.inMainMenu = false;
    Replay("1 xpad1_START\n2 xpad1_CONNECTED\n3 xpad1_START\n4 xpad1_CONNECTED\n");
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 2u);
    menus.inMainMenu = true;
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u);
}

// A toggle flips before its action runs, and the action sees the new state; a slider reached
// by the arrows moves by 0.05, clamped to 0..1, and its action runs at the end of the same frame.
TEST_F(MenuNavigation, TogglesFlipAndSlidersStepBeforeTheirActions)
{
    menus.CreateMainMenu();
    Hx::GameObject* toggle = PushColumn(menus, 1, 0, false);
    MenuManager_::MakeToggle(toggle, false);
    Replay("2 key_RETURN\n3\n4 key_RETURN\n5\n");
    testing::internal::CaptureStdout();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(Button(toggle)->value, 1.0f);
    EXPECT_TRUE(menus.lastToggleState);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "NO_ACTION!\n") << "the toggle's action ran";
    Frame();
    Frame();
    EXPECT_EQ(Button(toggle)->value, 0.0f);
    EXPECT_FALSE(menus.lastToggleState);
    menus.PopPage();

    Hx::GameObject* slider = PushColumn(menus, 1, 0, false);
    Button(slider)->MakeSlider(0.5f);
    Hx::GameObject* knob = Button(slider)->knob.getNonConst();
    ASSERT_NE(knob, nullptr);
    Replay("1 key_RIGHT\n2\n3 key_LEFT\n4\n");
    Frame();
    EXPECT_NEAR(Button(slider)->sliderValue, 0.55f, 1e-6f);
    EXPECT_NEAR(knob->GetTransform().GetLocalPos().x, 0.55f * 1.8f - 0.9f, 1e-6f);
    EXPECT_FALSE(menus.pendingFlag) << "the queued action ran in the same frame";
    Frame();
    Frame();
    EXPECT_NEAR(Button(slider)->sliderValue, 0.5f, 1e-6f);

    Button(slider)->SetSliderValue(1.0f);
    Replay("1 key_RIGHT\n2\n");
    Frame();
    EXPECT_EQ(Button(slider)->sliderValue, 1.0f);

    // The slider's queued action is its own: Back on this page closes it.
    Button(slider)->action = 11;
    Replay("1 key_LEFT\n2\n");
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u);
}

// A focus whose object is gone is never pressed or activated; the next direction gives the
// focus to the page's default item.
TEST_F(MenuNavigation, AFocusWhoseObjectIsGoneFallsBackToTheDefault)
{
    menus.CreateMainMenu();
    Hx::GameObject* first = PushColumn(menus, 3, 11, true);
    Top().focus = Item(2)->GetHandle();
    Replay("1 key_RETURN\n3\n5 key_DOWN\n");
    Frame();
    factory.DestroyGameObject(Item(2));
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 2u) << "nothing was activated";
    EXPECT_EQ(FocusIndex(), -1);
    Frame();
    EXPECT_EQ(Top().focus, first->GetHandle());
}

// A page torn down while its button is armed leaves nothing behind: the release acts on no
// object of it, and the manager's list of buttons holds only live ones.
TEST_F(MenuNavigation, APageTornDownWhileArmedLeavesNoFocusBehind)
{
    menus.CreateMainMenu();
    PushColumn(menus, 2, 11, true);
    Replay("1 key_RETURN\n3\n");
    Frame();
    menus.ClearAllMenus();
    factory.DestroyAllGameObjects();
    EXPECT_EQ(menus.activeButtons.Count(), 0);
    menus.CreatePauseMenu();
    Frame();
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u);
    EXPECT_EQ(FocusIndex(), 1);
}

// On the main menu 15 s without input open the controller picture, and releasing any key
// closes it again.
TEST_F(MenuNavigation, IdleMainMenuShowsTheControllerPictureUntilAKeyIsReleased)
{
    menus.CreateMainMenu();
    Replay("1\n17 key_A\n18\n");
    for (int frame = 1; frame <= 15; ++frame)
        Frame(1.0f);
    EXPECT_EQ(Top().kind, MenuManager_::PageMainMenu);
    Frame(1.0f);
    EXPECT_EQ(Top().kind, MenuManager_::PageControllerPicture);
    EXPECT_TRUE(menus.idlePictureShown);
    Frame(1.0f);
    EXPECT_EQ(Top().kind, MenuManager_::PageControllerPicture);
    Frame(1.0f);
    EXPECT_EQ(Top().kind, MenuManager_::PageMainMenu);
    EXPECT_FALSE(menus.idlePictureShown);
    EXPECT_EQ(menus.idleTime, 0.0f);
}

// Outside the main menu the idle rule does nothing.
TEST_F(MenuNavigation, TheIdleRuleWaitsForTheMainMenu)
{
    menus.CreatePauseMenu();
    for (int frame = 1; frame <= 20; ++frame)
        Frame(1.0f);
    EXPECT_EQ(Top().kind, MenuManager_::PagePause);
    EXPECT_EQ(menus.idleTime, 0.0f);
}

} // namespace
