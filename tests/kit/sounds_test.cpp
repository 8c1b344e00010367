/*
 * Tests a sound set whose sounds are added under a number and then played, paused, resumed, faded
 * and polled by that number. Each sound's platform channel is read directly to check what actually
 * reached it. Every sound is built from a fresh in-memory WAV stream of known length, so the
 * timing tests can reason from that length. Volume is held by the set and pushed to each channel.
 * A fade-out advances only through repeated update calls.
 */
#include "kit/sounds.hpp"

#include <gtest/gtest.h>

#include "platform/os.hpp"
#include "resource_fixtures.hpp"

namespace orvalis {
namespace {

// The returned reference is a temporary in each caller, so the stream lives only until the end of
// the add statement.
platform::StreamRef wavStream(int ms) {
    return platform::bankStream(
        std::make_shared<platform::Bank>(testing::makeWav(testing::msFrames(ms))));
}

// A set of two sounds under 3 and one under 5, each 100 ms long.
class SoundSet : public ::testing::Test {
  protected:
    void SetUp() override {
        // The order fixes the indices the tests use: the two sounds under 3 are soundList 0 and 1,
        // and the sound under 5 is soundList 2.
        for (int n : {3, 3, 5})
            set.add(wavStream(100).get(), n);
    }
    TSounds set;
};

TEST_F(SoundSet, VolumeIsClampedAndGivenToEveryChannel) {
    struct Case {
        float in, out;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}};
    // Values above 1 clamp to 1 and values below 0 clamp to 0; every channel must then carry the
    // same value as the set.
    for (const Case& c : cases) {
        set.setVolume(c.in);
        EXPECT_FLOAT_EQ(set.getVolume(), c.out);
        for (auto& fx : set.soundList)
            EXPECT_FLOAT_EQ(platform::channelVolume(fx->channel), c.out);
    }
    // Steps are taken from the current volume and clamped too: 0.5 + 0.75 gives 1.0, and 1.0 − 2.0
    // gives 0.0.
    set.setVolume(0.5f);
    set.volumeUp(0.75f);
    EXPECT_FLOAT_EQ(set.getVolume(), 1.0f);
    set.volumeDown(2.0f);
    EXPECT_FLOAT_EQ(set.getVolume(), 0.0f);
}

TEST_F(SoundSet, PlayStartsEverySoundOfTheNumberOnly) {
    set.play(3);
    EXPECT_TRUE(platform::channelPlaying(set.soundList[0]->channel));
    EXPECT_TRUE(platform::channelPlaying(set.soundList[1]->channel));
    EXPECT_FALSE(platform::channelPlaying(set.soundList[2]->channel));
    // Two sounds under 3 are sounding, yet playing returns 1, not 2.
    EXPECT_EQ(set.playing(3), 1);
    EXPECT_EQ(set.playing(5), 0);
}

TEST_F(SoundSet, UnknownNumberDoesNothing) {
    set.play(7);
    EXPECT_EQ(set.playing(7), 0);
    for (auto& fx : set.soundList)
        EXPECT_FALSE(platform::channelPlaying(fx->channel));
}

TEST_F(SoundSet, PlayingTurnsFalseWhenTheSoundEndsOnTheClock) {
    set.play(5);
    // The sound lasts 100 ms, so it still plays at 90 ms and has ended by 110 ms, after which its
    // own playing field reads 0 as well.
    platform::sleepMs(90);
    EXPECT_EQ(set.playing(5), 1);
    platform::sleepMs(20);
    EXPECT_EQ(set.playing(5), 0);
    EXPECT_EQ(set.soundList[2]->playing, 0);
}

TEST_F(SoundSet, ResumeContinuesAPauseButNotAStop) {
    TSoundFx& fx = *set.soundList[2];
    fx.play();
    platform::sleepMs(30);
    fx.pause();
    const int64_t at = platform::channelPosition(fx.channel);
    platform::sleepMs(200); // longer than the sound: a paused sound does not end
    EXPECT_EQ(platform::channelPosition(fx.channel), at);
    EXPECT_EQ(fx.isPlaying(), 0);
    fx.resume();
    EXPECT_EQ(fx.playing, 1);
    platform::sleepMs(20);
    EXPECT_GT(platform::channelPosition(fx.channel), at);
    EXPECT_EQ(fx.isPlaying(), 1);

    // After stop, resume leaves the channel paused and playing at 0; only play starts it again,
    // from position 0.
    fx.stop();
    fx.resume();
    EXPECT_EQ(fx.playing, 0);
    EXPECT_TRUE(platform::channelPaused(fx.channel));
    fx.play();
    EXPECT_EQ(platform::channelPosition(fx.channel), 0);
    EXPECT_EQ(fx.isPlaying(), 1);
}

TEST_F(SoundSet, PauseAllAndResumeAllReachEverySound) {
    set.play(3);
    set.play(5);
    set.pauseAll();
    for (auto& fx : set.soundList)
        EXPECT_TRUE(platform::channelPaused(fx->channel));
    set.resumeAll();
    for (auto& fx : set.soundList)
        EXPECT_FALSE(platform::channelPaused(fx->channel));
    EXPECT_EQ(set.playing(3), 1);
}

TEST_F(SoundSet, FadeOutLowersTheChannelEachUpdateThenStopsAndRestoresTheVolume) {
    set.setVolume(0.5f);
    set.play(5);
    // fadeOut clears the playing field at once while the channel keeps sounding. This fade must
    // take exactly 20 updates, each below the set volume 0.5. One more update then pauses the
    // channel, zeroes fade and restores 0.5. The 100-update cap turns a fade that never ends into
    // a failure instead of a hang.
    set.fadeOut(5, 123.0f);
    TSoundFx& fx = *set.soundList[2];
    EXPECT_EQ(fx.playing, 0);
    int updates = 0;
    while (fx.fadeVolume > 0.0f && updates < 100) {
        set.update();
        ++updates;
        EXPECT_GE(platform::channelVolume(fx.channel), 0.0f);
        EXPECT_LT(platform::channelVolume(fx.channel), 0.5f);
    }
    EXPECT_EQ(updates, 20);
    EXPECT_TRUE(platform::channelPlaying(fx.channel)); // still sounding, at volume 0
    set.update();
    EXPECT_EQ(fx.fade, 0.0f);
    EXPECT_TRUE(platform::channelPaused(fx.channel));
    EXPECT_FLOAT_EQ(platform::channelVolume(fx.channel), 0.5f);
    // the other sounds were not touched
    EXPECT_FLOAT_EQ(platform::channelVolume(set.soundList[0]->channel), 0.5f);
}

TEST(SoundFx, MissingSourceIsSilentAndReportsNothing) {
    TSounds set;
    // A null source still gets an entry with a channel but no sound, and play, pause and resumeAll
    // leave both flags at 0.
    set.add(nullptr, 1);
    ASSERT_EQ(set.count(), 1);
    TSoundFx& fx = *set.soundList[0];
    EXPECT_FALSE(fx.sound);
    EXPECT_TRUE(fx.channel);
    set.play(1);
    EXPECT_EQ(set.playing(1), 0);
    set.pause(1);
    set.resumeAll();
    EXPECT_EQ(fx.playing, 0);
    EXPECT_EQ(fx.paused, 0);
}

TEST(SoundFx, WithoutAChannelEveryOperationDoesNothing) {
    TSounds set;
    set.add(wavStream(100).get(), 2);
    TSoundFx& fx = *set.soundList[0];
    fx.play();
    // kill drops the channel, after which play, pause, resume, stop, volume changes and fade
    // updates all leave the flags at 0.
    fx.kill();
    EXPECT_FALSE(fx.channel);
    EXPECT_EQ(fx.playing, 0);
    fx.play();
    EXPECT_EQ(fx.playing, 0);
    fx.pause();
    fx.resume();
    fx.stop();
    EXPECT_EQ(fx.isPlaying(), 0);
    EXPECT_EQ(fx.paused, 0);
    set.setVolume(0.7f);
    set.fadeOut(2, 0);
    for (int i = 0; i < 30; ++i)
        set.update();
    EXPECT_EQ(set.playing(2), 0);
}

TEST(SoundFx, VolumeLevelNames) {
    struct Case {
        float v;
        const char16_t* name;
    } cases[] = {{-0.5f, u"Off"},    {0.0f, u"Off"},    {0.01f, u"Low"},  {0.25f, u"Low"},
                 {0.26f, u"Medium"}, {0.5f, u"Medium"}, {0.51f, u"High"}, {0.75f, u"High"},
                 {0.76f, u"Max"},    {1.0f, u"Max"},    {1.01f, u""}};
    // At or below 0 is Off, up to 0.25 Low, up to 0.5 Medium, up to 0.75 High, up to 1.0 Max, and
    // above 1.0 is an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(getVolumeLevelName(c.v), Text(c.name)) << c.v;
    TSounds set;
    set.setVolume(0.26f);
    EXPECT_EQ(set.getVolumeLevel(), u"Medium");
}

} // namespace
} // namespace orvalis
