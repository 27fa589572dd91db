/*
 * Prints a two-float vector and moves it to and from data values and streams, with x before y
 * throughout.
 */
#include "hexmoor/math/Vec2.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"

#include <cstdio>

namespace Hx
{

void Vec2::Print() const
{
    std::printf("%10f %10f\n", x, y);
}

bool Vec2::SerializeOut(HexialValue* value, bool) const
{
    const float elements[] = {x, y};
    // A null value gives false without a write.
    return value && value->writeFloats(elements, 2);
}

bool Vec2::SerializeIn(const HexialValue* value, bool)
{
    // The floats land in a local array first, so a failed read cannot leave x new and y old.
    float elements[2];
    if (!HexialValue::readFloats(value, elements, 2, "Hx::Vec2::SerializeIn"))
        return false;
    x = elements[0];
    y = elements[1];
    return true;
}

void SerializeVec2(Vec2& vector, const char* name, IStream* stream)
{
    stream->BeginGroup(name, "Vector2", HexialArray);
    stream->Serialize(vector.x, nullptr, "Float");
    stream->Serialize(vector.y, nullptr, "Float");
    stream->EndGroup(name, "Vector2", HexialArray);
}

} // namespace Hx
