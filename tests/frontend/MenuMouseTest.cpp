#include "tests/frontend/MenuWorld.h"

#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"

#include <SDL.h>

namespace
{

int restarts = 0;

void CountRestart(Hx::IMessage*)
{
    ++restarts;
}

// The mouse on the pause page, through the game's window on SDL's offscreen driver: the
// window's cursor in client pixels (y down) against the items' places (y up).
class MenuMouse : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        window = std::make_unique<Hx::Window_>("Tarvic");
        ASSERT_NE(window->GetNativeWindow().Handle(), nullptr) << SDL_GetError();
        window->SetClientSize(1280, 720);
        restarts = 0;
        Hx::Message_System::GetInstance()->AddCallback(&CountRestart, Vo::RestartHxLevelMessage::Id);
    }
    void TearDown() override
    {
        Hx::Message_System::GetInstance()->RemoveCallback(&CountRestart, Vo::RestartHxLevelMessage::Id);
        MenuWorld::TearDown();
        window.reset();
    }

    void MouseFrame(int dx, int dy)
    {
        Hx::Input_::HandleMouseMotion(dx, dy);
        Frame();
    }
    // Client pixels of a point given with y up.
    void PointAt(float x, float yUp) { window->SetCursorPosition(Hx::Vec2(x, 720.0f - yUp - 1.0f)); }

    std::unique_ptr<Hx::Window_> window;
};

// A movement of 2 units is not enough; 3 start mouse mode, show the cursor and put it on the
// focused "Resume". The item under the cursor then takes the focus unless it is disabled, a
// click on "Restart" asks "Restart Current Level?", and without a page mouse mode ends.
TEST_F(MenuMouse, TheCursorJumpsToTheFocusThenPicksTheItemUnderIt)
{
    menus.CreatePauseMenu();
    Frame();
    MouseFrame(2, -2);
    EXPECT_FALSE(menus.mouseMode);

    MouseFrame(3, 0);
    ASSERT_TRUE(menus.mouseMode);
    EXPECT_TRUE(window->IsCursorVisible());
    const Hx::Vec2 cursor = window->GetCursorPosition();
    EXPECT_EQ(cursor.x, 640.0f);
    EXPECT_EQ(cursor.y, 720.0f - 540.0f - 1.0f);
    Frame();
    EXPECT_EQ(FocusIndex(), 1) << "Resume lies under the cursor";

    PointAt(640, 421.92f + 20.0f);
    Frame();
    EXPECT_EQ(FocusIndex(), 3) << "Achievements";
    PointAt(640 + 140, 421.92f);
    Frame();
    EXPECT_EQ(FocusIndex(), -1) << "right of every plate";

    PointAt(520, 480.96f - 20.0f);
    Frame();
    ASSERT_EQ(FocusIndex(), 2) << "Restart";
    Hx::Input_::HandleMouseButton(Hx::mouse_BUTTON1, true);
    Frame();
    EXPECT_EQ(restarts, 0) << "a press only arms";
    Hx::Input_::HandleMouseButton(Hx::mouse_BUTTON1, false);
    Frame();
    EXPECT_EQ(restarts, 0);
    ASSERT_FALSE(menus.IsPageStackEmpty());
    EXPECT_EQ(menus.GetTopPage()->kind, MenuManager_::PageRestartConfirm)
        << "the click on Restart asks first";
    menus.ClearAllMenus();
    Frame();
    EXPECT_FALSE(menus.mouseMode) << "no page, no mouse mode";
}

TEST_F(MenuMouse, AnArrowKeyEndsMouseMode)
{
    menus.CreatePauseMenu();
    Frame();
    MouseFrame(0, 5);
    ASSERT_TRUE(menus.mouseMode);
    Hx::Input_::HandleKey(Hx::key_DOWN, true);
    Frame();
    EXPECT_FALSE(menus.mouseMode);
    EXPECT_FALSE(window->IsCursorVisible());
}

// A window shown larger than the picture (full screen on a larger desktop) stretches the page
// over itself: the waking mouse is put on the focused "Resume" in the picture's pixels, which the
// window shows half as far again from its corner, and the item under it keeps the focus.
TEST_F(MenuMouse, OnAStretchedWindowTheWakingCursorLandsOnTheFocusedItem)
{
    SDL_SetWindowSize(window->GetNativeWindow().Handle(), 1920, 1080);
    window->VUpdate(0.0f);
    ASSERT_EQ(window->GetClientHeight(), 1080);
    menus.CreatePauseMenu();
    Frame();
    MouseFrame(3, 0);
    ASSERT_TRUE(menus.mouseMode);
    EXPECT_EQ(window->GetCursorPosition().x, 640.0f);
    EXPECT_EQ(window->GetCursorPosition().y, 720.0f - 540.0f - 1.0f);
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(x, 960);
    EXPECT_EQ(y, 268) << "179 of 720 is 268.5 of 1080";
    Frame();
    EXPECT_EQ(FocusIndex(), 1) << "Resume lies under the cursor";
}

} // namespace
