#include "tests/frontend/MenuWorld.h"

#include <vector>

namespace
{

// The menus as systems of the main loop, run at a fixed 25 frames a second (0.04 s) with the
// game paused: every system is passed a step of 0, as behind the pause page.
class PausedMenus : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        core->UseFixedStep(25);
        core->AddSystem(&input, false);
        core->AddSystem(&menus, false);
        core->AddSystem(&factory, false);
        core->SetPauseRequested(true);
    }

    void PausedFrame()
    {
        core->Update();
        ASSERT_TRUE(core->IsPaused());
    }

    float Highlight(int item) { return Button(Item(item))->highlight; }
};

// On the pause page, Down twice moves the focus from "Resume" over "Restart" to "Achievements".
// A highlight falls by 5 a second once its item has lost the focus: 0.2 s, five frames, after
// the second step "Resume" and "Restart" are dark and only "Achievements" is lit.
TEST_F(PausedMenus, OnlyTheFocusedButtonStaysLitWhileTheGameIsPaused)
{
    menus.CreatePauseMenu();
    ASSERT_EQ(FocusIndex(), 1);
    Replay("1 key_DOWN\n2\n3 key_DOWN\n4\n");
    for (int frame = 1; frame <= 8; ++frame)
        PausedFrame();
    ASSERT_EQ(FocusIndex(), 3);
    EXPECT_EQ(Highlight(1), 0.0f) << "Resume";
    EXPECT_EQ(Highlight(2), 0.0f) << "Restart";
    EXPECT_EQ(Highlight(3), 1.0f) << "Achievements";
    EXPECT_TRUE(core->IsPaused());
}

// A held arrow repeats over a paused game as over a running one: once at the press, again at
// the 10th frame (the hold passes 0.3 s), then every second frame (0.08 s > 0.05 s) down the
// pause page's column, until the arrow is let go on the 16th.
TEST_F(PausedMenus, AHeldArrowRepeatsWhileTheGameIsPaused)
{
    menus.CreatePauseMenu();
    Replay("1 key_DOWN\n16\n");
    std::vector<int> seen;
    for (int frame = 1; frame <= 16; ++frame)
    {
        PausedFrame();
        seen.push_back(FocusIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5}));
}

// A page opened over the paused game fades in by 8 a second and the pause page under it out
// by 5 a second.
TEST_F(PausedMenus, PagesFadeWhileTheGameIsPaused)
{
    menus.CreatePauseMenu();
    MenuPage& over = menus.PushPage();
    over.alpha = 0.0f;
    const std::vector<float> top = {0.32f, 0.64f, 0.96f, 1.0f};
    const std::vector<float> below = {0.8f, 0.6f, 0.4f, 0.2f};
    for (size_t i = 0; i < top.size(); ++i)
    {
        PausedFrame();
        EXPECT_NEAR(Top().alpha, top[i], 1e-5f) << i;
        EXPECT_NEAR(menus.GetPages()[0].alpha, below[i], 1e-5f) << i;
    }
}

} // namespace
