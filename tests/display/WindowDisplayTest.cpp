#include "hexmoor/core/Core.h"
#include "hexmoor/input/Window_.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>

// After GoogleTest: Xlib's macros (None, Bool) would break its templates.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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

// "WIDTHxHEIGHT+X+Y" of the window as the X server has it, which is what shows on the screen;
// SDL's own idea of a full-screen window is the screen's size whether the window covers it or not.
std::string ServerGeometry(SDL_Window* native)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11)
        return "(not an X window)";
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, info.info.x11.window, &attributes);
    int x = 0;
    int y = 0;
    Window child;
    XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return std::to_string(attributes.width) + "x" + std::to_string(attributes.height) + "+" +
           std::to_string(x) + "+" + std::to_string(y);
}

// On the test's X server (one 1280x1024 screen, no window manager) the window made at 1920x1080
// goes full screen over exactly the screen, as the renderer switches it; back in a window it
// takes the size asked for, centred, and full screen again covers the screen again.
TEST(WindowDisplay, FullScreenCoversTheScreenAndAWindowComesBack)
{
    Hx::Core::Create();
    {
        Hx::Window_ window("Tarvic");
        SDL_Window* native = window.GetNativeWindow().Handle();
        ASSERT_NE(native, nullptr) << SDL_GetError();
        ASSERT_EQ(ServerGeometry(native), "1920x1080+-320+-28");

        window.SetFullscreen(true);
        window.SetClientSize(1024, 768);
        window.VUpdate(0.0f);
        EXPECT_EQ(ServerGeometry(native), "1280x1024+0+0");

        window.SetFullscreen(false);
        window.ApplyWindowedStyle();
        window.SetClientSize(800, 600);
        window.VUpdate(0.0f);
        EXPECT_EQ(ServerGeometry(native), "800x600+240+212");

        window.SetFullscreen(true);
        window.VUpdate(0.0f);
        EXPECT_EQ(ServerGeometry(native), "1280x1024+0+0");
    }
    Hx::Core::Destroy();
}

} // namespace
