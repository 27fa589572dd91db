/*
 * Builds, inverts, repairs and stores row-major 3x3 matrices that serve as rotations and object
 * orientations. The factories return new values, while the methods ending in This change the
 * matrix in place and return it, so calls can be chained. The checked accessors test their indices
 * before touching m. Both storage routes, HexialValue and stream, carry the nine elements in row
 * order.
 */
#include "hexmoor/math/Mtx33.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/math/Mtx44.h"

#include <cmath>
#include <cstdio>

namespace Hx
{

// a.m decays to a pointer, which picks the constructor that reads a 4x4 layout and skips elements
// 3, 7 and 11 and the last row.
Mtx33::Mtx33(const Mtx44& a) : Mtx33(a.m)
{
}

Mtx33 Mtx33::Identity()
{
    static const Mtx33 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    return identity;
}

Mtx33 Mtx33::Zero()
{
    static const Mtx33 zero;
    return zero;
}

Mtx33 Mtx33::RotateX(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Mtx33(1, 0, 0, 0, c, -s, 0, s, c);
}

// A positive angle turns z towards x, so the minus sign sits in the lower left, unlike in RotateX
// and RotateZ.
Mtx33 Mtx33::RotateY(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Mtx33(c, 0, s, 0, 1, 0, -s, 0, c);
}

Mtx33 Mtx33::RotateZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Mtx33(c, -s, 0, s, c, 0, 0, 0, 1);
}

Mtx33 Mtx33::Rotate(float x, float y, float z, float angle)
{
    // Rodrigues: c*I + t*a*aT + s*[a]x.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return Mtx33(t * x * x + c, t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                 t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c);
}

Mtx33 Mtx33::Rotate(float x, float y, float z)
{
    // The length is both the angle and the divisor that makes the axis unit: (0, 3, 4) turns by 5
    // radians about (0, 0.6, 0.8).
    const float length = std::sqrt(x * x + y * y + z * z);
    const float r = 1.0f / length;
    return Rotate(x * r, y * r, z * r, length);
}

Mtx33 Mtx33::LookAt(const Vec3& dir, const Vec3& up)
{
    const Vec3 forward = dir.Normalize();
    const Vec3 right = up.Cross(forward).Normalize();
    // Forward and right are already unit and perpendicular, so this product needs no Normalize.
    // The given up must not be parallel to dir, where the first cross product vanishes.
    const Vec3 newUp = forward.Cross(right);
    return Mtx33(right, newUp, forward);
}

bool Mtx33::TryGetElement(int index, float& value) const
{
    if (index < 0 || index >= 9)
        return false;
    value = m[index];
    return true;
}

bool Mtx33::TrySetElement(int index, float value)
{
    if (index < 0 || index >= 9)
        return false;
    m[index] = value;
    return true;
}

bool Mtx33::TryRowCol(int r, int c, float& value) const
{
    // Row and column are tested separately because a bad pair can still land inside the array: (0,
    // 5) would give m[5], which is element (1, 2).
    if (r < 0 || r >= 3 || c < 0 || c >= 3)
        return false;
    value = m[r * 3 + c];
    return true;
}

bool Mtx33::TryGetRow(int i, Vec3& row) const
{
    if (i < 0 || i >= 3)
        return false;
    row = GetRow(i);
    return true;
}

bool Mtx33::TrySetRow(const Vec3& row, int i)
{
    if (i < 0 || i >= 3)
        return false;
    SetRow(row, i);
    return true;
}

bool Mtx33::TryGetColumn(int i, Vec3& column) const
{
    if (i < 0 || i >= 3)
        return false;
    column = GetColumn(i);
    return true;
}

bool Mtx33::TrySetColumn(const Vec3& column, int i)
{
    if (i < 0 || i >= 3)
        return false;
    SetColumn(column, i);
    return true;
}

Mtx33 Mtx33::Inverse() const
{
    const float det = Det();
    if (det == 0.0f)
        return Mtx33();
    const float r = 1.0f / det;
    // The transposed cofactors, each divided by the determinant.
    return Mtx33(
        (m[4] * m[8] - m[5] * m[7]) * r, (m[2] * m[7] - m[1] * m[8]) * r, (m[1] * m[5] - m[2] * m[4]) * r,
        (m[5] * m[6] - m[3] * m[8]) * r, (m[0] * m[8] - m[2] * m[6]) * r, (m[2] * m[3] - m[0] * m[5]) * r,
        (m[3] * m[7] - m[4] * m[6]) * r, (m[1] * m[6] - m[0] * m[7]) * r, (m[0] * m[4] - m[1] * m[3]) * r);
}

Mtx33& Mtx33::ScaleThis(float x, float y, float z)
{
    const float scale[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 3 + c] *= scale[r];
    return *this;
}

Mtx33& Mtx33::NormalizeThis()
{
    for (int i = 0; i < 3; ++i)
        SetColumn(GetColumn(i).Normalize(), i);
    return *this;
}

Mtx33& Mtx33::OrthogonalizeThis()
{
    // Forward keeps its direction; up is rebuilt across forward and the old right, and
    // right follows from the two.
    const Vec3 forward = GetColumn(2).Normalize();
    const Vec3 up = forward.Cross(GetColumn(0)).Normalize();
    // The product of two perpendicular unit vectors is itself unit. The old up column is not read,
    // so a mirrored matrix also ends up right-handed.
    const Vec3 right = up.Cross(forward);
    return *this = Mtx33(right, up, forward);
}

void Mtx33::Print() const
{
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            std::printf("%8f ", m[r * 3 + c]);
        std::printf("\n");
    }
}

void Mtx33::PrintXml(const char* name) const
{
    if (name)
        std::printf("<Matrix3x3 name=\"%s\" >\n", name);
    else
        std::printf("<Matrix3x3\t>\n");
    for (float element : m)
        std::printf("\t<Float value=\"%f\" />\n", element);
    std::printf("</Matrix3x3>\n");
}

bool Mtx33::SerializeOut(HexialValue* value, bool) const
{
    return value && value->writeFloats(m, 9);
}

bool Mtx33::SerializeIn(const HexialValue* value, bool)
{
    return HexialValue::readFloats(value, m, 9, "Hx::Mtx33::SerializeIn");
}

void SerializeMtx33(Mtx33& matrix, const char* name, IStream* stream)
{
    stream->BeginGroup(name, "Matrix3x3", HexialArray);
    for (float& element : matrix.m)
        stream->Serialize(element, nullptr, "Float");
    stream->EndGroup(name, "Matrix3x3", HexialArray);
}

void WriteMtx33Element(HexialValue* node, const Mtx33& matrix, const char* name)
{
    if (!node || node->isAttribute())
        return;
    // Clearing has to come before writing, or it would take the new Floats away with the old
    // children.
    node->clearChildren();
    matrix.SerializeOut(node, false);
    node->setName(name);
    node->storeTypeName("Matrix3x3");
}

bool ReadMtx33Element(HexialValue* list, Mtx33& matrix)
{
    const HexialValue* found = HexialValue::findByName(list, "orientation");
    return found && matrix.SerializeIn(found, false);
}

bool ReadMtx33Element(HexialValue** cursor, Mtx33& matrix)
{
    HexialValue* value = *cursor;
    // At the end of the list the cursor stays where it is, and the null target means the matrix is
    // not touched.
    if (!value)
        return HexialValue::readFloats(nullptr, nullptr, 9, "Hx::ReadMtx33Element");
    *cursor = value->getNext();
    // The cursor has already moved on, so a value that fails to read is passed over by the next
    // call.
    return matrix.SerializeIn(value, false);
}

} // namespace Hx
