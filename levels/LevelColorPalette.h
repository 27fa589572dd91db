#pragma once
#include "hexmoor/math/Vec4.h"

namespace Hx
{
class HexialValue;
}

namespace Vo
{

// The twelve colours of a generated track, by the names a chunk file gives them. The
// palette-coloured components take theirs from the broadcast.
class LevelColorPalette
{
public:
    static constexpr int ColorCount = 12;
    static const char* const ColorNames[ColorCount];

    // Takes each colour whose name the value holds (an Object or Array of four Floats);
    // colours the value does not name stay as they were.
    bool ReadFromValue(const Hx::HexialValue* value);
    // Sends every colour, index 0 to 11, as a set-colour-from-palette message.
    void Broadcast() const;

    Hx::Vec4 colors[ColorCount];
};

} // namespace Vo
