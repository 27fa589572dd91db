/*
 * Measures the angle between vectors, prints them, converts them to and from data values and
 * streams, and draws random ones. The element functions build on SerializeOut and SerializeIn, so
 * the two directions share one order, x, y, z.
 */
#include "hexmoor/math/Vec3.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"

#include <cmath>
#include <cstdio>

namespace Hx
{

float Vec3::DotAngleRadians(const Vec3& b) const
{
    // The product of two floats is exact in double, so rounding enters only with the sums and
    // later steps.
    const double dot =
        static_cast<double>(x) * b.x + static_cast<double>(y) * b.y + static_cast<double>(z) * b.z;
    const double lengthsSq =
        (static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z) *
        (static_cast<double>(b.x) * b.x + static_cast<double>(b.y) * b.y + static_cast<double>(b.z) * b.z);
    // One root of the product instead of two roots multiplied: for equal directions the
    // cosine then comes out exactly 1.
    const double c = dot / std::sqrt(lengthsSq);
    if (c >= 1.0)
        return 0.0f;
    // Rounding to float first pulls a cosine a hair above -1 onto -1, so almost opposite vectors
    // also give Pi.
    if (static_cast<float>(c) <= -1.0f)
        return Pi;
    // A zero-length vector makes c 0 / 0; that not-a-number fails both tests above and comes out
    // as the result.
    return static_cast<float>(std::acos(c));
}

void Vec3::Print() const
{
    std::printf("%10f %10f %10f\n", x, y, z);
}

void Vec3::PrintXml(const char* name) const
{
    if (name)
        std::printf("<Vector3 name=\"%s\" >\n", name);
    else
        std::printf("<Vector3\t>\n");
    std::printf("\t<Float value=\"%f\" />\n", x);
    std::printf("\t<Float value=\"%f\" />\n", y);
    std::printf("\t<Float value=\"%f\" />\n", z);
    std::printf("</Vector3>\n");
}

bool Vec3::SerializeOut(HexialValue* value, bool) const
{
    const float elements[] = {x, y, z};
    return value && value->writeFloats(elements, 3);
}

bool Vec3::SerializeIn(const HexialValue* value, bool)
{
    float elements[3];
    if (!HexialValue::readFloats(value, elements, 3, "Hx::Vec3::SerializeIn"))
        return false;
    x = elements[0];
    y = elements[1];
    z = elements[2];
    return true;
}

void SerializeVec3(Vec3& vector, const char* name, IStream* stream)
{
    stream->BeginGroup(name, "Vector3", HexialArray);
    stream->Serialize(vector.x, nullptr, "Float");
    stream->Serialize(vector.y, nullptr, "Float");
    stream->Serialize(vector.z, nullptr, "Float");
    stream->EndGroup(name, "Vector3", HexialArray);
}

void WriteVec3Element(HexialValue* node, const Vec3& vector, const char* name)
{
    // Attributes are left as they are, like a null node, and the caller gets no sign of it.
    if (!node || node->isAttribute())
        return;
    node->clearChildren();
    vector.SerializeOut(node, false);
    node->setName(name);
    node->storeTypeName("Vector3");
}

bool ReadVec3Element(HexialValue* list, const char* name, Vec3& vector)
{
    const HexialValue* found = HexialValue::findByName(list, name);
    return found && vector.SerializeIn(found, false);
}

bool ReadVec3Element(HexialValue** cursor, Vec3& vector)
{
    HexialValue* value = *cursor;
    if (!value)
        return HexialValue::readFloats(nullptr, nullptr, 3, "Hx::ReadVec3Element");
    *cursor = value->getNext();
    // The cursor has already moved on, so a value that fails to read is skipped and the next call
    // takes its sibling.
    return vector.SerializeIn(value, false);
}

} // namespace Hx

Hx::Vec3 RandomVec3(float a, float b)
{
    const float lo = Min(a, b);
    const float span = std::fabs(b - a);
    // Draw all three even for an empty range, so the stream advances the same way.
    const float z = RandomRawFloat();
    const float y = RandomRawFloat();
    const float x = RandomRawFloat();
    // The remainder by a span of 0 would be not-a-number, so equal bounds return that bound.
    if (span == 0.0f)
        return Hx::Vec3(lo);
    // With bounds 5 and 2, lo is 2 and span 3; a raw draw of 7.5 leaves 1.5 and gives 3.5.
    return Hx::Vec3(lo + std::fmod(x, span), lo + std::fmod(y, span), lo + std::fmod(z, span));
}
