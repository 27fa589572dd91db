#pragma once
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/math/Vec4.h"

namespace Vo
{

// One entry (0 to 11) of the level's colour palette: red, green, blue in 0 to 1.
class SetColorFromPaletteMessage : public Hx::IMessage
{
public:
    static constexpr int Id = 36;

    SetColorFromPaletteMessage(int paletteIndex, const Hx::Vec4& paletteColour)
        : Hx::IMessage(Id), index(paletteIndex), colour(paletteColour)
    {
    }

    int index = 0;
    Hx::Vec4 colour;
};

} // namespace Vo
