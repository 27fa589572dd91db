/*
 * Advances one shared 32-bit state on each draw and returns bits 16 to 30.
 */
#include "hexmoor/math/Rand.h"

namespace Hx
{

namespace
{

unsigned state = 1;

} // namespace

int Rand()
{
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void SRand(unsigned seed)
{
    state = seed;
}

} // namespace Hx
