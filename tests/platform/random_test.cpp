/*
 * Checks the seeded random generator from platform/os.hpp: a seed reproduces a known reference
 * stream, equal seeds repeat and neighbouring seeds differ, randomInt covers an inclusive range
 * given in either order, even the full int span, and draws and fractions spread evenly. The
 * generator is reached only through free functions, so every test calls seedRandom first to start
 * from a known state.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "platform/os.hpp"

namespace orvalis::platform {
namespace {

// Reseeds, then records n draws from 0..1000000, so comparing two calls compares whole sequences
// from a given seed.
std::vector<int> draws(uint32_t seed, int n) {
    seedRandom(seed);
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(randomInt(0, 1000000));
    return out;
}

TEST(RandomTest, MatchesTheReferenceGenerator) {
    // The reference PCG32 demo (seed 42, sequence 54) prints these first outputs.
    seedRandom(42);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected)
        EXPECT_EQ(uint32_t(randomFraction() * 4294967296.0), e);
}

TEST(RandomTest, FixedSeedRepeatsTheSequence) {
    EXPECT_EQ(draws(1234, 50), draws(1234, 50));
    EXPECT_NE(draws(1234, 50), draws(1235, 50));
}

TEST(RandomTest, RangesAreInclusiveAndSwapped) {
    seedRandom(7);
    struct Case {
        int lo, hi;
    };
    // {5, 1} checks that reversed bounds are swapped and {9, 9} checks a one-value range; with
    // 2000 draws over at most five values, a value that never appears points to a bias.
    for (const Case c : {Case{1, 3}, Case{5, 1}, Case{-2, 2}, Case{9, 9}}) {
        const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        // Counts are indexed by v - lo, so for {-2, 2} the values -2..2 land in slots 0..4.
        std::vector<int> seen(size_t(hi - lo + 1));
        for (int i = 0; i < 2000; ++i) {
            const int v = randomInt(c.lo, c.hi);
            ASSERT_GE(v, lo) << c.lo << ".." << c.hi;
            ASSERT_LE(v, hi) << c.lo << ".." << c.hi;
            ++seen[size_t(v - lo)];
        }
        for (size_t k = 0; k < seen.size(); ++k)
            EXPECT_GT(seen[k], 0) << "never drew " << lo + int(k);
    }
    EXPECT_EQ(randomInt(0, 0), 0);
    EXPECT_EQ(randomInt(-0, 0), 0);
}

TEST(RandomTest, ExtremeBoundsStayInRange) {
    seedRandom(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // INT_MIN..INT_MAX holds 2^32 values, more than an int can count, so this checks that the
        // widest range neither traps nor loses one sign.
        const int v = randomInt(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
        // Here hi + 1 would overflow an int.
        const int w = randomInt(INT_MAX - 1, INT_MAX);
        EXPECT_GE(w, INT_MAX - 1);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
    seedRandom(99);
    std::array<int, 10> counts{};
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        ++counts[size_t(randomInt(0, 9))];
    for (int c : counts)
        EXPECT_NEAR(c, n / 10, n / 100);
    std::array<int, 4> quarters{};
    for (int i = 0; i < n; ++i) {
        const double f = randomFraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        // f * 4 maps [0, 1) to quarters 0..3; the two asserts above keep the index in bounds.
        ++quarters[size_t(f * 4)];
    }
    for (int q : quarters)
        EXPECT_NEAR(q, n / 4, n / 50);
}

} // namespace
} // namespace orvalis::platform
