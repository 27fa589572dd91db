#pragma once
#include <cstdint>

namespace Vo
{

// A small generator of its own (splitmix64), so that a seed gives the same scenery on every
// compiler and standard library.
class SceneryRandom
{
public:
    explicit SceneryRandom(uint64_t seed) : state(seed) {}

    uint32_t Next()
    {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }

    // In [low, high).
    float Uniform(float low, float high)
    {
        return low + (high - low) * static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
    }

    // In [0, count); 0 when count is not above 0.
    int Below(int count) { return count > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(count)) : 0; }

private:
    uint64_t state;
};

} // namespace Vo
