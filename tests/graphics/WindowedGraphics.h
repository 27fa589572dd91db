#pragma once
#include "graphics/GraphicsManager_.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// The renderer of a test that draws in a window of its own: started (its start-up lines kept
// out of the test's output, shown when it fails) and given a window size as its only display
// mode.
inline void StartGraphics(std::unique_ptr<Vo::GraphicsManager_>& graphics)
{
    graphics = std::make_unique<Vo::GraphicsManager_>();
    testing::internal::CaptureStdout();
    graphics->VInitialize();
    const std::string startup = testing::internal::GetCapturedStdout();
    ASSERT_NE(graphics->GetDevice(), nullptr) << startup;
}

inline void UseWindowSize(Vo::GraphicsManager_& graphics, unsigned width, unsigned height)
{
    Gfx::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = 60;
    mode.format = Gfx::Format::X8R8G8B8;
    Vo::DisplayModeList& modes = graphics.GetDisplayModeList();
    modes.Build(mode, {mode});
    modes.SelectClosest(mode);
    testing::internal::CaptureStdout();
    graphics.ResetDevice();
    testing::internal::GetCapturedStdout();
}
