#pragma once
#include "hexmoor/input/IInputFilter.h"

namespace Hx
{

// Feeds the tweak bars in editor mode: mouse buttons, the cursor and key presses go to the
// bars first, and what a bar takes is hidden from the game. Outside editor mode it does
// nothing.
class AtbInputPumpAndFilter : public IInputFilter
{
public:
    String GetName() override;
    void Filter(unsigned char* pressed, unsigned char* releaseMask) override;

    // A character as typed with Shift held on the United States layout.
    static int ShiftCharacter(int key);
};

} // namespace Hx
