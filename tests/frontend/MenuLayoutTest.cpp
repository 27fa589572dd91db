#include "tests/frontend/MenuWorld.h"

#include <cmath>
#include <vector>

namespace
{

using MenuLayout = MenuWorld;

struct Place
{
    float x;
    float y;
};

// Lays the top page out once and reads back where each item stands, in pixels with y up.
std::vector<Place> LaidOut(MenuManager_& menus, float dt = 0.0f)
{
    menus.VUpdate(dt);
    std::vector<Place> places;
    for (const Hx::GameObjectHandle& item : menus.GetTopPage()->items)
    {
        const Hx::Vec3 at = item.getNonConst()->GetTransform().GetLocalPos();
        places.push_back({at.x, at.y});
    }
    return places;
}

void ExpectPlaces(const std::vector<Place>& seen, const std::vector<Place>& expected)
{
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_NEAR(seen[i].x, expected[i].x, 0.01f) << "item " << i;
        EXPECT_NEAR(seen[i].y, expected[i].y, 0.01f) << "item " << i;
    }
}

// The main menu's column and the pause page at 16:9 and 4:3, from the sizes and offsets of
// their builders. Main menu: "Story" at x = (0.3055 + 0.1625) H from the left, y = H / 2 +
// 0.0845 H, each next button (0.0325 + 0.007 + 0.0325) H lower. Pause: "Paused" centred,
// (0.12 + 0.05) H below the top; "Resume" at H / 2 + 0.25 H, each next (0.0375 + 0.007 +
// 0.0375) H lower.
TEST_F(MenuLayout, MainAndPausePagesAtSixteenByNineAndFourByThree)
{
    struct Case
    {
        float width, height;
        std::vector<Place> main;
        std::vector<Place> pause;
    };
    const Case cases[] = {
        {1280,
         720,
         {{336.96f, 420.84f},
          {336.96f, 369.0f},
          {336.96f, 317.16f},
          {336.96f, 265.32f},
          {336.96f, 213.48f},
          {336.96f, 161.64f},
          {336.96f, 109.8f}},
         {{640, 597.6f},
          {640, 540},
          {640, 480.96f},
          {640, 421.92f},
          {640, 362.88f},
          {640, 303.84f},
          {640, 244.8f},
          {640, 185.76f}}},
        {1024,
         768,
         {{359.424f, 448.896f},
          {359.424f, 393.6f},
          {359.424f, 338.304f},
          {359.424f, 283.008f},
          {359.424f, 227.712f},
          {359.424f, 172.416f},
          {359.424f, 117.12f}},
         {{512, 637.44f},
          {512, 576},
          {512, 513.024f},
          {512, 450.048f},
          {512, 387.072f},
          {512, 324.096f},
          {512, 261.12f},
          {512, 198.144f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetWindow(c.width, c.height);
        menus.CreateMainMenu();
        ExpectPlaces(LaidOut(menus), c.main);
        menus.CreatePauseMenu();
        ExpectPlaces(LaidOut(menus), c.pause);
        menus.ClearAllMenus();

        // Every item lies inside the window with its whole plate.
        menus.CreatePauseMenu();
        LaidOut(menus);
        for (const Hx::GameObjectHandle& item : Top().items)
        {
            const Hx::Transform& transform = item.getNonConst()->GetTransform();
            const Hx::Vec3 at = transform.GetLocalPos();
            EXPECT_GE(at.x - transform.GetScaleX(), 0.0f);
            EXPECT_LE(at.x + transform.GetScaleX(), c.width);
            EXPECT_GE(at.y - transform.GetScaleY(), 0.0f);
            EXPECT_LE(at.y + transform.GetScaleY(), c.height);
        }
        menus.ClearAllMenus();
    }
}

// Each snap mode and the neighbour operations at 1280x720, from a reference button of scale
// (0.1, 0.05) in the middle of the window (640, 360): right of it at gap 0.02 is 640 +
// (0.1 + 0.02 + 0.1) 720, left of it the same to the left, above it 360 + (0.05 + 0.007 +
// 0.05) 720; the bottom-right corner at offset (0.01, 0.01) with scale (0.1, 0.03) is
// 1280 - 0.11 * 720 across and 0.04 * 720 up.
TEST_F(MenuLayout, SnapModesAndNeighbourPlacement)
{
    menus.CreateMainMenu();
    menus.PushPage().alpha = 1.0f;
    Hx::GameObject* middle =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.05f), Hx::Vec2(0, 0), "Middle", 0, 0, 0);
    ASSERT_NE(middle, nullptr);
    Hx::GameObject* right = menus.AddRightOf(middle, "Right", "menu_button", 0, 0.02f);
    Hx::GameObject* left = menus.AddLeftOf(middle, "Left", 0, 0.02f);
    Hx::GameObject* above = menus.AddAbove(middle, "Above", 0);
    menus.CreateMenuObject("menu_text", Hx::Vec2(0.1f, 0.03f), Hx::Vec2(0.01f, 0.01f), "Corner", 0, 2, 1);
    ExpectPlaces(LaidOut(menus),
                 {{640, 360}, {798.4f, 360}, {481.6f, 360}, {640, 437.04f}, {1200.8f, 28.8f}});

    EXPECT_EQ(Button(middle)->neighbours[MenuButton::Right], right->GetHandle());
    EXPECT_EQ(Button(right)->neighbours[MenuButton::Left], middle->GetHandle());
    EXPECT_EQ(Button(middle)->neighbours[MenuButton::Left], left->GetHandle());
    EXPECT_EQ(Button(left)->neighbours[MenuButton::Right], middle->GetHandle());
    EXPECT_EQ(Button(middle)->neighbours[MenuButton::Up], above->GetHandle());
    EXPECT_EQ(Button(above)->neighbours[MenuButton::Down], middle->GetHandle());

    // Scale in pixels, the text nine times the height and lifted by 0.642857 of it.
    const Hx::Transform& transform = middle->GetTransform();
    EXPECT_NEAR(transform.GetScaleX(), 72.0f, 1e-3f);
    EXPECT_NEAR(transform.GetScaleY(), 36.0f, 1e-3f);
    const Text* text = static_cast<Text*>(middle->GetComponent(Text::ComponentId));
    EXPECT_NEAR(text->scale.y, 324.0f, 1e-3f);
    EXPECT_NEAR(text->offset.y, 36.0f * 0.642857f, 1e-3f);
    EXPECT_TRUE(text->centred);
}

// An item anchored to one made after it (later in the manager's list) is still placed from
// where its anchor stands in the same frame; an anchor that is gone leaves the axis alone.
TEST_F(MenuLayout, AnAnchorLaterInTheListIsLaidOutFirst)
{
    menus.PushPage().alpha = 1.0f;
    Hx::GameObject* follower =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.05f), Hx::Vec2(0, 0.007f), "Below", 0, 3, 4);
    Hx::GameObject* anchor =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.05f), Hx::Vec2(0, 0), "Anchor", 0, 0, 0);
    Button(follower)->anchorX = Button(follower)->anchorY = anchor->GetHandle();
    ExpectPlaces(LaidOut(menus), {{640, 360 - 0.107f * 720}, {640, 360}});

    factory.DestroyGameObject(anchor);
    factory.VUpdate(0.0f);
    core->Update();
    SetWindow(1024, 768);
    menus.VUpdate(0.0f);
    EXPECT_NEAR(follower->GetTransform().GetLocalPos().y, 360 - 0.107f * 720, 0.01f);
}

// The page title's x offset follows the window's shape: the four known shapes from their
// table, any other from r - 1.1875; it sits 0.43 H above the middle.
TEST_F(MenuLayout, PageTitleByWindowShape)
{
    struct Case
    {
        float width, height, offsetX;
    };
    const Case cases[] = {{1920, 1080, -0.625f},
                          {1280, 800, -0.535f},
                          {1024, 768, -0.4f},
                          {1280, 1024, -0.36f},
                          {1000, 700, 0.7f - 1.1875f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetWindow(c.width, c.height);
        menus.PushPage().alpha = 1.0f;
        Hx::GameObject* title = menus.AddPageTitle("Options");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(Button(title)->kind, MenuButton::KindLabel);
        EXPECT_NEAR(Button(title)->offset.x, c.offsetX, 1e-5f);
        const std::vector<Place> places = LaidOut(menus);
        EXPECT_NEAR(places[0].x, c.width * 0.5f + c.offsetX * c.height, 0.01f);
        EXPECT_NEAR(places[0].y, c.height * 0.5f + 0.43f * c.height, 0.01f);
        menus.ClearAllMenus();
    }
}

// A blueprint that cannot be made, or has no MenuButton, adds nothing; the neighbour
// operations then link nothing.
TEST_F(MenuLayout, ObjectsThatCannotBeMenuItemsAreRefused)
{
    menus.PushPage().alpha = 1.0f;
    EXPECT_EQ(menus.CreateMenuObject("no_such_blueprint", Hx::Vec2(0.1f, 0.1f), Hx::Vec2(), "", 0, 0, 0),
              nullptr);
    EXPECT_EQ(menus.CreateMenuObject("menu_slider", Hx::Vec2(0.1f, 0.1f), Hx::Vec2(), "", 0, 0, 0), nullptr);
    EXPECT_TRUE(Top().items.empty());
    Hx::GameObject* first =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.1f), Hx::Vec2(), "", 0, 0, 0);
    EXPECT_EQ(menus.AddBelow(first, "x", "no_such_blueprint", 0, 0.007f), nullptr);
    EXPECT_EQ(Button(first)->neighbours[MenuButton::Down].get(), nullptr);
    EXPECT_EQ(Top().items.size(), 1u);
}

// The look: a 400 by 100 pixel plate has aspect 4, so its caps take half of it (red 0.5,
// green 0.5); a square one is all caps (red 0, green 1). A push button's flash falls from 1
// to 0 in 0.2 s, a toggle keeps its value.
TEST_F(MenuLayout, PlateStretchAndFlash)
{
    SetWindow(1000, 1000);
    menus.PushPage().alpha = 1.0f;
    Hx::GameObject* wide =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(), "", 0, 0, 0);
    Hx::GameObject* square =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.05f, 0.05f), Hx::Vec2(), "", 0, 0, 0);
    Hx::GameObject* toggle =
        menus.CreateMenuObject("menu_toggle", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(), "", 0, 0, 0);
    MenuManager_::MakeToggle(toggle, true);
    Button(wide)->Press();
    menus.VUpdate(0.0f);
    const auto look = [](Hx::GameObject* object)
    {
        return RenderMesh::UnpackColor(
            static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId))->color2);
    };
    EXPECT_NEAR(look(wide).x, 0.5f, 0.005f);
    EXPECT_NEAR(look(wide).y, 0.5f, 0.005f);
    EXPECT_NEAR(look(wide).w, 1.0f, 1e-5f);
    EXPECT_NEAR(look(square).x, 0.0f, 1e-5f);
    EXPECT_NEAR(look(square).y, 1.0f, 1e-5f);
    for (int frame = 0; frame < 5; ++frame)
        menus.VUpdate(0.04f);
    EXPECT_NEAR(Button(wide)->value, 0.0f, 1e-5f);
    EXPECT_EQ(Button(toggle)->value, 1.0f);
    const Text* label = static_cast<Text*>(toggle->GetComponent(Text::ComponentId));
    EXPECT_FALSE(label->centred);
    EXPECT_NEAR(label->offset.x, 50.0f - 200.0f, 1e-3f) << "the label starts right of the toggle's box";
}

// In mouse mode a slider follows the cursor: at the bar's left edge 0.5 - 0.55 gives -0.05,
// held at 0; at the right edge 1.05, held at 1; in the middle 0.5.
TEST_F(MenuLayout, SliderFollowsTheMouseWithinItsEnds)
{
    menus.PushPage().alpha = 1.0f;
    Hx::GameObject* bar =
        menus.CreateMenuObject("menu_sliderbar", Hx::Vec2(0.2f, 0.03f), Hx::Vec2(), "", 0, 0, 0);
    Button(bar)->MakeSlider(0.3f);
    menus.VUpdate(0.0f);
    const float halfWidth = 0.2f * 720.0f;
    Button(bar)->FollowMouse(Hx::Vec2(640 - halfWidth, 100));
    EXPECT_EQ(Button(bar)->sliderValue, 0.0f);
    Button(bar)->FollowMouse(Hx::Vec2(640 + halfWidth, 100));
    EXPECT_EQ(Button(bar)->sliderValue, 1.0f);
    Button(bar)->FollowMouse(Hx::Vec2(640, 100));
    EXPECT_NEAR(Button(bar)->sliderValue, 0.5f, 1e-6f);
    EXPECT_TRUE(menus.pendingFlag);
}

} // namespace
