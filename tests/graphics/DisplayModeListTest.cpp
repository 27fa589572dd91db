/*
 * Exercises the grouping, selection and browsing of display modes on plain in-memory lists,
 * without a graphics device. Build takes the desktop mode and the offered modes and groups them by
 * size. SelectClosest then matches a requested mode, and the Next and Prev calls move a cursor
 * over sizes and rates. The cursor's choice becomes the applied mode when ApplyCursor runs, so the
 * tests read the two separately.
 */
#include "graphics/DisplayModeList.h"

#include <gtest/gtest.h>

namespace
{

// The format is the same for every mode, so the tests vary only size and refresh rate.
Gfx::DisplayMode Mode(unsigned width, unsigned height, unsigned refresh)
{
    Gfx::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = refresh;
    mode.format = Gfx::Format::X8R8G8B8;
    return mode;
}

TEST(DisplayModeList, GroupsBySizeInWidthThenHeightOrder)
{
    Vo::DisplayModeList list;
    // Five modes give four sizes because 1024x768 occurs twice.
    EXPECT_EQ(list.Build(Mode(1280, 720, 60), {Mode(1280, 720, 60), Mode(1024, 768, 75), Mode(800, 600, 60),
                                               Mode(1024, 768, 60), Mode(1280, 1024, 60)}),
              4);
    EXPECT_EQ(list.GetResolution(0)->name, "800x600");
    EXPECT_EQ(list.GetResolution(1)->name, "1024x768");
    // Sizes are sorted but rates are not: 75 stays ahead of 60, as in the input.
    EXPECT_EQ(list.GetResolution(1)->refreshRates, (std::vector<uint32_t>{75, 60}));
    EXPECT_EQ(list.GetResolution(2)->name, "1280x720");
    EXPECT_EQ(list.GetResolution(3)->name, "1280x1024");
    testing::internal::CaptureStdout();
    list.Print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "800x600 60\n1024x768 75 60\n1280x720 60\n1280x1024 60\n");
}

TEST(DisplayModeList, SelectsTheClosestModeAndReportsExactness)
{
    Vo::DisplayModeList list;
    list.Build(Mode(1280, 720, 60), {Mode(1024, 768, 60), Mode(1024, 768, 75), Mode(1280, 720, 60)});
    Gfx::DisplayMode requested = Mode(1024, 768, 70);
    // For 70 Hz the candidates are 10 away (60) and 5 away (75), so 75 wins. The result is false
    // because the match is inexact, and the request itself is rewritten to the chosen rate.
    EXPECT_FALSE(list.SelectClosest(requested));
    EXPECT_EQ(requested.refreshRate, 75u);
    EXPECT_EQ(list.GetAppliedMode().refreshRate, 75u);
    EXPECT_STREQ(list.GetRefreshRateName(), "75");

    requested = Mode(1280, 720, 60);
    EXPECT_TRUE(list.SelectClosest(requested));
    EXPECT_EQ(list.GetAppliedMode().width, 1280u);
}

TEST(DisplayModeList, AnUnofferedSizeFallsBackToTheDesktopMode)
{
    // What the device set-up does with a configured 1366x768 that the adapter lacks.
    Vo::DisplayModeList list;
    list.Build(Mode(1280, 720, 60), {Mode(1360, 768, 60), Mode(1280, 720, 60)});
    Gfx::DisplayMode requested = Mode(1366, 768, 0);
    EXPECT_FALSE(list.SelectClosest(requested));
    // A copy is needed because SelectClosest takes a mode it can modify.
    Gfx::DisplayMode desktop = list.GetDesktopMode();
    EXPECT_TRUE(list.SelectClosest(desktop));
    EXPECT_EQ(list.GetAppliedMode().width, 1280u);
    EXPECT_EQ(list.GetAppliedMode().height, 720u);
}

TEST(DisplayModeList, BrowsingWrapsAndApplyingReportsChanges)
{
    Vo::DisplayModeList list;
    list.Build(Mode(800, 600, 60), {Mode(800, 600, 60), Mode(1024, 768, 60), Mode(1024, 768, 75)});
    Gfx::DisplayMode requested = Mode(800, 600, 60);
    list.SelectClosest(requested);
    // The cursor still stands on the mode just selected, so applying it changes nothing.
    EXPECT_FALSE(list.ApplyCursor());

    // Stepping back from the first of two sizes wraps to the last.
    list.PrevResolution();
    EXPECT_STREQ(list.GetResolutionName(), "1024x768");
    list.NextRefreshRate();
    EXPECT_STREQ(list.GetRefreshRateName(), "75");
    // With the rates 60 and 75, a step past 75 wraps to 60, and the step back below wraps to 75
    // again.
    list.NextRefreshRate();
    EXPECT_STREQ(list.GetRefreshRateName(), "60");
    list.PrevRefreshRate();
    EXPECT_STREQ(list.GetRefreshRateName(), "75");
    // 800x600 has one rate: the refresh cursor falls back to it.
    list.NextResolution();
    EXPECT_STREQ(list.GetResolutionName(), "800x600");
    EXPECT_STREQ(list.GetRefreshRateName(), "60");
    list.NextResolution();
    // Browsing alone left 800x600 applied, so this first call reports a change and the repeat does
    // not.
    EXPECT_TRUE(list.ApplyCursor());
    EXPECT_EQ(list.GetAppliedMode().width, 1024u);
    EXPECT_FALSE(list.ApplyCursor());
}

// A display that reports no rate (an X server without one) offers its mode at its own default
// rate: the options page says so rather than "0".
TEST(DisplayModeList, AModeWithoutARateIsNamedDefault)
{
    Vo::DisplayModeList list;
    list.Build(Mode(1280, 720, 0), {Mode(1280, 720, 0), Mode(1024, 768, 60)});
    Gfx::DisplayMode requested = Mode(1280, 720, 0);
    EXPECT_TRUE(list.SelectClosest(requested));
    EXPECT_STREQ(list.GetRefreshRateName(), "Default");
    EXPECT_EQ(list.GetAppliedMode().refreshRate, 0u);
    // 1024x768 sorts before 1280x720, so one step back reaches a size with a real rate.
    list.PrevResolution();
    EXPECT_STREQ(list.GetRefreshRateName(), "60");
}

TEST(DisplayModeList, AnEmptyListSelectsNothingAndAppliesTheDesktop)
{
    Vo::DisplayModeList list;
    EXPECT_EQ(list.Build(Mode(640, 480, 0), {}), 0);
    Gfx::DisplayMode requested = Mode(800, 600, 60);
    // With no modes to choose from, the request keeps its 800x600 and the desktop's 640x480 is
    // what counts as applied.
    EXPECT_FALSE(list.SelectClosest(requested));
    EXPECT_EQ(requested.width, 800u);
    EXPECT_EQ(list.GetAppliedMode().width, 640u);
    // Moving the cursor over an empty list must be harmless, and the names are then empty strings
    // rather than null.
    list.NextResolution();
    list.PrevRefreshRate();
    EXPECT_STREQ(list.GetResolutionName(), "");
    EXPECT_STREQ(list.GetRefreshRateName(), "");
}

} // namespace
