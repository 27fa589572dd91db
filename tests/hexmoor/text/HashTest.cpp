/*
 * Checks the string hash and the SHA-1 digest against fixed answers. The hash table goes through
 * MurmurHash2A directly and through StringKeyHash with both string types, so the three routes must
 * agree. Digests become hex text before they are compared, and the last test follows one hasher
 * through reading, adding and restarting.
 */
#include "hexmoor/text/MurmurHash2A.h"
#include "hexmoor/text/SHA1.h"
#include "hexmoor/text/StringKeyHash.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(MurmurHash2ATest, KnownValues)
{
    const struct
    {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0x3816755Bu},
        {"abc", 0x6FB8CFA0u},
        {"abcd", 0xE0F2833Eu},
        {"ArrowKeyLeaning", 0x3913F835u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MurmurHash2A(std::strlen(c.text), c.text), c.hash);
        EXPECT_EQ(Hx::StringKeyHash()(Hx::String(c.text)), c.hash);
        EXPECT_EQ(Hx::StringKeyHash()(std::string(c.text)), c.hash);
    }
}

// Each pass writes eight digits and a terminator that the next pass overwrites; the last
// terminator lands at index 40, hence 41 chars.
std::string Hex(const uint32_t digest[5])
{
    char text[41];
    for (int i = 0; i < 5; ++i)
        std::snprintf(text + 8 * i, 9, "%08x", digest[i]);
    return text;
}

TEST(SHA1Test, StandardVectors)
{
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message.substr(0, 16));
        uint32_t digest[5];

        SHA1 whole;
        whole.AddBytes(c.message.data(), c.message.size());
        ASSERT_TRUE(whole.GetDigest(digest));
        EXPECT_EQ(Hex(digest), c.digest);

        // Fed in uneven pieces that straddle block boundaries.
        SHA1 pieces;
        // The empty message skips this loop, so its digest is taken with nothing ever added; the
        // million-byte one ends on a single-byte piece.
        for (std::size_t at = 0; at < c.message.size(); at += 37)
            pieces.AddBytes(c.message.data() + at, std::min<std::size_t>(37, c.message.size() - at));
        ASSERT_TRUE(pieces.GetDigest(digest));
        EXPECT_EQ(Hex(digest), c.digest);
    }
}

TEST(SHA1Test, DigestIsStableAndAddingAfterItCorrupts)
{
    SHA1 hasher;
    hasher.AddBytes("abc", 3);
    uint32_t first[5];
    uint32_t again[5];
    ASSERT_TRUE(hasher.GetDigest(first));
    ASSERT_TRUE(hasher.GetDigest(again));
    EXPECT_EQ(Hex(first), Hex(again));

    // Adding zero bytes after a digest must leave the hasher readable.
    hasher.AddBytes("abc", 0);
    EXPECT_TRUE(hasher.GetDigest(again));

    // One real byte after a digest makes the next read fail, and the caller's array must keep its
    // contents.
    hasher.AddBytes("d", 1);
    uint32_t untouched[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(hasher.GetDigest(untouched));
    EXPECT_EQ(untouched[0], 1u);

    // Restart also clears the failed state, so the same input gives the first digest again.
    hasher.Restart();
    hasher.AddBytes("abc", 3);
    ASSERT_TRUE(hasher.GetDigest(again));
    EXPECT_EQ(Hex(first), Hex(again));
}

} // namespace
