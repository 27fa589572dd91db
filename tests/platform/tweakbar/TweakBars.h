#pragma once
#include "platform/tweakbar/TweakBarLibrary.h"

#include <gtest/gtest.h>

// The bar library started without a device: bars, entries and input work, nothing is drawn
// to a screen. Bars put at (0, 0) have their first entry's row centred 36 pixels down.
class TweakBars : public testing::Test
{
protected:
    static constexpr int FirstRowY = 36;

    void SetUp() override
    {
        ASSERT_EQ(TwInit(TW_DIRECT3D9, nullptr), 1) << TwGetLastError();
        TwWindowSize(800, 600);
    }
    void TearDown() override { TwTerminate(); }

    // A bar at the top left corner.
    static TwBar* CornerBar(const char* name)
    {
        TwBar* bar = TwNewBar(name);
        const std::string place = std::string("'") + name + "' position='0 0' size='225 300'";
        EXPECT_EQ(TwDefine(place.c_str()), 1) << TwGetLastError();
        return bar;
    }

    // A left click at (x, y) as the game delivers it: the pointer moves there, then the
    // button goes down and up on later frames.
    static void Click(int x, int y)
    {
        TwMouseMotion(x, y);
        TwDraw();
        TwMouseButton(TW_MOUSE_PRESSED, TW_MOUSE_LEFT);
        TwDraw();
        TwMouseButton(TW_MOUSE_RELEASED, TW_MOUSE_LEFT);
        TwDraw();
    }
};
