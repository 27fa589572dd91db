#pragma once

#ifdef TARVIC_SANITIZE
namespace Gfx
{

// The window system unloads the GL driver and its EGL vendor library when their last window
// or context goes, and the leak checker, which runs after that, takes what they still hold for
// lost. Pinned, their memory stays reachable from their globals. Sanitizer builds only.
void KeepGlDriverLoaded();

} // namespace Gfx
#endif
