#pragma once
#include <cstdint>

namespace Gfx
{

// 16-bit floats as Direct3D stores them (1 sign, 5 exponent, 10 mantissa bits). Conversion
// rounds to the nearest value, ties to even; too large values become infinity, NaN stays NaN.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
void Float32To16Array(uint16_t* out, const float* in, unsigned count);
void Float16To32Array(float* out, const uint16_t* in, unsigned count);

} // namespace Gfx
