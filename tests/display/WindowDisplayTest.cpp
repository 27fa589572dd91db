#include "hexmoor/core/Core.h"
#include "hexmoor/input/Window_.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

// A real X window on the shared X server: its title, its size, and closing it.
TEST(WindowDisplay, TitledWindowAtItsSizeClosesTheRun)
{
    Hx::Core* core = Hx::Core::Create();
    {
        Hx::Window_ window("Tarvic");
        SDL_Window* native = window.GetNativeWindow().Handle();
        ASSERT_NE(native, nullptr) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        EXPECT_STREQ(SDL_GetWindowTitle(native), "Tarvic");

        window.SetClientSize(800, 600);
        window.VUpdate(0.0f);
        int width = 0, height = 0;
        SDL_GetWindowSize(native, &width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        EXPECT_EQ(window.GetClientWidth(), 800);

        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(native);
        SDL_PushEvent(&close);
        window.VUpdate(0.0f);
        EXPECT_TRUE(core->GetQuit());
    }
    Hx::Core::Destroy();
}

} // namespace
