/*
 * Hashes a byte range to 32 bits: whole four-byte blocks first, then the leftover bytes, then the
 * length, each folded in by one mixing step, with closing shifts that carry high bits down.
 */
#include "hexmoor/text/MurmurHash2A.h"

namespace
{

constexpr uint32_t M = 0x5BD1E995u;
constexpr int R = 24;

inline void Mix(uint32_t& h, uint32_t k)
{
    k *= M;
    k ^= k >> R;
    k *= M;
    h *= M;
    h ^= k;
}

} // namespace

uint32_t MurmurHash2A(std::size_t length, const void* bytes)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    uint32_t h = 2;
    std::size_t left = length;
    while (left >= 4)
    {
        Mix(h, static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                   static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
        data += 4;
        left -= 4;
    }
    uint32_t tail = 0;
    switch (left)
    {
    case 3:
        tail ^= static_cast<uint32_t>(data[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= static_cast<uint32_t>(data[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= data[0];
        break;
    default:
        break;
    }
    // The tail is mixed in even when it is zero; skipping it would change the hashes of lengths
    // divisible by four.
    Mix(h, tail);
    Mix(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= M;
    h ^= h >> 15;
    return h;
}
