#pragma once
#include "hexmoor/math/D3DXVECTOR3.h"
#include "hexmoor/math/D3DXVECTOR4.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/math/Vec2.h"

#include <cmath>

namespace Hx
{

class HexialValue;
class IStream;

// Three floats: positions, directions, velocities, scales. A plain value stored directly
// inside components, messages and records.
class Vec3
{
public:
    static constexpr int Count = 3;
    static const char* TypeName() { return "Vec3"; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr explicit Vec3(float s) : x(s), y(s), z(s) {}
    constexpr Vec3(const Vec2& v, float z) : x(v.x), y(v.y), z(z) {}
    constexpr Vec3(float x, const Vec2& v) : x(x), y(v.x), z(v.y) {}
    constexpr explicit Vec3(const Vec2& v) : x(v.x), y(v.y), z(0.0f) {}

    explicit operator Vec2() const { return Vec2(x, y); }
    explicit operator D3DXVECTOR3() const { return D3DXVECTOR3{x, y, z}; }
    // A point: w is 1.
    explicit operator D3DXVECTOR4() const { return D3DXVECTOR4{x, y, z, 1.0f}; }

    Vec3 operator+(const Vec3& b) const { return Vec3(x + b.x, y + b.y, z + b.z); }
    Vec3 operator-(const Vec3& b) const { return Vec3(x - b.x, y - b.y, z - b.z); }
    Vec3 operator*(const Vec3& b) const { return Vec3(x * b.x, y * b.y, z * b.z); }
    Vec3 operator/(const Vec3& b) const { return Vec3(x / b.x, y / b.y, z / b.z); }
    Vec3 operator+(float s) const { return Vec3(x + s, y + s, z + s); }
    Vec3 operator-(float s) const { return Vec3(x - s, y - s, z - s); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(float s) const
    {
        const float r = 1.0f / s;
        return Vec3(x * r, y * r, z * r);
    }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator+() const { return *this; }

    Vec3& operator+=(const Vec3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vec3& operator/=(float s)
    {
        const float r = 1.0f / s;
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }

    float Dot(const Vec3& b) const { return x * b.x + y * b.y + z * b.z; }
    Vec3 Cross(const Vec3& b) const { return Vec3(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x); }
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSq()); }
    Vec3 Normalize() const { return *this * (1.0f / Length()); }
    Vec3& NormalizeThis()
    {
        const float r = 1.0f / Length();
        x *= r;
        y *= r;
        z *= r;
        return *this;
    }
    void ZeroThis() { x = y = z = 0.0f; }

    // The angle to b in radians: exactly 0 for equal directions, exactly Pi for opposite ones.
    float DotAngleRadians(const Vec3& b) const;

    bool IsZero() const
    {
        return std::fabs(x) < ComponentTolerance && std::fabs(y) < ComponentTolerance &&
               std::fabs(z) < ComponentTolerance;
    }
    bool operator==(const Vec3& b) const
    {
        const double dx = static_cast<double>(x) - b.x;
        const double dy = static_cast<double>(y) - b.y;
        const double dz = static_cast<double>(z) - b.z;
        return dx * dx + dy * dy + dz * dz < DistanceSqTolerance;
    }

    // The component of an axis the engine itself chose (0 x, 1 y, anything else z).
    float Axis(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    float& Axis(int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

    // Checked access by index (0 x, 1 y, 2 z) for indices from scripts and data.
    bool TryGetComponent(int index, float& value) const
    {
        if (index < 0 || index >= Count)
            return false;
        value = Axis(index);
        return true;
    }
    bool TrySetComponent(int index, float value)
    {
        if (index < 0 || index >= Count)
            return false;
        Axis(index) = value;
        return true;
    }

    // "%10f %10f %10f\n" to standard output.
    void Print() const;
    // The data-map element form, on standard output.
    void PrintXml(const char* name) const;

    // The data-map form: the value becomes an Array of three Floats (the flag has no effect).
    bool SerializeOut(HexialValue* value, bool flag) const;
    // Reads x, y, z from the first three children; too few leave the vector unchanged.
    bool SerializeIn(const HexialValue* value, bool flag);
};

// The stream form: a "Vector3" group of that name holding three unnamed Floats.
void SerializeVec3(Vec3& vector, const char* name, IStream* stream);
// Makes the node a "Vector3" element of that name with the Floats x, y, z (other children go).
void WriteVec3Element(HexialValue* node, const Vec3& vector, const char* name);
// Reads the vector from the value of that name among `list` and its following siblings;
// false, and the vector unchanged, when there is none or it holds too few Floats.
bool ReadVec3Element(HexialValue* list, const char* name, Vec3& vector);
// Reads the vector from the value under the cursor and moves the cursor on.
bool ReadVec3Element(HexialValue** cursor, Vec3& vector);

} // namespace Hx

inline Hx::Vec3 Min(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return Hx::Vec3(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

inline Hx::Vec3 Max(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return Hx::Vec3(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

inline bool IsEqual(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return IsEqual(a.x, b.x) && IsEqual(a.y, b.y) && IsEqual(a.z, b.z);
}

// Each component drawn from the global random stream in [min(a, b), max(a, b)); z is
// drawn first, then y, then x.
Hx::Vec3 RandomVec3(float a, float b);
