/*
 * Implements the larger 4x4 operations: view matrices, checked access, two kinds of inverse,
 * in-place edits and storage as sixteen floats in row order. Det and the general Inverse share one
 * set of 2x2 minors, while InverseAffine takes a shorter route that relies on perpendicular axes.
 * The in-place methods act from the left, after the transform already held, and OrthogonalizeThis
 * borrows the 3x3 version for the axes.
 */
#include "hexmoor/math/Mtx44.h"

#include "hexmoor/data/HexialValue.h"

#include <cstdio>

namespace Hx
{

namespace
{

// The 2x2 minors of rows 0-1 (s) and rows 2-3 (c) from which both the determinant and the
// inverse are expanded.
struct Minors
{
    // In both arrays, indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23.
    float s[6];
    float c[6];
};

Minors ComputeMinors(const float* a)
{
    Minors n;
    n.s[0] = a[0] * a[5] - a[1] * a[4];
    n.s[1] = a[0] * a[6] - a[2] * a[4];
    n.s[2] = a[0] * a[7] - a[3] * a[4];
    n.s[3] = a[1] * a[6] - a[2] * a[5];
    n.s[4] = a[1] * a[7] - a[3] * a[5];
    n.s[5] = a[2] * a[7] - a[3] * a[6];
    n.c[5] = a[10] * a[15] - a[11] * a[14];
    n.c[4] = a[9] * a[15] - a[11] * a[13];
    n.c[3] = a[9] * a[14] - a[10] * a[13];
    n.c[2] = a[8] * a[15] - a[11] * a[12];
    n.c[1] = a[8] * a[14] - a[10] * a[12];
    n.c[0] = a[8] * a[13] - a[9] * a[12];
    return n;
}

float DetFromMinors(const Minors& n)
{
    // Each minor of the upper rows meets the one below that uses the other two columns, so the
    // indices add up to 5. For a diagonal of 2, 3, 4, 1 only s[0] * c[5] = 6 * 4 = 24 remains.
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

} // namespace

Mtx44 Mtx44::Identity()
{
    static const Mtx44 identity(Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1));
    return identity;
}

Mtx44 Mtx44::Zero()
{
    static const Mtx44 zero;
    return zero;
}

Mtx44 Mtx44::LookAt(const Vec3& eye, const Vec3& target, const Vec3& up)
{
    // z points from the target back to the eye, which puts the target on the negative z side. The
    // axes become rows, and the dot products move the eye to the origin: with the eye at (0, 0,
    // 5), the target at the origin and y up, the target maps to (0, 0, -5).
    const Vec3 z = (eye - target).Normalize();
    const Vec3 x = up.Cross(z).Normalize();
    const Vec3 y = z.Cross(x);
    return Mtx44(x.x, x.y, x.z, -x.Dot(eye), y.x, y.y, y.z, -y.Dot(eye), z.x, z.y, z.z, -z.Dot(eye), 0, 0, 0,
                 1);
}

bool Mtx44::TryGetElement(int index, float& value) const
{
    if (index < 0 || index >= 16)
        return false;
    value = m[index];
    return true;
}

bool Mtx44::TrySetElement(int index, float value)
{
    if (index < 0 || index >= 16)
        return false;
    m[index] = value;
    return true;
}

bool Mtx44::TryRowCol(int r, int c, float& value) const
{
    if (r < 0 || r >= 4 || c < 0 || c >= 4)
        return false;
    value = m[r * 4 + c];
    return true;
}

bool Mtx44::TryGetRow(int i, Vec4& row) const
{
    if (i < 0 || i >= 4)
        return false;
    row = GetRow(i);
    return true;
}

bool Mtx44::TrySetRow(const Vec4& row, int i)
{
    if (i < 0 || i >= 4)
        return false;
    SetRow(row, i);
    return true;
}

bool Mtx44::TryGetColumn(int i, Vec4& column) const
{
    if (i < 0 || i >= 4)
        return false;
    column = GetColumn(i);
    return true;
}

bool Mtx44::TryGetColumnVec3(int i, Vec3& column) const
{
    // Column 3 is allowed as well: it holds the translation.
    if (i < 0 || i >= 4)
        return false;
    column = GetColumnVec3(i);
    return true;
}

bool Mtx44::TrySetColumn(const Vec4& column, int i)
{
    if (i < 0 || i >= 4)
        return false;
    SetColumn(column, i);
    return true;
}

float Mtx44::Det() const
{
    return DetFromMinors(ComputeMinors(m));
}

Mtx44 Mtx44::Inverse() const
{
    const Minors n = ComputeMinors(m);
    const float det = DetFromMinors(n);
    if (det == 0.0f)
        return Mtx44();
    const float r = 1.0f / det;
    const float* a = m;
    const float* s = n.s;
    const float* c = n.c;
    // Result columns 0 and 1 use the lower minors c, columns 2 and 3 the upper minors s. For a
    // translation by 5 along x, s[4] is -5 and element 3 becomes a[10] * s[4] = -5.
    return Mtx44(
        (a[5] * c[5] - a[6] * c[4] + a[7] * c[3]) * r, (-a[1] * c[5] + a[2] * c[4] - a[3] * c[3]) * r,
        (a[13] * s[5] - a[14] * s[4] + a[15] * s[3]) * r, (-a[9] * s[5] + a[10] * s[4] - a[11] * s[3]) * r,
        (-a[4] * c[5] + a[6] * c[2] - a[7] * c[1]) * r, (a[0] * c[5] - a[2] * c[2] + a[3] * c[1]) * r,
        (-a[12] * s[5] + a[14] * s[2] - a[15] * s[1]) * r, (a[8] * s[5] - a[10] * s[2] + a[11] * s[1]) * r,
        (a[4] * c[4] - a[5] * c[2] + a[7] * c[0]) * r, (-a[0] * c[4] + a[1] * c[2] - a[3] * c[0]) * r,
        (a[12] * s[4] - a[13] * s[2] + a[15] * s[0]) * r, (-a[8] * s[4] + a[9] * s[2] - a[11] * s[0]) * r,
        (-a[4] * c[3] + a[5] * c[1] - a[6] * c[0]) * r, (a[0] * c[3] - a[1] * c[1] + a[2] * c[0]) * r,
        (-a[12] * s[3] + a[13] * s[1] - a[14] * s[0]) * r, (a[8] * s[3] - a[9] * s[1] + a[10] * s[0]) * r);
}

Mtx44 Mtx44::InverseAffine() const
{
    // For perpendicular axes the inverse of the 3x3 is its transpose with each row divided
    // by that axis' squared length; the translation is then undone first.
    Mtx44 a;
    for (int i = 0; i < 3; ++i)
    {
        // The last row must be 0, 0, 0, 1, so that w adds nothing to the length. With scale 2 and
        // translation 6 on x, the row becomes 2 / 4 = 0.5 and the final translation 0.5 * -6 = -3.
        const Vec4 column = GetColumn(i);
        a.SetRow(column * (1.0f / column.LengthSq()), i);
    }
    a.m[15] = 1.0f;
    return a.Mult(Translate(-m[3], -m[7], -m[11]));
}

Mtx44& Mtx44::ScaleThis(float x, float y, float z)
{
    const float scale[3] = {x, y, z};
    // Four columns, so the translation is scaled too: 5 along x becomes 10 for x = 2.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r * 4 + c] *= scale[r];
    return *this;
}

Mtx44& Mtx44::TranslateThis(float x, float y, float z)
{
    const float t[3] = {x, y, z};
    // Adding multiples of the last row keeps this a true left product even for a projective
    // matrix. With a last row of 0, 0, 0, 1 only elements 3, 7 and 11 change.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r * 4 + c] += t[r] * m[12 + c];
    return *this;
}

Mtx44& Mtx44::OrthogonalizeThis()
{
    Mtx33 rotation(*this);
    rotation.OrthogonalizeThis();
    // Only the 3x3 is copied back; translation and last row stay, but scale in the axes is lost.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 4 + c] = rotation.m[r * 3 + c];
    return *this;
}

void Mtx44::Print() const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            std::printf("%8f ", m[r * 4 + c]);
        std::printf("\n");
    }
}

bool Mtx44::SerializeOut(HexialValue* value, bool) const
{
    return value && value->writeFloats(m, 16);
}

bool Mtx44::SerializeIn(const HexialValue* value, bool)
{
    return HexialValue::readFloats(value, m, 16, "Hx::Mtx44::SerializeIn");
}

} // namespace Hx
