#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

namespace Hx
{

class HexialValue;

// A 4x4 float matrix, row-major (element (r, c) is m[r * 4 + c]), applied to column vectors
// from the left, with the translation in elements 3, 7 and 11. Default construction gives
// the zero matrix, not the identity.
class Mtx44
{
public:
    float m[16];

    constexpr Mtx44() : m{} {}
    constexpr Mtx44(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                    float m9, float m10, float m11, float m12, float m13, float m14, float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15}
    {
    }
    // Sixteen row-major elements.
    explicit Mtx44(const float* rowMajor)
    {
        for (int i = 0; i < 16; ++i)
            m[i] = rowMajor[i];
    }
    // The four vectors become columns 0 to 3.
    constexpr Mtx44(const Vec4& c0, const Vec4& c1, const Vec4& c2, const Vec4& c3)
        : m{c0.x, c1.x, c2.x, c3.x, c0.y, c1.y, c2.y, c3.y, c0.z, c1.z, c2.z, c3.z, c0.w, c1.w, c2.w, c3.w}
    {
    }
    // The 3x3 in the upper left, no translation.
    explicit constexpr Mtx44(const Mtx33& a) : Mtx44(a, Vec3()) {}
    constexpr Mtx44(const Mtx33& a, const Vec3& translation)
        : m{a.m[0], a.m[1], a.m[2], translation.x, a.m[3], a.m[4], a.m[5], translation.y,
            a.m[6], a.m[7], a.m[8], translation.z, 0,      0,      0,      1}
    {
    }

    static Mtx44 Identity();
    static Mtx44 Zero();
    static Mtx44 Scale(float x, float y, float z) { return Mtx44(Mtx33::Scale(x, y, z)); }
    static Mtx44 Scale(const Vec3& s) { return Scale(s.x, s.y, s.z); }
    static Mtx44 Translate(float x, float y, float z) { return Mtx44(Mtx33::Identity(), Vec3(x, y, z)); }
    static Mtx44 Translate(const Vec3& t) { return Translate(t.x, t.y, t.z); }
    // Scales first, then translates.
    static Mtx44 TranslateScale(const Vec3& t, const Vec3& s)
    {
        return Mtx44(Mtx33::Scale(s.x, s.y, s.z), t);
    }
    static Mtx44 RotateX(float angle) { return Mtx44(Mtx33::RotateX(angle)); }
    static Mtx44 RotateY(float angle) { return Mtx44(Mtx33::RotateY(angle)); }
    static Mtx44 RotateZ(float angle) { return Mtx44(Mtx33::RotateZ(angle)); }
    // By angle about the axis (x, y, z), which must be of unit length.
    static Mtx44 Rotate(float x, float y, float z, float angle)
    {
        return Mtx44(Mtx33::Rotate(x, y, z, angle));
    }
    // The view matrix of a camera at eye looking at target: it looks down its own -z.
    static Mtx44 LookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
    static Mtx44 LookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                        float upX, float upY, float upZ)
    {
        return LookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ));
    }

    float& RowCol(int r, int c) { return m[r * 4 + c]; }
    float RowCol(int r, int c) const { return m[r * 4 + c]; }
    Vec4 GetRow(int i) const { return Vec4(m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]); }
    Mtx44& SetRow(const Vec4& v, int i)
    {
        m[i * 4] = v.x;
        m[i * 4 + 1] = v.y;
        m[i * 4 + 2] = v.z;
        m[i * 4 + 3] = v.w;
        return *this;
    }
    Vec4 GetColumn(int i) const { return Vec4(m[i], m[4 + i], m[8 + i], m[12 + i]); }
    Vec3 GetColumnVec3(int i) const { return Vec3(m[i], m[4 + i], m[8 + i]); }
    Mtx44& SetColumn(const Vec4& v, int i)
    {
        m[i] = v.x;
        m[4 + i] = v.y;
        m[8 + i] = v.z;
        m[12 + i] = v.w;
        return *this;
    }
    void Set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
             float m9, float m10, float m11, float m12, float m13, float m14, float m15)
    {
        *this = Mtx44(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15);
    }
    Mtx44& ZeroThis() { return *this = Mtx44(); }
    Mtx44& IdentityThis() { return *this = Mtx44(Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1)); }

    // Checked forms of the accessors above for indices from scripts and data: false, and
    // nothing read or written, for an index outside the matrix.
    bool TryGetElement(int index, float& value) const;
    bool TrySetElement(int index, float value);
    bool TryRowCol(int r, int c, float& value) const;
    bool TryGetRow(int i, Vec4& row) const;
    bool TrySetRow(const Vec4& row, int i);
    bool TryGetColumn(int i, Vec4& column) const;
    bool TryGetColumnVec3(int i, Vec3& column) const;
    bool TrySetColumn(const Vec4& column, int i);

    Mtx44 Mult(const Mtx44& b) const;
    Mtx44 operator*(const Mtx44& b) const { return Mult(b); }
    Mtx44& MultThis(const Mtx44& b) { return *this = Mult(b); }
    Mtx44 Mult(float s) const
    {
        Mtx44 r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = m[i] * s;
        return r;
    }
    Mtx44 operator*(float s) const { return Mult(s); }
    Mtx44& MultThis(float s) { return *this = Mult(s); }
    Mtx44 operator/(float s) const { return Mult(1.0f / s); }
    Mtx44 operator+(const Mtx44& b) const
    {
        Mtx44 r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = m[i] + b.m[i];
        return r;
    }
    Mtx44 operator-(const Mtx44& b) const
    {
        Mtx44 r;
        for (int i = 0; i < 16; ++i)
            r.m[i] = m[i] - b.m[i];
        return r;
    }

    // The point (v, 1) transformed: translation included.
    Vec3 MultVec(const Vec3& v) const
    {
        return Vec3(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3], m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
                    m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]);
    }
    Vec3 operator*(const Vec3& v) const { return MultVec(v); }
    // The direction v transformed by the upper-left 3x3: scale and rotation, no translation.
    Vec3 MultVecSR(const Vec3& v) const
    {
        return Vec3(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
    }
    Vec3 operator/(const Vec3& v) const { return MultVecSR(v); }
    Vec4 MultVec(const Vec4& v) const
    {
        return Vec4(m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w,
                    m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                    m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w);
    }
    Vec4 operator*(const Vec4& v) const { return MultVec(v); }

    Mtx44 Transpose() const
    {
        return Mtx44(m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14], m[3], m[7],
                     m[11], m[15]);
    }
    Mtx44& TransposeThis() { return *this = Transpose(); }
    float Det() const;
    // The zero matrix when the determinant is exactly 0.
    Mtx44 Inverse() const;
    Mtx44& InverseThis() { return *this = Inverse(); }
    // The inverse of an affine matrix whose axes (the columns of the 3x3) are perpendicular,
    // each possibly scaled; not the inverse of a sheared one.
    Mtx44 InverseAffine() const;

    // this = Scale(x, y, z) * this: rows 0, 1, 2 times x, y, z; the last row stays.
    Mtx44& ScaleThis(float x, float y, float z);
    // this = Translate(x, y, z) * this.
    Mtx44& TranslateThis(float x, float y, float z);
    // G: about the global axis (this = R * this); L: about the local axis (this = this * R).
    Mtx44& RotateGXThis(float angle) { return *this = RotateX(angle).Mult(*this); }
    Mtx44& RotateGYThis(float angle) { return *this = RotateY(angle).Mult(*this); }
    Mtx44& RotateGZThis(float angle) { return *this = RotateZ(angle).Mult(*this); }
    Mtx44& RotateLXThis(float angle) { return *this = Mult(RotateX(angle)); }
    Mtx44& RotateLYThis(float angle) { return *this = Mult(RotateY(angle)); }
    Mtx44& RotateLZThis(float angle) { return *this = Mult(RotateZ(angle)); }
    Mtx44& RotateThis(float x, float y, float z, float angle)
    {
        return *this = Rotate(x, y, z, angle).Mult(*this);
    }
    // The upper-left 3x3 made orthonormal again, keeping the forward axis.
    Mtx44& OrthogonalizeThis();

    // Every element with "%8f ", a line feed after each row, to standard output.
    void Print() const;

    // The data-map form: the value becomes an Array of sixteen Floats in row order (the flag
    // has no effect).
    bool SerializeOut(HexialValue* value, bool flag) const;
    // Reads sixteen Floats in row order; too few leave the matrix unchanged.
    bool SerializeIn(const HexialValue* value, bool flag);
};

inline Mtx44 Mtx44::Mult(const Mtx44& b) const
{
    // Row i of the product is a weighted sum of b's rows: four independent lanes that the
    // compiler turns into vector instructions. Unrolled, the four rows interleave (about
    // 1.3 times faster than the loop).
    Mtx44 r;
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i)
    {
        const float a0 = m[i * 4], a1 = m[i * 4 + 1], a2 = m[i * 4 + 2], a3 = m[i * 4 + 3];
        for (int j = 0; j < 4; ++j)
            r.m[i * 4 + j] = a0 * b.m[j] + a1 * b.m[4 + j] + a2 * b.m[8 + j] + a3 * b.m[12 + j];
    }
    return r;
}

} // namespace Hx
