/*
 * Checks the random number sources against fixed expected values, so a changed sequence fails a
 * test. The free functions draw from one stream shared by the whole program, so each test of that
 * stream seeds it before drawing, and its draws must run in the written order. Hx::Random objects
 * carry their own state and are seeded through the constructor, while Hx::SRand restarts the
 * Hx::Rand sequence. The weighted average is checked here as well, without random input.
 */
#include "hexmoor/math/Random.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/WeightedAverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Drawn during static initialisation, before any test can touch the stream.
const uint32_t firstDrawAfterStartup = RandomU32();

void SeedPublishedState()
{
    RandomSeed(123456789, 362436069, 521288629, 88675123);
}

TEST(RandomStreamTest, StartsWithThePublishedXorshiftSequence)
{
    // An unseeded stream must already stand at the start of the published sequence.
    EXPECT_EQ(firstDrawAfterStartup, 3701687786u);
    SeedPublishedState();
    const uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u};
    for (uint32_t value : expected)
        EXPECT_EQ(RandomU32(), value);
}

TEST(RandomStreamTest, SeedWithZerosChangesNothing)
{
    SeedPublishedState();
    RandomSeed(0, 0, 0, 0);
    EXPECT_EQ(RandomU32(), 3701687786u);

    // A zero b leaves y, z and w even when c and d are given.
    SeedPublishedState();
    RandomSeed(0, 0, 7, 7);
    EXPECT_EQ(RandomU32(), 3701687786u);
}

TEST(RandomStreamTest, RawFloatIsTheWordScaledBy2ToMinus15)
{
    SeedPublishedState();
    // Each raw draw uses up one word: 3701687786 / 32768 is about 112966.55, so raw values are not
    // confined to 0..1, and the double below comes from the second word.
    EXPECT_FLOAT_EQ(RandomRawFloat(), 3701687786.0f / 32768.0f);
    EXPECT_DOUBLE_EQ(RandomRawDouble(), 458299110.0 / 32768.0);
}

TEST(RandomStreamTest, RangesHoldTheirBoundsWhicheverWayRoundTheyAreGiven)
{
    SeedPublishedState();
    bool seen[4] = {};
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t n = RandomInt(3, 1);
        // Integer ranges include both ends, float ranges leave out the upper one. The asserts also
        // stop the test before n could index outside seen.
        ASSERT_GE(n, 1u);
        ASSERT_LE(n, 3u);
        seen[n] = true;

        EXPECT_EQ(RandomInt(5, 5), 5u);

        const float f = RandomFloat(2.0f, 1.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LT(f, 2.0f);

        const double d = RandomDouble(-1.0, -3.0);
        ASSERT_GE(d, -3.0);
        ASSERT_LT(d, -1.0);
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]);
}

TEST(RandomStreamTest, DegenerateRangesNeitherCrashNorLeaveTheRange)
{
    SeedPublishedState();
    // The span 0xFFFFFFFF - 0 + 1 wraps to 0 in 32 bits, so it cannot serve as a divisor; the
    // whole word must come back unchanged.
    EXPECT_EQ(RandomInt(0, 0xFFFFFFFFu), 3701687786u);
    EXPECT_EQ(RandomFloat(4.0f, 4.0f), 4.0f);
    EXPECT_EQ(RandomDouble(-2.0, -2.0), -2.0);
    const Hx::Vec3 v = RandomVec3(1.5f, 1.5f);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.z, 1.5f);
}

TEST(RandomStreamTest, RandomVec3DrawsZThenYThenX)
{
    SeedPublishedState();
    const float z = RandomRawFloat();
    const float y = RandomRawFloat();
    const float x = RandomRawFloat();
    SeedPublishedState();
    const Hx::Vec3 v = RandomVec3(10.0f, -10.0f);
    // The remainder is taken over the width 20 and added to the lower bound: z gets the first
    // word, 112966.55, whose remainder 6.55 gives about -3.45.
    EXPECT_FLOAT_EQ(v.x, -10.0f + std::fmod(x, 20.0f));
    EXPECT_FLOAT_EQ(v.y, -10.0f + std::fmod(y, 20.0f));
    EXPECT_FLOAT_EQ(v.z, -10.0f + std::fmod(z, 20.0f));
}

TEST(RandomTest, SeededSequencesAreReproducible)
{
    struct Case
    {
        uint32_t seed;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {1, {1518064717u, 3071869835u, 3808236665u, 1111841835u}},
        {12345, {895734861u, 2241594251u, 483529849u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        Hx::Random random(c.seed);
        for (uint32_t word : c.words)
            EXPECT_EQ(random.NextU32(), word);
        // The getter still reports the constructor's seed after several draws, not the running
        // state.
        EXPECT_EQ(random.GetSeedW(), c.seed);
        EXPECT_EQ(random.GetSeedZ(), 362436069u);
    }
}

TEST(RandomTest, ZeroSeedMeansTheDefaultWord)
{
    Hx::Random zero(0);
    Hx::Random explicitDefault(521288629);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(zero.NextU32(), explicitDefault.NextU32());
}

TEST(RandomTest, IntAndFloatDrawsComeFromTheSameStep)
{
    // Seed 1 draws r = 759032357, 1535934916, 1904118331 in its first three steps.
    Hx::Random random(1);
    // The bound is inclusive, so the divisor is 99 + 1 and the result is 57.
    EXPECT_EQ(random.NextInt(99), 759032357 % 100);
    EXPECT_EQ(random.NextInt(0x7FFFFFFF), 1535934916);
    EXPECT_FLOAT_EQ(random.NextFloat(2.0f, 4.0f), 2.0f + 2.0f * 1904118331.0f * 4.656613e-10f);
}

// The one r of -1 in about 2^31 draws: seed 193759645 reaches it on its 87618th step (w ends in
// sixteen zero bits where z's low bits, but the lowest, are zero). Every other draw keeps its
// remainder.
TEST(RandomTest, EveryIndexDrawIsInItsRange)
{
    Hx::Random random(193759645);
    for (int i = 1; i < 87618; ++i)
        random.NextU32();
    // The copy looks at the coming word without moving the original, which must still produce it
    // for NextInt.
    Hx::Random same = random;
    EXPECT_EQ(same.NextU32(), 0u);
    // With r = -1 the plain remainder by 5 would be -1; the result has to be 4 to stay in 0..4.
    EXPECT_EQ(random.NextInt(4), 4);
    Hx::Random one(1);
    EXPECT_EQ(one.NextInt(6), 759032357 % 7);
}

TEST(RandomTest, RemainderByZeroGivesZero)
{
    Hx::Random random(7);
    // A bound of -1 makes the divisor -1 + 1 = 0, which must not reach an integer division.
    EXPECT_EQ(random.NextInt(-1), 0);
}

TEST(RandTest, MatchesTheWindowsRuntime)
{
    Hx::SRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(Hx::Rand(), value);

    Hx::SRand(12345);
    int largest = 0;
    for (int i = 0; i < 100000; ++i)
        largest = std::max(largest, Hx::Rand());
    EXPECT_EQ(largest, Hx::RandMax);
}

TEST(WeightedAverageTest, Cases)
{
    // The weighted sum is divided by the total weight: (1 * 10 + 3 * 20) / 4 = 17.5. A total of
    // zero gives 0, even when the weights 2 and -2 are not zero themselves.
    const struct
    {
        float weights[2];
        float values[2];
        float expected;
    } cases[] = {
        {{0, 0}, {10, 20}, 0.0f},
        {{1, 3}, {10, 20}, 17.5f},
        {{2, -2}, {1, 1}, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WeightedAverage(c.weights, c.values, 2), c.expected);
}

} // namespace
