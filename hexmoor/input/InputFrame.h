#pragma once
#include "hexmoor/input/InputKeyEnumeration.h"

#include <bitset>

namespace Hx
{

// What an input recording keeps of one frame: the codes held, and for each pad whether it is
// connected and where its sticks and triggers stand, and where the mouse pointer is.
struct InputFrame
{
    static constexpr int PadCount = 4;
    enum Axis
    {
        AxisLX,
        AxisLY,
        AxisRX,
        AxisRY,
        AxisLT,
        AxisRT,
        AxisCount
    };

    std::bitset<INPUT_KEY_BUFFER_SIZE> held;
    bool connected[PadCount] = {};
    float axes[PadCount][AxisCount] = {};
    // The mouse pointer in client pixels, when the recording says where it is.
    bool pointerSet = false;
    int pointerX = 0;
    int pointerY = 0;

    bool operator==(const InputFrame&) const = default;
};

} // namespace Hx
