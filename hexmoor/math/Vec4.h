/*
 * Provides a four-float value with componentwise arithmetic, length and comparison, plus
 * conversions to and from the smaller vectors. Arithmetic returns new values; NormalizeThis and
 * TrySetComponent change the vector in place. Indexed access goes through a range check and then
 * the private Component selectors. Comparison is by tolerance, not bit for bit.
 */
#pragma once
#include "hexmoor/math/D3DXVECTOR4.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Hx
{

// Only pointers to these two appear below, so forward declarations are enough.
class HexialValue;
class IStream;

// Four floats: homogeneous points and colours (red, green, blue, alpha). A plain value
// stored directly inside components, messages and records.
class Vec4
{
public:
    static constexpr int Count = 4;
    static const char* TypeName() { return "Vec4"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr explicit Vec4(float s) : x(s), y(s), z(s), w(s) {}
    constexpr Vec4(const Vec3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    constexpr Vec4(float x, const Vec3& v) : x(x), y(v.x), z(v.y), w(v.z) {}
    constexpr Vec4(const Vec2& v, float z, float w) : x(v.x), y(v.y), z(z), w(w) {}
    constexpr Vec4(float x, const Vec2& v, float w) : x(x), y(v.x), z(v.y), w(w) {}
    constexpr Vec4(float x, float y, const Vec2& v) : x(x), y(y), z(v.x), w(v.y) {}
    constexpr Vec4(const Vec2& a, const Vec2& b) : x(a.x), y(a.y), z(b.x), w(b.y) {}
    constexpr explicit Vec4(const Vec2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Here w becomes 0, whereas Vec3's own conversion to D3DXVECTOR4 sets it to 1; for a point,
    // pass w explicitly.
    constexpr explicit Vec4(const Vec3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}

    explicit operator Vec2() const { return Vec2(x, y); }
    // Drops w without dividing by it, so (2, 4, 6, 2) becomes (2, 4, 6) and not (1, 2, 3).
    explicit operator Vec3() const { return Vec3(x, y, z); }
    explicit operator D3DXVECTOR4() const { return D3DXVECTOR4{x, y, z, w}; }

    Vec4 operator+(const Vec4& b) const { return Vec4(x + b.x, y + b.y, z + b.z, w + b.w); }
    Vec4 operator-(const Vec4& b) const { return Vec4(x - b.x, y - b.y, z - b.z, w - b.w); }
    Vec4 operator*(const Vec4& b) const { return Vec4(x * b.x, y * b.y, z * b.z, w * b.w); }
    Vec4 operator/(const Vec4& b) const { return Vec4(x / b.x, y / b.y, z / b.z, w / b.w); }
    Vec4 operator+(float s) const { return Vec4(x + s, y + s, z + s, w + s); }
    Vec4 operator-(float s) const { return Vec4(x - s, y - s, z - s, w - s); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4 operator/(float s) const
    {
        // One division serves four products; the rounding of r can make the last bit differ from
        // dividing each component.
        const float r = 1.0f / s;
        return Vec4(x * r, y * r, z * r, w * r);
    }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator+() const { return *this; }

    float Dot(const Vec4& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }
    // Here w counts like the other three, so a point with w 1 is longer than its x, y, z part.
    float LengthSq() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(LengthSq()); }
    // There is no test for zero length: a zero vector multiplies 0 by infinity and gives
    // not-a-number components.
    Vec4 Normalize() const { return *this * (1.0f / Length()); }
    Vec4& NormalizeThis()
    {
        // The factor is fixed before x changes; taking the length again between the lines would
        // mix old and new components.
        const float r = 1.0f / Length();
        x *= r;
        y *= r;
        z *= r;
        w *= r;
        return *this;
    }

    bool IsZero() const
    {
        // Each component is tested alone, so four of 0.00009 pass here, yet operator== finds that
        // vector different from zero: its squared distance is 3.24e-8, above 1e-8.
        return std::fabs(x) < ComponentTolerance && std::fabs(y) < ComponentTolerance &&
               std::fabs(z) < ComponentTolerance && std::fabs(w) < ComponentTolerance;
    }
    // Equality does not chain: x values of 0, 0.00008 and 0.00016 are equal as neighbours, but the
    // outer two are not. A vector holding not-a-number is unequal even to itself.
    bool operator==(const Vec4& b) const
    {
        const double dx = static_cast<double>(x) - b.x;
        const double dy = static_cast<double>(y) - b.y;
        const double dz = static_cast<double>(z) - b.z;
        const double dw = static_cast<double>(w) - b.w;
        return dx * dx + dy * dy + dz * dz + dw * dw < DistanceSqTolerance;
    }

    // Checked access by index (0 x, 1 y, 2 z, 3 w) for indices from scripts and data.
    bool TryGetComponent(int index, float& value) const
    {
        // This test has to come first, because Component has no failure result.
        if (index < 0 || index >= Count)
            return false;
        value = Component(index);
        return true;
    }
    bool TrySetComponent(int index, float value)
    {
        if (index < 0 || index >= Count)
            return false;
        Component(index) = value;
        return true;
    }

    // "%10f %10f %10f %10f\n" to standard output.
    void Print() const;

    // The data-map form: the value becomes an Array of four Floats (the flag has no effect).
    bool SerializeOut(HexialValue* value, bool flag) const;
    // Reads x, y, z, w from the first four children; too few leave the vector unchanged.
    bool SerializeIn(const HexialValue* value, bool flag);

private:
    // Any index outside 0 to 2 selects w, so callers check the range beforehand. The reference
    // lets TrySetComponent assign through it.
    float& Component(int index) { return index == 0 ? x : index == 1 ? y : index == 2 ? z : w; }
    float Component(int index) const { return index == 0 ? x : index == 1 ? y : index == 2 ? z : w; }
};

// The stream form: a "Vector4" group of that name holding four unnamed Floats.
void SerializeVec4(Vec4& vector, const char* name, IStream* stream);

} // namespace Hx

// Works per component, so the result may mix both inputs. When a comparison is false, as with
// not-a-number on either side, b's component is taken.
inline Hx::Vec4 Min(const Hx::Vec4& a, const Hx::Vec4& b)
{
    return Hx::Vec4(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z,
                    a.w < b.w ? a.w : b.w);
}

inline Hx::Vec4 Max(const Hx::Vec4& a, const Hx::Vec4& b)
{
    return Hx::Vec4(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z,
                    a.w > b.w ? a.w : b.w);
}
