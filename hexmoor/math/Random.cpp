/*
 * Steps two multiply-with-carry halves and joins their low 16 bits into each result.
 */
#include "hexmoor/math/Random.h"

namespace Hx
{

Random::Random(uint32_t seed) : seedW(seed != 0 ? seed : 0x1F123BB5u), seedZ(0x159A55E5u), w(seedW), z(seedZ)
{
}

void Random::Step()
{
    w = 23163u * (w & 0xFFFFu) + (w >> 16);
    z = 30903u * (z & 0xFFFFu) + (z >> 16);
}

int32_t Random::Draw() const
{
    // The shift leaves 0 to 2^31 - 1, so subtracting 1 wraps a zero round to -1.
    return static_cast<int32_t>((((w << 16) + (z & 0xFFFEu)) >> 1) - 1u);
}

uint32_t Random::NextU32()
{
    Step();
    return (w << 16) + (z & 0xFFFFu);
}

int Random::NextInt(int max)
{
    Step();
    // Widened before the addition, so a max of 2147483647 does not overflow.
    const int64_t divisor = static_cast<int64_t>(max) + 1;
    if (divisor == 0)
        return 0;
    const int64_t remainder = Draw() % divisor;
    return static_cast<int>(remainder < 0 ? remainder + divisor : remainder);
}

float Random::NextFloat(float min, float max)
{
    Step();
    return min + (max - min) * static_cast<float>(Draw()) * 4.656613e-10f;
}

} // namespace Hx
