/*
 * Converts between 32-bit and 16-bit floats by moving sign, exponent and mantissa with integer
 * operations on copied bit patterns. Each direction handles infinity and NaN, normal numbers,
 * subnormals and zero separately. The array functions apply the scalar ones element by element.
 */
#include "platform/gfx/HalfFloat.h"

#include <cstring>

namespace Gfx
{

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude >= 0x7F800000)
        return sign | (magnitude > 0x7F800000 ? 0x7E00 : 0x7C00);
    // 65520 and above round to infinity.
    if (magnitude >= 0x477FF000)
        return sign | 0x7C00;
    // 0x38800000 is 2^-14, the smallest normal half. Below 0x33000000, which is 2^-25, even the
    // smallest subnormal is too far away, so only the sign is left.
    if (magnitude < 0x38800000)
    {
        // Subnormal half: shift the mantissa (with its implicit bit) into place and round.
        if (magnitude < 0x33000000)
            return sign;
        const uint32_t exponent = magnitude >> 23;
        const uint32_t mantissa = (magnitude & 0x7FFFFF) | 0x800000;
        // Exponents 102 to 112 give shifts of 24 to 14. For 2^-24 the exponent is 103, and
        // 0x800000 >> 23 gives 1, the smallest subnormal.
        const uint32_t shift = 126 - exponent;
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1);
        const uint32_t middle = 1u << (shift - 1);
        if (rest > middle || (rest == middle && (half & 1)))
            ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // Subtracting 0x38000000 lowers the exponent bias from 127 to 15: 1.0 is 0x3F800000 and
    // becomes 0x3C00. A carry from rounding up runs into the exponent, which is the correct next
    // value.
    uint32_t half = ((magnitude - 0x38000000) >> 13);
    const uint32_t rest = magnitude & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1)))
        ++half;
    return static_cast<uint16_t>(sign | half);
}

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
    uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // 113 is the float exponent of 2^-14. Mantissa 1 needs ten shifts to reach the implicit
        // bit, which leaves 103, or 2^-24. Zero was handled above, so the loop ends.
        exponent = 113;
        while (!(mantissa & 0x400))
        {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void Float32To16Array(uint16_t* out, const float* in, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        out[i] = FloatToHalf(in[i]);
}

void Float16To32Array(float* out, const uint16_t* in, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        out[i] = HalfToFloat(in[i]);
}

} // namespace Gfx
