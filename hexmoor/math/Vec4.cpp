/*
 * Prints a four-float vector and moves it to and from data values and streams, in the order x, y,
 * z, w throughout.
 */
#include "hexmoor/math/Vec4.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"

#include <cstdio>

namespace Hx
{

void Vec4::Print() const
{
    std::printf("%10f %10f %10f %10f\n", x, y, z, w);
}

bool Vec4::SerializeOut(HexialValue* value, bool) const
{
    const float elements[] = {x, y, z, w};
    return value && value->writeFloats(elements, 4);
}

bool Vec4::SerializeIn(const HexialValue* value, bool)
{
    // No member changes until all four floats have been read.
    float elements[4];
    if (!HexialValue::readFloats(value, elements, 4, "Hx::Vec4::SerializeIn"))
        return false;
    x = elements[0];
    y = elements[1];
    z = elements[2];
    w = elements[3];
    return true;
}

void SerializeVec4(Vec4& vector, const char* name, IStream* stream)
{
    // The floats inside the group carry no names, so their order alone tells them apart.
    stream->BeginGroup(name, "Vector4", HexialArray);
    stream->Serialize(vector.x, nullptr, "Float");
    stream->Serialize(vector.y, nullptr, "Float");
    stream->Serialize(vector.z, nullptr, "Float");
    stream->Serialize(vector.w, nullptr, "Float");
    stream->EndGroup(name, "Vector4", HexialArray);
}

} // namespace Hx
