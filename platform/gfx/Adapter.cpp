/*
 * Reports the modes of SDL's display 0 in Direct3D terms. Counting and enumerating each rebuild
 * the list, so an index is good only while the display's modes stay the same.
 */
#include "platform/gfx/Adapter.h"

#include <SDL.h>
#include <vector>

namespace Gfx
{
namespace
{

bool IsTrueColour(Uint32 format)
{
    // SDL counts 24 bits for formats padded to 32, so a threshold of 32 would reject ordinary
    // desktop modes.
    return SDL_BITSPERPIXEL(format) >= 24 && !SDL_ISPIXELFORMAT_INDEXED(format);
}

DisplayMode FromSdl(const SDL_DisplayMode& sdl)
{
    DisplayMode mode;
    mode.width = static_cast<unsigned>(sdl.w);
    mode.height = static_cast<unsigned>(sdl.h);
    // SDL gives 0 for an unspecified refresh rate, and that 0 is passed on.
    mode.refreshRate = sdl.refresh_rate > 0 ? static_cast<unsigned>(sdl.refresh_rate) : 0;
    mode.format = Format::X8R8G8B8;
    return mode;
}

std::vector<DisplayMode> ListModes()
{
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode sdl;
        if (SDL_GetDisplayMode(0, i, &sdl) == 0 && sdl.w > 0 && sdl.h > 0 && IsTrueColour(sdl.format))
            modes.push_back(FromSdl(sdl));
    }
    DisplayMode desktop;
    // The fallback keeps the list from being empty unless the desktop query fails too.
    if (modes.empty() && Adapter::GetDisplayMode(desktop))
        modes.push_back(desktop);
    return modes;
}

} // namespace

bool Adapter::GetDisplayMode(DisplayMode& mode)
{
    SDL_DisplayMode sdl;
    if (SDL_GetDesktopDisplayMode(0, &sdl) != 0 || sdl.w <= 0 || sdl.h <= 0)
        return false;
    mode = FromSdl(sdl);
    return true;
}

unsigned Adapter::GetModeCount()
{
    return static_cast<unsigned>(ListModes().size());
}

bool Adapter::EnumModes(unsigned index, DisplayMode& mode)
{
    const std::vector<DisplayMode> modes = ListModes();
    if (index >= modes.size())
        return false;
    mode = modes[index];
    return true;
}

} // namespace Gfx
