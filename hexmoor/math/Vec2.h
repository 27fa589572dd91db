#pragma once
#include "hexmoor/math/ScalarMath.h"

#include <cmath>

namespace Hx
{

class HexialValue;
class IStream;

// Two floats, a plain value stored directly inside components, messages and records.
class Vec2
{
public:
    static constexpr int Count = 2;
    static const char* TypeName() { return "Vec2"; }

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : x(x), y(y) {}
    constexpr explicit Vec2(float s) : x(s), y(s) {}

    Vec2 operator+(const Vec2& b) const { return Vec2(x + b.x, y + b.y); }
    Vec2 operator-(const Vec2& b) const { return Vec2(x - b.x, y - b.y); }
    Vec2 operator*(const Vec2& b) const { return Vec2(x * b.x, y * b.y); }
    Vec2 operator/(const Vec2& b) const { return Vec2(x / b.x, y / b.y); }
    Vec2 operator+(float s) const { return Vec2(x + s, y + s); }
    Vec2 operator-(float s) const { return Vec2(x - s, y - s); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const
    {
        const float r = 1.0f / s;
        return Vec2(x * r, y * r);
    }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator+() const { return *this; }

    float Dot(const Vec2& b) const { return x * b.x + y * b.y; }
    float Cross(const Vec2& b) const { return x * b.y - y * b.x; }
    float LengthSq() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSq()); }
    Vec2 Normalize() const { return *this * (1.0f / Length()); }
    Vec2& NormalizeThis()
    {
        const float r = 1.0f / Length();
        x *= r;
        y *= r;
        return *this;
    }

    bool IsZero() const { return std::fabs(x) < ComponentTolerance && std::fabs(y) < ComponentTolerance; }
    bool operator==(const Vec2& b) const
    {
        const double dx = static_cast<double>(x) - b.x;
        const double dy = static_cast<double>(y) - b.y;
        return dx * dx + dy * dy < DistanceSqTolerance;
    }

    // Checked access by index (0 x, 1 y) for indices from scripts and data.
    bool TryGetComponent(int index, float& value) const
    {
        if (index < 0 || index >= Count)
            return false;
        value = index == 0 ? x : y;
        return true;
    }
    bool TrySetComponent(int index, float value)
    {
        if (index < 0 || index >= Count)
            return false;
        (index == 0 ? x : y) = value;
        return true;
    }

    // "%10f %10f\n" to standard output.
    void Print() const;

    // The data-map form: the value becomes an Array of two Floats (the flag has no effect).
    bool SerializeOut(HexialValue* value, bool flag) const;
    // Reads x and y from the first two children; too few leave the vector unchanged.
    bool SerializeIn(const HexialValue* value, bool flag);
};

// The stream form: a "Vector2" group of that name holding two unnamed Floats.
void SerializeVec2(Vec2& vector, const char* name, IStream* stream);

} // namespace Hx

inline Hx::Vec2 Min(const Hx::Vec2& a, const Hx::Vec2& b)
{
    return Hx::Vec2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}

inline Hx::Vec2 Max(const Hx::Vec2& a, const Hx::Vec2& b)
{
    return Hx::Vec2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}
