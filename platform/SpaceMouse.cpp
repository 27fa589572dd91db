/*
 * Finds a multi-axis HID controller of one vendor, keeps it open and reads its raw reports without
 * waiting.
 */
#include "platform/SpaceMouse.h"

#include <SDL.h>
#include <SDL_hidapi.h>

namespace Platform
{
namespace
{

constexpr unsigned short Vendor = 0x046D;
constexpr unsigned short GenericDesktopPage = 1;
constexpr unsigned short MultiAxisController = 8;

} // namespace

SpaceMouse::~SpaceMouse()
{
    if (device)
        SDL_hid_close(device);
}

bool SpaceMouse::Open()
{
    if (device)
        return true;
    if (SDL_hid_init() != 0)
        return false;
    SDL_hid_device_info* list = SDL_hid_enumerate(Vendor, 0);
    // Stops at the first matching interface that opens; one that fails to open is passed over.
    for (SDL_hid_device_info* info = list; info && !device; info = info->next)
        if (info->usage_page == GenericDesktopPage && info->usage == MultiAxisController)
            device = SDL_hid_open_path(info->path, 0);
    // The path strings belong to this list, so it is freed after the last open.
    SDL_hid_free_enumeration(list);
    if (device)
        SDL_hid_set_nonblocking(device, 1);
    return device != nullptr;
}

size_t SpaceMouse::ReadReport(uint8_t* buffer, size_t capacity)
{
    if (!device || !buffer || capacity == 0)
        return 0;
    const int read = SDL_hid_read(device, buffer, capacity);
    // No waiting report and a read error both come back as 0.
    return read > 0 ? static_cast<size_t>(read) : 0;
}

} // namespace Platform
