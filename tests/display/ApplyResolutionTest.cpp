#include "frontend/MenuManager_.h"
#include "frontend/PlayerData.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/input/Window_.h"
#include "tests/graphics/WindowedGraphics.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

Gfx::DisplayMode Mode(unsigned width, unsigned height)
{
    Gfx::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = 60;
    mode.format = Gfx::Format::X8R8G8B8;
    return mode;
}

// The game's window on an X server whose display offers three sizes (the test's X server has
// one, so the list is given): "<" on the options page's resolution and "Apply" make the window
// and the picture the size chosen, and the save takes it as it is written; a size browsed to and
// not applied changes nothing.
TEST(ApplyResolution, TheChosenResolutionResizesTheWindow)
{
    Hx::Core::Create();
    {
        Hx::Window_ window("Tarvic");
        std::unique_ptr<Vo::GraphicsManager_> graphics;
        ASSERT_NO_FATAL_FAILURE(StartGraphics(graphics));
        Vo::PlayerData player;
        player.SetWindowed(true);
        graphics->SetWindowedVSync(true, true);
        MenuManager_ menus;
        Vo::DisplayModeList& modes = graphics->GetDisplayModeList();
        modes.Build(Mode(1280, 1024), {Mode(800, 600), Mode(1024, 768), Mode(1280, 1024)});
        Gfx::DisplayMode start = Mode(1024, 768);
        ASSERT_TRUE(modes.SelectClosest(start));
        testing::internal::CaptureStdout();
        graphics->ResetDevice();
        testing::internal::GetCapturedStdout();
        SDL_Window* native = window.GetNativeWindow().Handle();
        const auto windowSize = [&]
        {
            window.VUpdate(0.0f);
            int width = 0, height = 0;
            SDL_GetWindowSize(native, &width, &height);
            return std::vector<int>{width, height};
        };
        ASSERT_EQ(windowSize(), (std::vector<int>{1024, 768}));

        menus.DoAction(41);
        EXPECT_EQ(windowSize(), (std::vector<int>{1024, 768})) << "browsing alone changes nothing";
        testing::internal::CaptureStdout();
        menus.DoAction(44);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(windowSize(), (std::vector<int>{800, 600}));
        EXPECT_EQ(graphics->backBufferSize[0], 800.0f);
        EXPECT_EQ(graphics->backBufferSize[1], 600.0f);
        player.CaptureDisplaySettings();
        EXPECT_EQ(player.GetResolutionX(), 800);
        EXPECT_EQ(player.GetResolutionY(), 600);

        // Applying again with nothing changed leaves the device alone.
        testing::internal::CaptureStdout();
        menus.DoAction(44);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("reset"), std::string::npos);
        graphics.reset();
    }
    Hx::Core::Destroy();
}

} // namespace
