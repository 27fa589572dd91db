#pragma once
#include "platform/gfx/Texture.h"

namespace Gfx
{

struct DisplayMode
{
    unsigned width = 0;
    unsigned height = 0;
    unsigned refreshRate = 0;
    Format format = Format::Unknown;
};

// The display adapter's modes: the display's own list of full-screen modes in 32-bit
// colour, or, when the display lists none (virtual and off-screen displays), its current
// mode as the one mode it offers. The video subsystem must be initialised.
class Adapter
{
public:
    static bool GetDisplayMode(DisplayMode& mode);
    static unsigned GetModeCount();
    static bool EnumModes(unsigned index, DisplayMode& mode);
};

} // namespace Gfx
