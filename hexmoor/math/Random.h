#pragma once
#include <cstdint>

namespace Hx
{

// A self-contained multiply-with-carry generator whose sequence depends only on its seed,
// so that a seed reproduces what was generated from it.
class Random
{
public:
    // A seed of 0 means 521288629, the default w.
    explicit Random(uint32_t seed);

    // (w << 16) + (z AND 0xFFFF).
    uint32_t NextU32();
    // The remainder of r by max + 1, with -1 <= r <= 2^31 - 2, from 0 to max: the rare r of -1
    // gives max, where a signed remainder would fall outside. A max of -1 (a remainder by 0)
    // gives 0.
    int NextInt(int max);
    // min + (max - min) * r * 2^-31.
    float NextFloat(float min, float max);

    uint32_t GetSeedW() const { return seedW; }
    uint32_t GetSeedZ() const { return seedZ; }

private:
    void Step();
    int32_t Draw() const;

    uint32_t seedW;
    uint32_t seedZ;
    uint32_t w;
    uint32_t z;
};

} // namespace Hx
