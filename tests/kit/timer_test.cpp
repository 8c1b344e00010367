/*
 * Checks TTimer on the headless backend's fake clock, which tests set with at() and move with
 * sleepMs. Construction copies the clock into frameDelay and timer. Each update turns the
 * milliseconds since frameDelay into delta in target frames (ms × targetFPS / 1000, floored at
 * 0.001). Once a second has passed since timer, it counts one second, moves timer to the clock and
 * sets FPS from that frame alone. getTime and getTime2 format durations.
 */
#include "kit/timer.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

namespace hc = platform::headless_control;

// The timer on the headless backend's fake clock, which only sleeps move.
class TimerTest : public ::testing::Test {
  protected:
    // Resetting the headless control state keeps clock values from one test out of the next.
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        hc::reset();
    }
    static void at(int32_t ms) { hc::setClock(ms); }
};

TEST_F(TimerTest, StartsFromTheClock) {
    at(12345);
    TTimer t(60.0f);
    EXPECT_EQ(t.frameDelay, 12345);
    EXPECT_EQ(t.timer, 12345);
    EXPECT_EQ(t.delta, 0.0f);
    EXPECT_EQ(t.seconds, 0);
    EXPECT_EQ(t.targetFPS, 60.0f);
    EXPECT_EQ(TTimer::create(30.0f)->targetFPS, 30.0f);
}

TEST_F(TimerTest, DeltaCountsTargetFrames) {
    at(1000);
    TTimer t(60.0f);
    platform::sleepMs(50);
    t.update();
    // 50 ms × 60 / 1000 = 3 target frames, and the next 8 ms give 0.48.
    EXPECT_NEAR(t.delta, 3.0f, 1e-5f);
    EXPECT_EQ(t.currentTicks, 1050);
    EXPECT_EQ(t.frameDelay, 1050);
    platform::sleepMs(8);
    t.update();
    EXPECT_NEAR(t.delta, 0.48f, 1e-5f);
}

TEST_F(TimerTest, DeltaIsNeverZeroOrNegative) {
    at(5000);
    TTimer t(60.0f);
    // No elapsed time, and later a clock 1000 ms behind, both give the 0.001 floor.
    t.update();
    EXPECT_EQ(t.delta, 0.001f) << "the same millisecond";
    at(4000);
    t.update();
    EXPECT_EQ(t.delta, 0.001f) << "a clock that went back";
}

TEST_F(TimerTest, LongStopGivesOneHugeDeltaAndOneSecond) {
    at(0);
    TTimer t(60.0f);
    platform::sleepMs(5000);
    t.update();
    // 5000 × 0.06 = 300 with no cap, yet only one second is counted.
    EXPECT_NEAR(t.delta, 300.0f, 1e-3f);
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.FPS, 0);
}

TEST_F(TimerTest, ResetDeltaMeasuresFromTheReset) {
    at(0);
    TTimer t(60.0f);
    platform::sleepMs(5000);
    // resetDelta moves both marks to 5000, dropping the idle gap.
    EXPECT_EQ(t.resetDelta(), 0);
    platform::sleepMs(20);
    t.update();
    EXPECT_NEAR(t.delta, 1.2f, 1e-5f);
    EXPECT_EQ(t.seconds, 0) << "the next second counts from the reset";
}

TEST_F(TimerTest, SecondsCountFromTheClockAtTheCount) {
    at(0);
    TTimer t(60.0f);
    for (int i = 0; i < 49; ++i) { // 20 ms frames: 980 ms
        platform::sleepMs(20);
        t.update();
    }
    EXPECT_EQ(t.seconds, 0);
    platform::sleepMs(40);
    t.update();
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.timer, 1020) << "the clock at the count, not the last count + 1000";
    // The rate of the one frame that ended the second (60 / 2.4), not of the
    // 50 frames in it; the 32-bit float arithmetic truncates 24.99... to 24.
    EXPECT_NEAR(t.FPS, 25, 1);
    platform::sleepMs(990); // 2010: not yet a second since 1020
    t.update();
    EXPECT_EQ(t.seconds, 1);
    platform::sleepMs(10);
    t.update();
    EXPECT_EQ(t.seconds, 2);
    EXPECT_NEAR(t.FPS, 100, 1); // 60 / 0.6

    // After a reset at 100000, the update 1500 ms later counts a second and moves the mark to
    // 101500.
    at(100000);
    t.resetDelta();
    platform::sleepMs(1500);
    t.update();
    platform::sleepMs(900); // 2400 since the reset, but only 900 since the count at 1500
    t.update();
    EXPECT_EQ(t.seconds, 3) << "the milliseconds beyond a second are dropped at each count";
}

TEST_F(TimerTest, SurvivesTheClockWrap) {
    struct Case {
        const char* name;
        int32_t start;
    };
    // Each start sits 6 ms before a wrap, of a signed clock at INT32_MAX and of an unsigned
    // reading at -6, so the 20 ms frame crosses it.
    for (const Case c : {Case{"signed wrap", INT32_MAX - 5}, Case{"unsigned wrap", -6}}) {
        at(c.start);
        TTimer t(60.0f);
        platform::sleepMs(20);
        t.update();
        EXPECT_NEAR(t.delta, 1.2f, 1e-5f) << c.name;
        platform::sleepMs(990);
        t.update();
        // 1010 ms since the start passes a second, and the 990 ms frame alone gives 990 × 0.06 =
        // 59.4.
        EXPECT_EQ(t.seconds, 1) << c.name;
        EXPECT_NEAR(t.delta, 59.4f, 1e-4f) << c.name;
    }
}

TEST(TimerTextTest, GetTimeInMinutesAndSeconds) {
    struct Case {
        int s;
        bool shortUnits, showZero;
        const char16_t* text;
    };
    const Case cases[] = {
        {125, false, false, u"2 minutes, 5 seconds"},
        {61, true, false, u"1 min, 1 sec"},
        {120, true, false, u"2 mins, 0 secs"},
        {45, false, false, u"45 seconds"},
        {0, false, true, u"0 seconds"},
        {0, false, false, u""},
        {60, false, false, u"1 minute, 0 seconds"},
        {1, true, false, u"1 sec"},
        {3601, false, false, u"60 minutes, 1 second"},
    };
    platform::initPlatform(platform::BackendKind::headless);
    TTimer t(60.0f);
    // Zero gives empty text unless showZero is set, a count of 1 takes the singular, and minutes
    // do not carry into hours (3601 seconds).
    for (const auto& c : cases)
        EXPECT_EQ(t.getTime(c.s, c.shortUnits, c.showZero), c.text) << c.s;
    t.seconds = 75;
    EXPECT_EQ(t.getTime(-1, false, false), u"1 minute, 15 seconds") << "-1 is the game clock";
}

TEST(TimerTextTest, GetTime2InHoursMinutesAndSeconds) {
    struct Case {
        int ms;
        const char16_t* text;
    };
    const Case cases[] = {{3723000, u"1:02:03"}, {59000, u"0:00:59"},
                          {3600000, u"1:00:00"}, {59999, u"0:00:59"},
                          {0, u"0:00:00"},       {36000000 + 600000, u"10:10:00"}};
    // Milliseconds truncate to whole seconds (59999 is 0:00:59), and hours are unpadded.
    for (const auto& c : cases)
        EXPECT_EQ(TTimer::getTime2(c.ms), c.text) << c.ms;
}

} // namespace
} // namespace orvalis
