/*
 * Loads a palette from a value tree and sends it out as messages. A colour's position in
 * ColorNames is also its index in colors and in the message, so reordering the names changes which
 * colour a receiver gets.
 */
#include "levels/LevelColorPalette.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"

namespace Vo
{

const char* const LevelColorPalette::ColorNames[ColorCount] = {
    "Skybox",
    "Road Primary",
    "Road Secondary",
    "Road Contrast Primary",
    "Road Contrast Secondary",
    "Lighting Primary",
    "Lighting Secondary",
    "Lighting Contrast Primary",
    "Lighting Contrast Secondary",
    "Light Emit Primary",
    "Light Emit Contrast Primary",
    "Road Tertiary",
};

bool LevelColorPalette::ReadFromValue(const Hx::HexialValue* value)
{
    // A missing or plain value is no error: the palette keeps what it had.
    if (!value || !value->isContainer())
        return true;
    for (int index = 0; index < ColorCount; ++index)
    {
        const Hx::HexialValue* entry = value->findChild(ColorNames[index]);
        float read[4];
        // The floats go to a local first, so a failed read leaves the old colour whole.
        if (entry && Hx::HexialValue::readFloats(entry, read, 4, "Vo::LevelColorPalette::ReadFromValue"))
            colors[index] = Hx::Vec4(read[0], read[1], read[2], read[3]);
    }
    return true;
}

void LevelColorPalette::Broadcast() const
{
    for (int index = 0; index < ColorCount; ++index)
    {
        SetColorFromPaletteMessage entry(index, colors[index]);
        Hx::Message_System::GetInstance()->Send(&entry);
    }
}

} // namespace Vo
