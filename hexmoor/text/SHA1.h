#pragma once
#include <cstddef>
#include <cstdint>

// SHA-1 as FIPS 180-1 defines it, fed incrementally.
class SHA1
{
public:
    SHA1();
    virtual ~SHA1() = default;

    // Back to the start of a new message.
    void Restart();
    // Adding after the digest was taken, or past 2^64 bits of message, corrupts the hasher;
    // a corrupted hasher ignores further input until it is restarted.
    void AddBytes(const void* bytes, std::size_t count);
    // False, nothing copied, for a corrupted hasher. Taking it again returns the same words.
    bool GetDigest(uint32_t digest[5]);

private:
    void ProcessBlock();
    void Finish();

    uint32_t state[5];
    uint64_t lengthBits;
    unsigned char block[64];
    int blockUsed;
    bool computed;
    bool corrupted;
};
