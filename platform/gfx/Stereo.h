#pragma once

namespace Gfx
{

class Device;

// The stereo driver's face. No stereo driver exists here: every query fails, so callers
// take stereo as off.
class Stereo
{
public:
    struct Handle;

    static bool CreateHandle(Device& device, Handle*& handle);
    static bool IsActivated(Handle* handle, bool& active);
    static bool GetEyeSeparation(Handle* handle, float& value);
    static bool GetSeparation(Handle* handle, float& value);
    static bool GetConvergence(Handle* handle, float& value);
    // The driver call made once at start-up with the value 1.
    static bool Enable(unsigned value);
};

} // namespace Gfx
