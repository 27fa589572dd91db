/*
 * Computes a 160-bit SHA-1 digest over bytes that arrive in pieces of any size. They collect in a
 * 64-byte block that is folded into the five state words whenever it fills, so blockUsed is below
 * 64 between calls. The first digest request pads and closes the message, after which the state
 * words hold the result until a restart.
 */
#include "hexmoor/text/SHA1.h"

namespace
{

inline uint32_t Rotl(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

} // namespace

SHA1::SHA1()
{
    Restart();
}

void SHA1::Restart()
{
    state[0] = 0x67452301u;
    state[1] = 0xEFCDAB89u;
    state[2] = 0x98BADCFEu;
    state[3] = 0x10325476u;
    state[4] = 0xC3D2E1F0u;
    lengthBits = 0;
    blockUsed = 0;
    computed = false;
    corrupted = false;
}

void SHA1::AddBytes(const void* bytes, std::size_t count)
{
    // Tested before the computed flag, so an empty addition after the digest does not corrupt the
    // hasher.
    if (count == 0)
        return;
    if (computed)
        corrupted = true;
    if (corrupted || !bytes)
        return;
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Stops before the bit count would wrap, since the padding has to store it in 64 bits.
        if (lengthBits > UINT64_MAX - 8)
        {
            corrupted = true;
            return;
        }
        lengthBits += 8;
        block[blockUsed++] = data[i];
        if (blockUsed == 64)
            ProcessBlock();
    }
}

bool SHA1::GetDigest(uint32_t digest[5])
{
    if (corrupted)
        return false;
    if (!computed)
        Finish();
    for (int i = 0; i < 5; ++i)
        digest[i] = state[i];
    return true;
}

void SHA1::ProcessBlock()
{
    uint32_t words[80];
    for (int t = 0; t < 16; ++t)
        words[t] = static_cast<uint32_t>(block[t * 4]) << 24 | static_cast<uint32_t>(block[t * 4 + 1]) << 16 |
                   static_cast<uint32_t>(block[t * 4 + 2]) << 8 | static_cast<uint32_t>(block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t)
        words[t] = Rotl(words[t - 3] ^ words[t - 8] ^ words[t - 14] ^ words[t - 16], 1);

    // The rounds work on copies because the previous state is added back in afterwards.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int t = 0; t < 80; ++t)
    {
        uint32_t f, k;
        if (t < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (t < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (t < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t next = Rotl(a, 5) + f + e + words[t] + k;
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    blockUsed = 0;
}

void SHA1::Finish()
{
    // Padding: one bit, zeros up to 56 bytes of the last block, then the length in bits.
    block[blockUsed++] = 0x80;
    // The length needs the last 8 bytes. After 55 message bytes the marker makes blockUsed 56 and
    // everything fits; after 60 it makes 61, so this block is zero-filled and processed, and the
    // length goes into another one.
    if (blockUsed > 56)
    {
        while (blockUsed < 64)
            block[blockUsed++] = 0;
        ProcessBlock();
    }
    while (blockUsed < 56)
        block[blockUsed++] = 0;
    // Most significant byte first: a 3-byte message has 24 bits, so only block[63] is nonzero.
    for (int i = 0; i < 8; ++i)
        block[56 + i] = static_cast<unsigned char>(lengthBits >> (56 - 8 * i));
    ProcessBlock();
    computed = true;
}
