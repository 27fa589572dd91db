#pragma once
#include "hexmoor/input/InputKeyEnumeration.h"

#include <bitset>

namespace Hx
{

// What an input recording keeps of one frame: the codes held, and for each pad whether it is
// connected and where its sticks and triggers stand.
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

    bool operator==(const InputFrame&) const = default;
};

} // namespace Hx
