/*
 * Clears the handle and the active flag before reporting failure; the three float queries leave
 * the caller's value untouched, so it needs its own initial value.
 */
#include "platform/gfx/Stereo.h"

namespace Gfx
{

bool Stereo::CreateHandle(Device&, Handle*& handle)
{
    handle = nullptr;
    return false;
}

bool Stereo::IsActivated(Handle*, bool& active)
{
    active = false;
    return false;
}

bool Stereo::GetEyeSeparation(Handle*, float&)
{
    return false;
}

bool Stereo::GetSeparation(Handle*, float&)
{
    return false;
}

bool Stereo::GetConvergence(Handle*, float&)
{
    return false;
}

bool Stereo::Enable(unsigned)
{
    return false;
}

} // namespace Gfx
