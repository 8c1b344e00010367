/*
 * Tests the kit's small helpers on the headless backend: fatalError's notice and exit code,
 * inclusive ranges, integer and float limiting, truncated distance, a cubic curve, lenient hex
 * parsing, rounding, bit rotation, swapping and seeded random floats. limitFloat's cyclic mode is
 * checked against a table and against literalCycle, a direct copy of its stepping loop. The inputs
 * for that check are placed a few floats around each step's landing points. aStepLandsInside
 * decides what to demand where that loop would never end.
 */
#include "kit/utils.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

TEST(UtilsTest, FatalErrorEndsWithCodeOneAfterAPlainBox) {
    namespace hc = platform::headless_control;
    platform::initPlatform(platform::BackendKind::headless);
    hc::reset();
    // Starting at -100 makes a call that returns without ending the program fail the check below.
    int code = -100;
    try {
        fatalError(u"ERROR: Missing data file. Please reinstall.");
    } catch (const platform::ProgramExit& e) { // the headless endProgram
        code = e.code;
    }
    EXPECT_EQ(code, 1) << "a failure is not reported as success";
    ASSERT_EQ(hc::record().notices.size(), 1u);
    EXPECT_EQ(hc::record().notices[0].first, u"ERROR: Missing data file. Please reinstall.");
    EXPECT_EQ(hc::record().notices[0].second, int(platform::Notice::plain));
    // Reset again so the recorded notice does not reach later tests.
    hc::reset();
}

TEST(UtilsTest, InRangeIsInclusive) {
    EXPECT_TRUE(inRange(5, 5, 5));
    EXPECT_FALSE(inRange(4, 5, 9));
    EXPECT_TRUE(inRange(9, 5, 9));
    EXPECT_FALSE(inRange(10, 5, 9));
}

TEST(UtilsTest, LimitValueClampsWrapsAndCycles) {
    struct Case {
        int v, lo, hi;
        bool wrap, cycle;
        int expected;
    };
    // Without wrap the value is clamped. With wrap alone, below lo gives hi and above hi gives lo.
    // With cycle it is taken modulo hi - lo + 1: 11 in 5..9 is 5 + (6 mod 5) = 6, and -21 is 5 +
    // (-26 mod 5) = 9.
    const Case cases[] = {
        {7, 1, 4, false, false, 4},
        {-3, 1, 4, false, false, 1},
        {3, 1, 4, false, false, 3},
        {0, 1, 4, true, false, 4},
        {5, 1, 4, true, false, 1},
        {3, 5, 9, true, false, 9},
        {100, 5, 9, true, false, 5},
        {-100, 5, 9, true, false, 9},
        {7, 5, 9, true, false, 7},
        {11, 5, 9, true, true, 6},
        {4, 5, 9, true, true, 9},
        {10, 5, 9, true, true, 5},
        {3, 5, 9, true, true, 8},
        {5, 5, 9, true, true, 5},
        {9, 5, 9, true, true, 9},
        {-21, 5, 9, true, true, 9},
        {1000003, 5, 9, true, true, 8},
        {INT_MAX, 5, 9, true, true, 7},
        {INT_MIN, 5, 9, true, true, 7},
        {INT_MAX, INT_MIN, INT_MAX, true, true, INT_MAX},
        {8, 9, 5, false, false, 8},
        {12, 9, 5, true, true, 7}, // bounds given the wrong way round
    };
    // The INT_MAX and INT_MIN cases need arithmetic wider than int, since v - lo and the full
    // range's size 2^32 overflow 32 bits. With swapped bounds 9..5, 8 stays as it is without wrap,
    // and cycling 12 gives the 5..9 answer, 7.
    for (const auto& c : cases) {
        EXPECT_EQ(limitValue(c.v, c.lo, c.hi, c.wrap, c.cycle), c.expected)
            << c.v << " into " << c.lo << ".." << c.hi << " wrap " << c.wrap << " cycle "
            << c.cycle;
    }
}

TEST(UtilsTest, LimitFloatStepsUntilTheTruncatedValueIsInRange) {
    // Cyclic: whole steps of hi - lo + 1 until v, lo and hi truncated toward
    // zero are in range, so a value just below lo may stay where it is.
    struct Case {
        float v, lo, hi;
        bool wrap, cycle;
        float expected;
    };
    // 10.25 in 5..9 steps down once to 5.25. -8.25 in 0..4 becomes -3.25, whose truncation -3 is
    // outside, and then 1.75. -0.5 truncates to 0 and stays.
    const Case cases[] = {
        {7.5f, 1, 4, false, false, 4},
        {0.5f, 1, 4, true, false, 4},
        {4.5f, 1, 4, true, false, 1},
        {9.5f, 5, 9, true, true, 9.5f},
        {10.25f, 5, 9, true, true, 5.25f},
        {23.5f, 5, 9, true, true, 8.5f},
        {-8.25f, 0, 4, true, true, 1.75f},
        {-1.62f, 0, 0, true, true, -0.62f},
        {-2.5f, 0, 0, true, true, -0.5f},
        {-0.5f, -3, -1, true, true, -3.5f},
        {0.5f, -3, -1, true, true, -2.5f},
        {-7.3f, -5, -1, true, true, -2.3f},
        {-5.5f, -5, -1, true, true, -5.5f},
        {-1.5f, 0, 4, true, true, 3.5f},
        {-0.5f, 0, 4, true, true, -0.5f},
        {-161.665f, 0, 6, true, true, -0.665f},
        {-163.75f, 2.25f, 11, true, true, 2.0f},
        {-1000.62f, 0, 0, true, true, -0.62f},
        {1000000.5f, 5, 9, true, true, 5.5f},
        // A pass in which both tests fire still moves it through rounding.
        {4.99999952f, 5, 9, true, true, 5.0f},
        // Where no pass moves it, the value modulo the range's size.
        {4.5f, 5, 9, true, true, 9.5f},
        {1e9f, 0, 9, true, true, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(limitFloat(c.v, c.lo, c.hi, c.wrap, c.cycle), c.expected, 1e-4)
            << c.v << " into " << c.lo << ".." << c.hi << " wrap " << c.wrap << " cycle "
            << c.cycle;
    }
}

// The cyclic loop as written: whole steps of hi - lo + 1 until v, lo and hi
// truncated toward zero are in range. Empty where a pass leaves the value as
// it was, so that it would repeat for ever.
std::optional<float> literalCycle(float v, float lo, float hi) {
    const float size = hi - lo + 1.0f;
    for (;;) {
        if (inRange(int(v), int(lo), int(hi))) return v;
        const float before = v;
        // Both tests run in one pass, so a value that overshoots after adding can be pulled
        // straight back; if that leaves v unchanged, the loop has no way out.
        if (v < lo) v += size;
        if (v > hi) v -= size;
        if (v == before) return std::nullopt;
    }
}

// Whether v plus some whole number of steps, in exact arithmetic, ends the loop.
bool aStepLandsInside(float v, float lo, float hi) {
    // k0 puts v at or just below lo. Trying k0 - 1 through k0 + 2 in long double covers every
    // landing near the range without the float rounding of each pass.
    const long double size = hi - lo + 1.0f, k0 = std::floor((lo - (long double)v) / size);
    for (long double k = k0 - 1; k <= k0 + 2; ++k) {
        const long double t = std::trunc(v + k * size);
        if (std::trunc(lo) <= t && t <= std::trunc(hi)) return true;
    }
    return false;
}

TEST(UtilsTest, LimitFloatFollowsTheLiteralLoopOnEdgeInputs) {
    // Bounds whole and fractional, around zero, and with steps that round at
    // every pass (hi - lo + 1 with low bits); values a few floats either side
    // of every step's landing points, near and over a thousand steps away.
    struct Range {
        float lo, hi;
    };
    const Range ranges[] = {{5, 9},        {0, 4},          {0, 0},         {-3, -1},
                            {-5, -1},      {2.25f, 11},     {0, 6},         {-0.5f, 0.5f},
                            {0, 0.1f},     {1.3f, 2.1f},    {-7.7f, -3.2f}, {-2.5f, 3.75f},
                            {0.5f, 0.75f}, {1e6f, 1e6f + 4}};
    // Steps -70..70 cover every nearby multiple, and ±100 to ±20000 reach values where float
    // spacing has grown.
    std::vector<int> steps;
    for (int k = -70; k <= 70; ++k)
        steps.push_back(k);
    for (int k : {100, 257, 1000, 4099, 20000}) {
        steps.push_back(k);
        steps.push_back(-k);
    }
    int compared = 0, endless = 0, failures = 0;
    std::ostringstream first;
    for (const Range& r : ranges) {
        const float size = r.hi - r.lo + 1.0f;
        for (int k : steps) {
            // These are the points where the truncated value enters or leaves the range: lo, hi,
            // hi + 1 and their truncations.
            for (double edge : {double(r.lo), double(r.hi), double(r.hi) + 1.0,
                                std::trunc(double(r.lo)), std::trunc(double(r.hi)) + 1.0}) {
                float v = float(edge + double(k) * size);
                // Start three floats below the landing point and test seven neighbours, so each
                // edge is checked from both sides.
                for (int i = 0; i < 3; ++i)
                    v = std::nextafter(v, -INFINITY);
                for (int i = 0; i < 7; ++i, v = std::nextafter(v, INFINITY)) {
                    const float got = limitFloat(v, r.lo, r.hi, true, true);
                    const std::optional<float> loop = literalCycle(v, r.lo, r.hi);
                    bool ok;
                    // Where the loop ends, limitFloat must return the same float. Where it does
                    // not, the result must truncate into range only if some whole number of exact
                    // steps could get there.
                    if (loop) {
                        ++compared;
                        ok = got == *loop;
                    } else {
                        ++endless;
                        ok = !aStepLandsInside(v, r.lo, r.hi) ||
                             inRange(int(got), int(r.lo), int(r.hi));
                    }
                    if (!ok && failures++ < 8) {
                        first << std::setprecision(9) << "\n  " << v << " into " << r.lo << ".."
                              << r.hi << ": " << got << ", the loop ";
                        if (loop)
                            first << *loop;
                        else
                            first << "never ends";
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << compared << " inputs the loop ends and " << endless
                           << " it does not:" << first.str();
    EXPECT_GT(endless, 0) << "the table holds inputs on which no pass moves the value";
}

TEST(UtilsTest, DistanceIsTruncated) {
    EXPECT_EQ(getDistance(0, 0, 3, 4), 5);
    EXPECT_EQ(getDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(getDistance(10, 10, 10, 10), 0);
    EXPECT_EQ(getDistance(5, 9, 2, 5), 5);
    // 50000² + 50000² = 5e9, whose root 70710.67 truncates to 70710.
    EXPECT_EQ(getDistance(0, 0, 50000, 50000), 70710) << "the squares exceed 32 bits";
}

TEST(UtilsTest, CurveRunsFromStartToTheThirdArgument) {
    for (float t : {0.0f, 1.0f}) {
        // The third argument is the end point and the fourth the second control point, so at t = 1
        // the result is 90 or 40.
        EXPECT_DOUBLE_EQ(curvePointX(10, -500, 90, 700, t), t == 0 ? 10 : 90);
        EXPECT_DOUBLE_EQ(curvePointY(-20, 33, 40, 1000, t), t == 0 ? -20 : 40);
    }
    // Halfway: (a + 3b + 3d + c) / 8, so the control point next to the end weighs like the one next
    // to the start.
    EXPECT_DOUBLE_EQ(curvePointX(0, 8, 0, 0, 0.5f), 3.0);
    EXPECT_DOUBLE_EQ(curvePointX(0, 0, 0, 8, 0.5f), 3.0);
    EXPECT_DOUBLE_EQ(curvePointX(0, 0, 8, 0, 0.5f), 1.0);
    EXPECT_DOUBLE_EQ(curvePointX(0, 0, 8, 0, 0.25f), 8 * 0.25 * 0.25 * 0.25);
}

TEST(UtilsTest, HexToIntSkipsOtherCharacters) {
    struct Case {
        const char16_t* text;
        int expected;
    };
    // Characters other than hex digits are skipped, so 1G2 reads as 0x12 = 18 and 0x1A as 0, 1, A
    // = 26. Each digit shifts the value left four bits, so a ninth digit pushes the leading 1 out.
    const Case cases[] = {
        {u"ff", 255},           {u"FF", 255},      {u"1G2", 18},      {u"", 0}, {u"0x1A", 26},
        {u"7fffffff", INT_MAX}, {u"FFFFFFFF", -1}, {u"100000000", 0}, // 32-bit arithmetic wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexToInt(c.text), c.expected) << std::string(c.text, c.text + 3);
}

TEST(UtilsTest, RoundToIntTakesHalvesAwayFromZero) {
    struct Case {
        double x;
        int expected;
    };
    // 1e300 and -1e300 saturate at INT_MAX and INT_MIN.
    const Case cases[] = {{2.5, 3}, {-2.5, -3}, {0.0, 0},         {2.4999, 2},      {-2.6, -3},
                          {0.5, 1}, {-0.4, 0},  {1e300, INT_MAX}, {-1e300, INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
}

TEST(UtilsTest, RotateBitsWithinTheWidth) {
    struct Case {
        int value, width, amount, expected;
    };
    // The value is first masked to width bits (0x1FF becomes 0xFF at amount 0). A negative amount
    // rotates right, and rotating by the width leaves the value unchanged. 5 is 101 in three bits,
    // so one step left gives 011 = 3.
    const Case cases[] = {
        {1, 8, 1, 2},           {0x80, 8, 1, 1},    {1, 8, -1, 0x80},
        {0x1FF, 8, 0, 0xFF},    {0x81, 8, 8, 0x81}, {0x81, 8, -8, 0x81},
        {0b0011, 4, 3, 0b1001}, {0x12, 8, 4, 0x21}, {int(0x80000001u), 32, 1, 3},
        {1, 32, -1, INT_MIN},   {5, 3, 1, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rotateBits(c.value, c.width, c.amount), c.expected)
            << c.value << " width " << c.width << " by " << c.amount;
    }
}

TEST(UtilsTest, SwapIntsExchanges) {
    int a = 3, b = -7;
    EXPECT_EQ(swapInts(a, b), 0);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 3);
}

TEST(UtilsTest, RandomFloatStaysInItsRangeAndRepeats) {
    // The same seed must give the same twenty values, each within the closed range, and an empty
    // range returns its one value.
    platform::seedRandom(5);
    float first[20];
    for (float& f : first) {
        f = randomFloat(-2.0f, 3.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 3.0f);
    }
    platform::seedRandom(5);
    for (float f : first)
        EXPECT_EQ(randomFloat(-2.0f, 3.0f), f);
    EXPECT_EQ(randomFloat(1.5f, 1.5f), 1.5f);
}

} // namespace
} // namespace orvalis
