#pragma once
#include <SDL.h>

namespace Platform
{

// The Windows virtual-key code of an SDL key, as raw input reports it: letters and digits
// by key code, every other key by its position on the US layout; both Shift, Ctrl and Alt
// keys give the generic codes 16, 17 and 18. 0 for a key without a code.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode);

} // namespace Platform
