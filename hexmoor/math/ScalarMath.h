#pragma once
#include <cmath>

namespace Hx
{

constexpr float Pi = 3.1415927f;
// Components closer to zero than this count as zero; also the relative tolerance of IsEqual.
constexpr double ComponentTolerance = 0.0001;
// Two vectors whose squared distance is below this are equal (closer than 0.0001).
constexpr double DistanceSqTolerance = 1e-8;

// Turns a number from a script or a data file into an index of 0..count-1, truncating
// toward zero as the original interface did. False, index untouched, for anything outside
// (not-a-number included), so a bad index never reaches the storage.
inline bool IndexFromNumber(double number, int count, int& index)
{
    if (!(number > -1.0 && number < static_cast<double>(count)))
        return false;
    index = static_cast<int>(number);
    return true;
}

} // namespace Hx

inline float DegToRad(float x)
{
    return x * 0.017453292f;
}

inline float RadToDeg(float x)
{
    return x * 57.29578f;
}

inline float Min(float a, float b)
{
    return b > a ? a : b;
}

inline float Max(float a, float b)
{
    return b > a ? b : a;
}

// Low wins when low > high.
inline float Clamp(float value, float low, float high)
{
    return Max(low, Min(value, high));
}

// One step, not a modulo: a value more than one range away stays outside.
inline float Wrap(float value, float low, float high)
{
    if (value < low)
        return value + (high - low);
    if (value > high)
        return value - (high - low);
    return value;
}

inline bool InRange(float value, float low, float high)
{
    return low <= value && value <= high;
}

// Absolute tolerance up to magnitude 1, relative above.
inline bool IsEqual(float a, float b)
{
    const float d = std::fabs(a - b);
    float m = Max(std::fabs(a), std::fabs(b));
    if (!(m > 1.0f))
        m = 1.0f;
    return d < m * Hx::ComponentTolerance;
}

inline bool IsEqual(double a, double b)
{
    const double d = std::fabs(a - b);
    double m = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    if (!(m > 1.0))
        m = 1.0;
    return d < m * Hx::ComponentTolerance;
}

inline bool IsPowOf2(int n)
{
    return n >= 1 && (n & (n - 1)) == 0;
}

inline bool IsPowOf2(unsigned n)
{
    return n != 0 && (n & (n - 1)) == 0;
}
