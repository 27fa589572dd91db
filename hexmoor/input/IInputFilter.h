#pragma once
#include "hexmoor/text/String.h"

namespace Hx
{

// Sees each frame's raw presses and releases before the game does, and may hide them:
// clear a pressed entry, or set a release-mask entry back to 1.
class IInputFilter
{
public:
    virtual ~IInputFilter() = default;
    virtual String GetName() = 0;
    virtual void Filter(unsigned char* pressed, unsigned char* releaseMask) = 0;
};

} // namespace Hx
