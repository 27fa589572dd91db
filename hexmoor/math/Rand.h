#pragma once

namespace Hx
{

// The C run-time generator the game's formulas were tuned on: the Windows linear
// congruential generator with results in 0..RandMax, seeded with 1 until SRand is called.
// All game code draws from these, never from the C library's rand, so a seed gives the same
// numbers on every platform.
constexpr int RandMax = 32767;

int Rand();
void SRand(unsigned seed);

} // namespace Hx
