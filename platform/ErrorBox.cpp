/*
 * Shows a message in a modal SDL box where a display is likely to exist, and prints it to standard
 * error otherwise or when SDL cannot show the box.
 */
#include "platform/ErrorBox.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{

bool BoxesAllowed()
{
    const char* off = std::getenv("TARVIC_NO_ERROR_BOX");
    // Unset, empty and "0" leave boxes allowed; another value, such as "1", turns them off.
    if (off && std::strcmp(off, "0") != 0 && off[0])
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver)
        return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace

void ShowErrorBox(const std::string& title, const std::string& text)
{
    if (!BoxesAllowed() ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

void ShowCursorForErrorBox()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(SDL_ENABLE);
}

} // namespace Platform
