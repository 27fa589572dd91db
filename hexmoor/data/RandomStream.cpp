/*
 * Advances one shared state of four words; each draw, whatever its type, takes one step of it. An
 * extra call anywhere therefore shifts the numbers that later callers get.
 */
#include "hexmoor/data/RandomStream.h"

#include <cmath>

namespace
{

uint32_t x = 123456789;
uint32_t y = 362436069;
uint32_t z = 521288629;
uint32_t w = 88675123;

} // namespace

uint32_t RandomU32()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float RandomRawFloat()
{
    return static_cast<float>(RandomU32()) * 0.000030517578125f;
}

double RandomRawDouble()
{
    return static_cast<double>(RandomU32()) * 0.000030517578125;
}

void RandomSeed(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Ignoring zeros here keeps a seed from making all four words zero, a state that would yield
    // zeros for ever.
    if (a != 0)
        x = a;
    if (b != 0)
    {
        y = b;
        z = c;
        w = d;
    }
}

uint32_t RandomInt(uint32_t a, uint32_t b)
{
    const uint32_t lo = a < b ? a : b;
    const uint32_t hi = a < b ? b : a;
    // Bounds 7 and 3 give lo 3 and size 5; a draw of 12 then returns 3 + 12 % 5 = 5.
    const uint32_t size = hi - lo + 1;
    const uint32_t r = RandomU32();
    // The full 32-bit range has a size that wraps to 0: every value is in range.
    return size == 0 ? r : lo + r % size;
}

float RandomFloat(float a, float b)
{
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    const float r = RandomRawFloat();
    // Equal bounds are answered apart because fmod by zero is not a number.
    return hi == lo ? lo : lo + std::fmod(r, hi - lo);
}

double RandomDouble(double a, double b)
{
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    const double r = RandomRawDouble();
    return hi == lo ? lo : lo + std::fmod(r, hi - lo);
}
