#include "levels/SceneLevel.h"
#include "frontend/MainMenuLevel.h"
#include "hexmoor/input/Input_.h"
#include "levels/HoldToSkip.h"
#include "levels/NarrativeLevel.h"
#include "levels/SplashLevel.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace
{

using Vo::SceneLevel;
using Rule = SceneLevel::MouseRule;

// The highest code held is judged alone; the cursor only matters for mouse buttons.
TEST(SceneLevel, AnyKeyTestPassesKeysAndButtonsButNotModifiersOrAxes)
{
    const struct
    {
        int code;
        Rule rule;
        float x, y;
        bool passes;
    } cases[] = {
        {0, Rule::Anywhere, 10, 10, false},         // nothing held
        {65, Rule::InsidePicture, 10, 10, true},    // A
        {32, Rule::InsidePicture, 10, 10, true},    // Space
        {16, Rule::Anywhere, 10, 10, false},        // Shift
        {19, Rule::Anywhere, 10, 10, false},        // Pause
        {20, Rule::Anywhere, 10, 10, true},         // Caps Lock is not excluded
        {45, Rule::Anywhere, 10, 10, false},        // Insert
        {161, Rule::Anywhere, 10, 10, false},       // right Shift
        {166, Rule::Anywhere, 10, 10, true},        // browser back, just past the range
        {175, Rule::Anywhere, 10, 10, false},       // volume up
        {263, Rule::Anywhere, 10, 10, false},       // wheel
        {275, Rule::Anywhere, 10, 10, true},        // pad 1 A
        {280, Rule::Anywhere, 10, 10, false},       // pad 1 stick
        {288, Rule::Anywhere, 10, 10, false},       // pad 1 right trigger
        {299, Rule::Anywhere, 10, 10, true},        // pad 2 A
        {312, Rule::Anywhere, 10, 10, false},       // pad 2 trigger
        {360, Rule::Anywhere, 10, 10, false},       // pad 4 trigger
        {385, Rule::Anywhere, 10, 10, false},       // 3D mouse axis
        {256, Rule::InsidePicture, 1, 1, true},     // left button, inside
        {256, Rule::InsidePicture, 639, 479, true}, // the last pixel inside
        {256, Rule::InsidePicture, 0, 240, false},  // on the left edge
        {257, Rule::InsidePicture, 640, 240, false}, {258, Rule::InsidePicture, 320, 0, false},
        {256, Rule::InsidePicture, 320, 480, false}, {256, Rule::InsidePicture, -5, 240, false},
        {256, Rule::Anywhere, 0, 240, true}, // the story pages take a click anywhere
        {256, Rule::Anywhere, -5, 900, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x << "," << c.y);
        EXPECT_EQ(SceneLevel::PassesAnyKeyTest(c.code, c.rule, c.x, c.y, 640.0f, 480.0f), c.passes);
    }
}

// Through the input system: a letter held with the right Shift does not pass, as the Shift's
// code is the higher one; the letter alone does, frame after frame while it is held.
TEST(SceneLevel, AnyKeyDownJudgesOnlyTheHighestCodeHeld)
{
    Hx::Input_ input;
    input.VInitialize();
    Hx::Input_::HandleKey(65, true);
    Hx::Input_::HandleKey(161, true);
    input.VUpdate(0.016f);
    EXPECT_FALSE(SceneLevel::AnyKeyDown(Rule::Anywhere));
    Hx::Input_::HandleKey(161, false);
    input.VUpdate(0.016f);
    EXPECT_TRUE(SceneLevel::AnyKeyDown(Rule::Anywhere));
    input.VUpdate(0.016f);
    EXPECT_TRUE(SceneLevel::AnyKeyDown(Rule::Anywhere));
    input.VShutdown();
}

// Space arms the skip; Y must then be held more than 1.5 s; Space alone resets the hold, and
// Y with Space keeps it growing.
TEST(HoldToSkip, FirstPressArmsThenHoldingYLongerThanTheHoldTimeSkips)
{
    Vo::HoldToSkip skip;
    skip.Reset();
    EXPECT_FALSE(skip.Update(0.1f, false, true)); // Space: armed only
    EXPECT_TRUE(skip.IsArmed());
    EXPECT_FALSE(skip.Update(0.1f, false, false));
    // Eighths of a second add up exactly: twelve of them are 1.5 s, which does not yet skip.
    for (int frame = 0; frame < 12; ++frame)
        EXPECT_FALSE(skip.Update(0.125f, true, false)) << frame;
    EXPECT_EQ(skip.GetHoldTime(), 1.5f);
    EXPECT_TRUE(skip.Update(0.125f, true, false));

    skip.Reset();
    EXPECT_FALSE(skip.Update(0.5f, true, true)); // the first press only arms, even Y
    EXPECT_EQ(skip.GetHoldTime(), 0.0f);
    EXPECT_FALSE(skip.Update(0.5f, true, true));
    EXPECT_FALSE(skip.Update(0.5f, true, true));
    EXPECT_FLOAT_EQ(skip.GetHoldTime(), 1.0f);
    EXPECT_FALSE(skip.Update(0.5f, false, true)); // Y let go, Space still down
    EXPECT_EQ(skip.GetHoldTime(), 0.0f);
    EXPECT_TRUE(skip.IsArmed());
}

// Y goes to "SkipIntro", the other bound keys to "ButtonPressed", an unbound key to neither;
// unbinding removes both actions.
TEST(HoldToSkip, BindsTheSkipAndButtonActions)
{
    Hx::Input_ input;
    input.VInitialize();
    Vo::HoldToSkip skip;
    skip.Bind();
    const struct
    {
        int code;
        bool skipDown, buttonDown;
    } cases[] = {
        {89, true, false}, {27, false, true}, {222, false, true}, {48, false, true}, {84, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        Hx::Input_::HandleKey(c.code, true);
        input.VUpdate(0.016f);
        EXPECT_EQ(Hx::Input_::GetDigital("SkipIntro"), c.skipDown);
        EXPECT_EQ(Hx::Input_::GetDigital("ButtonPressed"), c.buttonDown);
        Hx::Input_::HandleKey(c.code, false);
        input.VUpdate(0.016f);
    }
    Hx::Input_::HandleKey(89, true);
    skip.Unbind();
    input.VUpdate(0.016f);
    EXPECT_FALSE(Hx::Input_::GetDigital("SkipIntro"));
    input.VShutdown();
}

// Logos drawn for 1920 x 1200 fit the screen whole; story pages cover it, cut at the sides on
// narrow screens; the menu's title stands at a quarter of the width on wide screens and a
// third on narrower ones.
TEST(SceneLevel, PicturesAndTitleFollowTheWindowsAspect)
{
    const struct
    {
        float width, height;
        float logoScale;
        float pageX, pageY;
        float titleX;
    } cases[] = {
        {1024, 768, 1024.0f / 3840.0f, 0.8f * 768, 0.5f * 768, 0.33f * 1024},
        {1280, 720, 720 * 0.8f / 1920.0f, 640, 400, 0.25f * 1280},
        {1920, 1200, 0.5f, 960, 600, 0.275f * 1920},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_FLOAT_EQ(Vo::SplashLevel::LogoScale(c.width, c.height), c.logoScale);
        const Hx::Vec2 page = Vo::NarrativeLevel::PageScale(c.width, c.height);
        EXPECT_FLOAT_EQ(page.x, c.pageX);
        EXPECT_FLOAT_EQ(page.y, c.pageY);
        const Hx::Vec3 title = Vo::MainMenuLevel::TitlePosition(c.width, c.height);
        EXPECT_FLOAT_EQ(title.x, c.titleX);
        EXPECT_FLOAT_EQ(title.y, 0.76f * c.height);
        const Hx::Vec3 scale = Vo::MainMenuLevel::TitleScale(c.height);
        EXPECT_FLOAT_EQ(scale.x, 0.52f * c.height);
        EXPECT_FLOAT_EQ(scale.y, 0.26f * c.height);
    }
}

} // namespace
