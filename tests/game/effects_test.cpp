// The spark and yin-yang effects: what a burst starts with, how long each
// effect holds effectsInProgress at 60 frames a second on the fake clock,
// the time-outs across the clock's wrap, and the end of all effects at once.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/codes.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/gfx.hpp"
#include "kit/timer.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"
#include "support/presented.hpp"

namespace orvalis::testing {
namespace {

namespace hc = platform::headless_control;

class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        hc::reset();
        // A fixed seed makes each spark's jitter and the wild tile's colours repeat from run to
        // run, so the ranges and sets checked below stay stable.
        platform::seedRandom(7);
        createSharedObjects();
        system = std::make_shared<TSystem>();
        // A transition of 0 means no screen fade; only the last test raises it, to hide the drawn
        // effects.
        system->transition = 0.0f;
        TSpark::destroyAll();
        TYinYang::destroyAll();
    }
    void TearDown() override {
        // Both lists are emptied before releaseSharedObjects, in the reverse order of SetUp.
        TSpark::destroyAll();
        TYinYang::destroyAll();
        releaseSharedObjects();
        hc::reset();
    }

    // One main-loop frame as far as the effects see it.
    void frame() {
        // The flag is cleared at the start of each frame, so it reads 1 afterwards only if an
        // update raised it during this frame; runWhileBusy relies on this to see when the last
        // effect ends.
        system->effectsInProgress = 0;
        TSpark::updateAll();
        TYinYang::updateAll();
        platform::flip(platform::Sync::off);
        // The life tests expect each frame to cost 1000/60 ms on the fake clock, so 60 frames make
        // one second.
        timer->update();
    }

    // Frames run while the effects hold the flag, and the fake clock's milliseconds they took.
    std::pair<int, int32_t> runWhileBusy(int limit = 2000) {
        // The span is taken with clockDiff, which the wrap tests rely on to measure across
        // INT32_MAX.
        const int32_t start = platform::clockMs();
        int frames = 0;
        // The do-while always runs at least one frame, and the count includes the final frame, the
        // one that left the flag clear; the 2000-frame limit, about 33 s at 60 frames a second,
        // stops an effect that never ends.
        do {
            frame();
            ++frames;
        } while (system->effectsInProgress && frames < limit);
        return {frames, platform::clockDiff(platform::clockMs(), start)};
    }
};

// Sparks are expected to be added and the flag raised on the call itself, before any frame; a
// second burst adds another 892 instead of replacing the first.
TEST_F(EffectsTest, ATileBurstIs892SparksAndRaisesTheFlagAtOnce) {
    TSpark::tileSparks(500, 400, kindFire, actionCreated);
    EXPECT_EQ(sparkList.size(), 892u);
    EXPECT_EQ(system->effectsInProgress, 1);
    TSpark::tileSparks(300, 300, kindFire, actionDestroyed);
    EXPECT_EQ(sparkList.size(), 2 * 892u);
}

struct ColourCase {
    const char* name;
    int element;
    int action;
    // Start colour is base - k * jitter per channel, for one k per spark in [kLo, kHi].
    std::array<int, 3> base;
    // A zero jitter keeps that channel at its base for every spark; DestroyedMetal has all three
    // zero, so every spark's k is 0.
    std::array<int, 3> jitter;
    // For example, a CreatedWater spark with k = 10 must start at (54, 54, 245).
    int kLo, kHi;
    // The per-frame colour step each spark must carry, compared exactly.
    std::array<float, 3> inc;
};

// Failure messages and listings show only the case name, not the struct's bytes.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class SparkColourTest : public EffectsTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SparkColourTest, StartColourAndFadeFollowTheElement) {
    const ColourCase& k = GetParam();
    TSpark::tileSparks(512, 384, k.element, k.action);
    ASSERT_EQ(sparkList.size(), 892u);
    std::set<int> ks;
    for (const TSpark& s : sparkList) {
        const std::array<float, 3> rgb{s.r, s.g, s.b};
        // Recover k from the first jittered channel, then check every channel against it.
        int kk = 0;
        for (int c = 0; c < 3; ++c)
            if (k.jitter[c] != 0) {
                // A zero-jitter channel would divide by zero, so k comes from the first nonzero
                // one; for DestroyedWood, a red of 230 gives k = (255 - 230) / 1 = 25, and green
                // must then stay at 255.
                kk = int(std::lround((k.base[c] - rgb[c]) / k.jitter[c]));
                break;
            }
        ks.insert(kk);
        for (int c = 0; c < 3; ++c)
            ASSERT_FLOAT_EQ(rgb[c], float(k.base[c] - kk * k.jitter[c])) << c;
        EXPECT_FLOAT_EQ(s.incR, k.inc[0]);
        EXPECT_FLOAT_EQ(s.incG, k.inc[1]);
        EXPECT_FLOAT_EQ(s.incB, k.inc[2]);
        // The colour index is the element's offset from kindWood, so kindWood itself maps to 0.
        EXPECT_EQ(s.colourIndex, k.element - kindWood);
    }
    EXPECT_GE(*ks.begin(), k.kLo);
    EXPECT_LE(*ks.rbegin(), k.kHi);
    // Only cases with a range of k expect more than one distinct value; a fixed k such as
    // DestroyedMetal's 0..0 would fail this check.
    if (k.kHi > k.kLo) {
        EXPECT_GT(ks.size(), 1u) << "each spark draws its own jitter";
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, SparkColourTest,
                         ::testing::Values(ColourCase{"CreatedWater",
                                                      kindWater,
                                                      actionCreated,
                                                      {64, 64, 255},
                                                      {1, 1, 1},
                                                      1,
                                                      25,
                                                      {64 / 255.0f, 64 / 255.0f, 1.0f}},
                                           ColourCase{"CreatedWood",
                                                      kindWood,
                                                      actionCreated,
                                                      {32, 225, 32},
                                                      {1, 1, 1},
                                                      1,
                                                      25,
                                                      {32 / 255.0f, 225 / 255.0f, 32 / 255.0f}},
                                           ColourCase{"DestroyedMetal",
                                                      kindMetal,
                                                      actionDestroyed,
                                                      {255, 255, 255},
                                                      {0, 0, 0},
                                                      0,
                                                      0,
                                                      {1, 1, 1}},
                                           ColourCase{"DestroyedWood",
                                                      kindWood,
                                                      actionDestroyed,
                                                      {255, 255, 255},
                                                      {1, 0, 1},
                                                      25,
                                                      50,
                                                      {2, 1, 2}},
                                           ColourCase{"DestroyedWater",
                                                      kindWater,
                                                      actionDestroyed,
                                                      {255, 255, 255},
                                                      {1, 1, 0},
                                                      25,
                                                      50,
                                                      {2, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A kindOrvalis burst must spread its sparks over colour indices 0 to 4 rather than one element's
// index; with seed 7, all five appear.
TEST_F(EffectsTest, AWildTilesSparksTakeColoursOfTheirOwn) {
    TSpark::tileSparks(512, 384, kindOrvalis, actionDestroyed);
    std::set<int> colours;
    for (const TSpark& s : sparkList)
        colours.insert(s.colourIndex);
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4}));
}

// Created sparks all start at sengRadius. After 30 frames, each must be more than 15 px further in
// and still lie exactly its radius from its origin, so they close in on a circle.
TEST_F(EffectsTest, CreatedSparksTurnInwardsAndDestroyedOnesFlyOut) {
    TSpark::tileSparks(512, 384, kindEarth, actionCreated);
    for (const TSpark& s : sparkList)
        EXPECT_FLOAT_EQ(s.radius, float(TSpark::sengRadius));
    for (int i = 0; i < 30; ++i)
        frame();
    for (const TSpark& s : sparkList) {
        EXPECT_LT(s.radius, TSpark::sengRadius - 15.0f);
        EXPECT_NEAR(std::hypot(s.x - s.originX, s.y - s.originY), s.radius, 0.01f);
    }
    // Cleared so the destroyed burst is measured on its own.
    TSpark::destroyAll();

    TSpark::tileSparks(512, 384, kindEarth, actionDestroyed);
    double before = 0;
    for (const TSpark& s : sparkList)
        before += std::hypot(s.x - 512, s.y - 384);
    for (int i = 0; i < 60; ++i)
        frame();
    double after = 0;
    for (const TSpark& s : sparkList)
        after += std::hypot(s.x - 512, s.y - 384);
    // 892 * 10 requires the mean distance from the centre to grow by more than 10 px over 60
    // frames.
    EXPECT_GT(after, before + 892 * 10.0) << "the burst spreads out on average";
}

struct LifeCase {
    const char* name;
    int element;
    // With action 0, element is ignored.
    int action; // 0: a yin-yang sign
    int minFrames, maxFrames;
};

void PrintTo(const LifeCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectLifeTest : public EffectsTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(EffectLifeTest, HoldsTheFlagForItsLifeAndThenLetsGo) {
    const LifeCase& k = GetParam();
    if (k.action == 0)
        TYinYang::create(512, 384);
    else
        TSpark::tileSparks(512, 384, k.element, k.action);
    // Measures the whole life from creation until the flag stays clear.
    auto [frames, ms] = runWhileBusy();
    EXPECT_GE(frames, k.minFrames);
    EXPECT_LE(frames, k.maxFrames);
    // Ties the frame count to the clock, e.g. 255 frames must take 4250 ms within 1 ms.
    EXPECT_NEAR(ms, frames * 1000.0 / 60.0, 1.0);
    EXPECT_TRUE(sparkList.empty());
    EXPECT_TRUE(yinYangList.empty());
    // One extra frame after the end checks that nothing raises the flag again.
    frame();
    EXPECT_EQ(system->effectsInProgress, 0) << "stays clear once the effect has ended";
}

// At 60 frames a second: about 4.25 s for a burst, about 4.5 s for a sign.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectLifeTest,
    ::testing::Values(LifeCase{"DestroyedMetal", kindMetal, actionDestroyed, 250, 262},
                      LifeCase{"DestroyedFire", kindFire, actionDestroyed, 250, 262},
                      LifeCase{"CreatedWood", kindWood, actionCreated, 245, 262},
                      LifeCase{"CreatedWater", kindWater, actionCreated, 245, 262},
                      LifeCase{"Sign", 0, 0, 262, 275}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign is first run for 10 frames. The flag is then cleared by hand, so any flag seen next
// comes from create alone. A sign 90 px lower counts as a new position.
TEST_F(EffectsTest, ASignAtATakenPositionIsNotAdded) {
    TYinYang::create(100, 200);
    for (int i = 0; i < 10; ++i)
        frame();
    system->effectsInProgress = 0;
    TYinYang::create(100, 200);
    EXPECT_EQ(yinYangList.size(), 1u);
    EXPECT_EQ(system->effectsInProgress, 0) << "no flag for a sign that was not added";
    TYinYang::create(100, 290);
    EXPECT_EQ(yinYangList.size(), 2u);
    EXPECT_EQ(system->effectsInProgress, 1);
}

TEST_F(EffectsTest, ASignFadesInToFullThenOut) {
    TYinYang::create(100, 200);
    float peak = 0;
    int framesToPeak = 0;
    // Tracks the highest alpha and the frame it was first reached, over 150 frames.
    for (int i = 1; i <= 150; ++i) {
        frame();
        if (yinYangList[0].alpha > peak) {
            peak = yinYangList[0].alpha;
            framesToPeak = i;
        }
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    // Full opacity is expected around frame 100, within 4 frames; by frame 150, fadeInc has turned
    // negative and the sign is fading out.
    EXPECT_NEAR(framesToPeak, 100, 4);
    EXPECT_LT(yinYangList[0].fadeInc, 0.0f);
    EXPECT_LT(yinYangList[0].rotation, -140.0f) << "turns one degree a frame";
}

// The time-outs hold across the clock's wrap from 2^31 - 1 to -2^31.
TEST_F(EffectsTest, EffectsLiveTheirFullTimeAcrossTheClocksWrap) {
    // The clock starts 1000 ms short of INT32_MAX, so both effects' time-outs fall after the wrap.
    // The timer delta is reset after the clock moves and before the effects are made.
    hc::setClock(INT32_MAX - 1000);
    timer->resetDelta();
    TSpark::tileSparks(512, 384, kindMetal, actionDestroyed);
    TYinYang::create(512, 384);
    // After one frame, a time-out that lies past the wrap must not read as already passed.
    frame();
    EXPECT_FALSE(sparkList.empty()) << "a time-out past the wrap is still ahead";
    EXPECT_FALSE(yinYangList.empty());
    auto [frames, ms] = runWhileBusy();
    // Over 4000 ms, close to the lives measured in the life tests.
    EXPECT_GT(ms, 4000);
}

TEST_F(EffectsTest, NoEffectOutlivesItsFiveSecondTimeOut) {
    // 2000 ms before the wrap puts the 5000 ms time-out well past it.
    hc::setClock(INT32_MAX - 2000); // and across the wrap
    timer->resetDelta();
    TSpark::tileSparks(512, 384, kindMetal, actionDestroyed);
    TYinYang::create(512, 384);
    // Effects that would never fade by themselves.
    for (TSpark& s : sparkList)
        s.incR = s.incG = s.incB = 0;
    yinYangList[0].fadeInc = 0;
    auto [frames, ms] = runWhileBusy();
    // With every fade step zeroed, only the time-out can end the effects; 40 ms allows about two
    // frames at 16.7 ms each.
    EXPECT_NEAR(ms, 5000, 40);
    EXPECT_TRUE(sparkList.empty());
    EXPECT_TRUE(yinYangList.empty());
}

TEST_F(EffectsTest, DestroyAllEndsEveryEffectAtOnce) {
    TSpark::tileSparks(512, 384, kindFire, actionCreated);
    TYinYang::create(512, 384);
    // One frame first, so the effects have run before they are destroyed.
    frame();
    TSpark::destroyAll();
    TYinYang::destroyAll();
    frame();
    // The frame after destroyAll clears the flag and nothing raises it again.
    EXPECT_EQ(system->effectsInProgress, 0);
    EXPECT_TRUE(sparkList.empty());
    EXPECT_TRUE(yinYangList.empty());
}

// Drawn on the canvas: the sparks light it up additively, and a running
// screen fade draws them fully transparent while they still move and fade.
TEST_F(EffectsTest, AScreenFadeHidesTheEffectsButTheyRunOn) {
    ASSERT_TRUE(platform::openGraphics(1024, 768, 0, 0));
    const platform::Pixmap dot(8, 8, 0xFFFFFFFFu);
    gfx = std::make_shared<TGfx>();
    // An 8x8 opaque white pixmap serves as the spark image, so any spark drawn onto the black
    // canvas lights pixels.
    gfx->sparkImg = platform::loadImage(platform::ImageSource(&dot));
    // Counts lit pixels in the 200x200 square centred on the burst at (512, 384).
    auto litPixels = [] { return test::litPixels(412, 284, 612, 484); };
    platform::setClearColour(0, 0, 0);
    TSpark::tileSparks(512, 384, kindMetal, actionDestroyed);

    platform::clearScreen();
    frame();
    EXPECT_GT(litPixels(), 500);

    // A full fade; the sparks still update, but their drawing must leave every pixel in the square
    // black.
    system->transition = 1.0f;
    const float before = sparkList[0].x;
    const float red = sparkList[0].r;
    platform::clearScreen();
    frame();
    EXPECT_EQ(litPixels(), 0);
    // Position and red channel are compared on the same spark before and after one faded frame.
    EXPECT_NE(sparkList[0].x, before) << "still moving";
    EXPECT_LT(sparkList[0].r, red) << "still fading";
    // Graphics are closed so the next test starts without an open canvas.
    platform::closeGraphics();
}

} // namespace
} // namespace orvalis::testing
