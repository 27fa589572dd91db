#pragma once
#include "hexmoor/input/InputKeyEnumeration.h"

#include <bitset>

namespace Hx
{

// What an input recording keeps of one frame: the codes held, and for each pad whether it is
// connected, where its sticks and triggers stand, and how far the mouse moves.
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
    // Mouse motion of the frame in pixels; a replay moves the mouse this much every frame.
    int mouseDX = 0;
    int mouseDY = 0;

    bool operator==(const InputFrame&) const = default;
};

} // namespace Hx
