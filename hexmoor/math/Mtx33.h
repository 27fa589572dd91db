#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

#include <cmath>

namespace Hx
{

class HexialValue;
class IStream;
class Mtx44;

// A 3x3 float matrix, row-major (element (r, c) is m[r * 3 + c]), applied to column
// vectors from the left. As an orientation its columns are the object's axes: 0 right,
// 1 up, 2 forward. Default construction gives the zero matrix, not the identity.
class Mtx33
{
public:
    float m[9];

    constexpr Mtx33() : m{} {}
    constexpr Mtx33(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8}
    {
    }
    // The three vectors become columns 0, 1 and 2.
    constexpr Mtx33(const Vec3& c0, const Vec3& c1, const Vec3& c2)
        : m{c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z}
    {
    }
    // The upper-left 3x3.
    explicit Mtx33(const Mtx44& a);
    // Elements 0-2, 4-6 and 8-10 of a row-major 4x4 array.
    explicit Mtx33(const float* rowMajor44)
        : m{rowMajor44[0], rowMajor44[1], rowMajor44[2], rowMajor44[4], rowMajor44[5],
            rowMajor44[6], rowMajor44[8], rowMajor44[9], rowMajor44[10]}
    {
    }

    static Mtx33 Identity();
    static Mtx33 Zero();
    static Mtx33 Scale(float x, float y, float z) { return Mtx33(x, 0, 0, 0, y, 0, 0, 0, z); }
    static Mtx33 RotateX(float angle);
    static Mtx33 RotateY(float angle);
    static Mtx33 RotateZ(float angle);
    // By angle about the axis (x, y, z), which must be of unit length.
    static Mtx33 Rotate(float x, float y, float z, float angle);
    // By the rotation vector: axis its direction, angle its length in radians.
    static Mtx33 Rotate(float x, float y, float z);
    // CrossMtx(a) * b == a.Cross(b).
    static Mtx33 CrossMtx(const Vec3& v) { return Mtx33(0, -v.z, v.y, v.z, 0, -v.x, -v.y, v.x, 0); }
    // The orientation whose forward axis points along dir.
    static Mtx33 LookAt(const Vec3& dir, const Vec3& up);
    static Mtx33 LookAt(const Vec3& from, const Vec3& to, const Vec3& up) { return LookAt(to - from, up); }

    float& RowCol(int r, int c) { return m[r * 3 + c]; }
    float RowCol(int r, int c) const { return m[r * 3 + c]; }
    Vec3 GetRow(int i) const { return Vec3(m[i * 3], m[i * 3 + 1], m[i * 3 + 2]); }
    Mtx33& SetRow(const Vec3& v, int i)
    {
        m[i * 3] = v.x;
        m[i * 3 + 1] = v.y;
        m[i * 3 + 2] = v.z;
        return *this;
    }
    Vec3 GetColumn(int i) const { return Vec3(m[i], m[3 + i], m[6 + i]); }
    Mtx33& SetColumn(const Vec3& v, int i)
    {
        m[i] = v.x;
        m[3 + i] = v.y;
        m[6 + i] = v.z;
        return *this;
    }
    Mtx33& ZeroThis() { return *this = Mtx33(); }
    Mtx33& IdentityThis() { return *this = Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1); }

    // Checked forms of the accessors above for indices from scripts and data: false, and
    // nothing read or written, for an index outside the matrix.
    bool TryGetElement(int index, float& value) const;
    bool TrySetElement(int index, float value);
    bool TryRowCol(int r, int c, float& value) const;
    bool TryGetRow(int i, Vec3& row) const;
    bool TrySetRow(const Vec3& row, int i);
    bool TryGetColumn(int i, Vec3& column) const;
    bool TrySetColumn(const Vec3& column, int i);

    Mtx33 Mult(const Mtx33& b) const
    {
        Mtx33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i * 3] * b.m[j] + m[i * 3 + 1] * b.m[3 + j] + m[i * 3 + 2] * b.m[6 + j];
        return r;
    }
    Mtx33 operator*(const Mtx33& b) const { return Mult(b); }
    Mtx33& MultThis(const Mtx33& b) { return *this = Mult(b); }
    Mtx33 Mult(float s) const
    {
        Mtx33 r;
        for (int i = 0; i < 9; ++i)
            r.m[i] = m[i] * s;
        return r;
    }
    Mtx33 operator*(float s) const { return Mult(s); }
    Mtx33& MultThis(float s) { return *this = Mult(s); }
    Mtx33 operator/(float s) const { return Mult(1.0f / s); }
    Mtx33 operator+(const Mtx33& b) const
    {
        Mtx33 r;
        for (int i = 0; i < 9; ++i)
            r.m[i] = m[i] + b.m[i];
        return r;
    }
    Mtx33 operator-(const Mtx33& b) const
    {
        Mtx33 r;
        for (int i = 0; i < 9; ++i)
            r.m[i] = m[i] - b.m[i];
        return r;
    }
    // transpose(this) * b.
    Mtx33 TransposeMult(const Mtx33& b) const
    {
        Mtx33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i] * b.m[j] + m[3 + i] * b.m[3 + j] + m[6 + i] * b.m[6 + j];
        return r;
    }
    // this * transpose(b).
    Mtx33 MultTranspose(const Mtx33& b) const
    {
        Mtx33 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] =
                    m[i * 3] * b.m[j * 3] + m[i * 3 + 1] * b.m[j * 3 + 1] + m[i * 3 + 2] * b.m[j * 3 + 2];
        return r;
    }

    Vec3 MultVec(const Vec3& v) const
    {
        return Vec3(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                    m[6] * v.x + m[7] * v.y + m[8] * v.z);
    }
    Vec3 operator*(const Vec3& v) const { return MultVec(v); }
    // For a 3x3 the same as MultVec: there is no translation to leave out.
    Vec3 MultVecSR(const Vec3& v) const { return MultVec(v); }
    Vec3 operator/(const Vec3& v) const { return MultVec(v); }
    // (this * (x, y, z), w).
    Vec4 MultVec(const Vec4& v) const { return Vec4(MultVec(Vec3(v.x, v.y, v.z)), v.w); }
    Vec4 operator*(const Vec4& v) const { return MultVec(v); }
    Vec3 TransposeMultVec(const Vec3& v) const
    {
        return Vec3(m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                    m[2] * v.x + m[5] * v.y + m[8] * v.z);
    }

    Mtx33 Transpose() const { return Mtx33(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]); }
    Mtx33& TransposeThis() { return *this = Transpose(); }
    float Det() const
    {
        return (m[0] * m[4] - m[1] * m[3]) * m[8] - (m[0] * m[5] - m[2] * m[3]) * m[7] +
               (m[1] * m[5] - m[2] * m[4]) * m[6];
    }
    // The zero matrix when the determinant is exactly 0.
    Mtx33 Inverse() const;
    Mtx33& InverseThis() { return *this = Inverse(); }

    // this = Scale(x, y, z) * this: rows 0, 1, 2 times x, y, z.
    Mtx33& ScaleThis(float x, float y, float z);
    // G: about the global axis (this = R * this); L: about the local axis (this = this * R).
    Mtx33& RotateGXThis(float angle) { return *this = RotateX(angle).Mult(*this); }
    Mtx33& RotateGYThis(float angle) { return *this = RotateY(angle).Mult(*this); }
    Mtx33& RotateGZThis(float angle) { return *this = RotateZ(angle).Mult(*this); }
    Mtx33& RotateLXThis(float angle) { return *this = Mult(RotateX(angle)); }
    Mtx33& RotateLYThis(float angle) { return *this = Mult(RotateY(angle)); }
    Mtx33& RotateLZThis(float angle) { return *this = Mult(RotateZ(angle)); }
    Mtx33& RotateThis(float x, float y, float z, float angle)
    {
        return *this = Rotate(x, y, z, angle).Mult(*this);
    }
    Mtx33& RotateThis(float x, float y, float z) { return *this = Rotate(x, y, z).Mult(*this); }

    // Each column scaled to unit length.
    Mtx33& NormalizeThis();
    // Orthonormal and right-handed again, keeping the direction of the forward axis.
    Mtx33& OrthogonalizeThis();
    Mtx33 Abs() const
    {
        Mtx33 r;
        for (int i = 0; i < 9; ++i)
            r.m[i] = std::fabs(m[i]);
        return r;
    }
    Mtx33& AbsThis() { return *this = Abs(); }
    Mtx33& CrossMtxThis(const Vec3& v) { return *this = CrossMtx(v); }

    // Every element with "%8f ", a line feed after each row, to standard output.
    void Print() const;
    // The data-map element form, on standard output.
    void PrintXml(const char* name) const;

    // The data-map form: the value becomes an Array of nine Floats in row order (the flag
    // has no effect).
    bool SerializeOut(HexialValue* value, bool flag) const;
    // Reads nine Floats in row order; too few leave the matrix unchanged.
    bool SerializeIn(const HexialValue* value, bool flag);
};

// The stream form: a "Matrix3x3" group of that name holding nine unnamed Floats in row order.
void SerializeMtx33(Mtx33& matrix, const char* name, IStream* stream);
// Makes the node a "Matrix3x3" element of that name with nine Floats (other children go).
void WriteMtx33Element(HexialValue* node, const Mtx33& matrix, const char* name);
// Reads the matrix from the value named "orientation" among `list` and its following
// siblings; false, and the matrix unchanged, when there is none or it holds too few Floats.
bool ReadMtx33Element(HexialValue* list, Mtx33& matrix);
// Reads the matrix from the value under the cursor and moves the cursor on.
bool ReadMtx33Element(HexialValue** cursor, Mtx33& matrix);

} // namespace Hx
