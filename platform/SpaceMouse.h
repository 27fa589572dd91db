#pragma once
#include <cstddef>
#include <cstdint>

struct SDL_hid_device_;

namespace Platform
{

// The 3D mouse (a multi-axis controller of vendor 0x046D) through SDL's HID functions.
// Without such a device nothing is opened and no report ever arrives.
class SpaceMouse
{
public:
    ~SpaceMouse();

    // Looks for the device once; true when one is open.
    bool Open();
    // The next pending report without waiting (report id first); its size, 0 when none.
    size_t ReadReport(uint8_t* buffer, size_t capacity);

private:
    SDL_hid_device_* device = nullptr;
};

} // namespace Platform
