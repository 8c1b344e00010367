/*
 * Tests TMusic's playlist over short WAV files written under .ogg names into a temporary folder
 * that is the current directory. Song 0 is a theme that loops when played directly, and songs 1
 * and 2 follow one another, with a one-update gap on a number that selects no song before wrapping
 * back. run advances time in 10 ms sleeps with one music update after each. Volume is clamped to
 * the range 0 to 1, volume 0 pauses the channel, and fades step the volume once per update and
 * stop at either end.
 */
#include "kit/music.hpp"

#include <gtest/gtest.h>

#include <set>

#include "platform/os.hpp"
#include "resource_fixtures.hpp"

namespace orvalis {
namespace {

using testing::msFrames;

// The game's playlist shape over short WAV songs: a looping theme of 100 ms
// and two game songs of 200 and 300 ms.
class Playlist : public ::testing::Test {
  protected:
    void SetUp() override {
        // The files exist before the songs are added, and the playlist lists them with backslash
        // paths.
        testing::writeFile(dir.file("sfx/theme_loop.ogg"), testing::makeWav(msFrames(100)));
        testing::writeFile(dir.file("sfx/game1.ogg"), testing::makeWav(msFrames(200)));
        testing::writeFile(dir.file("sfx/game2.ogg"), testing::makeWav(msFrames(300)));
        for (const char16_t* name : {u"theme_loop", u"game1", u"game2"})
            music.add(u"sfx\\" + Text(name) + u".ogg");
    }
    // One main-loop update per 10 ms of virtual time.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            platform::sleepMs(10);
            music.update(0);
        }
    }
    testing::TempFolder dir;
    TMusic music;
};

TEST_F(Playlist, ThemePlayedDirectlyLoopsAndIsNotRestarted) {
    // Playing the theme with a second argument of 0 sets loopSong, so it is still playing after
    // 350 ms, well past its 100 ms length.
    music.play(0, 0);
    EXPECT_EQ(music.currentSong, 0);
    EXPECT_EQ(music.loopSong, 1);
    const platform::ChannelRef channel = music.songChannel;
    run(350);
    EXPECT_TRUE(platform::channelPlaying(channel));
    // Playing the song that is already current keeps the same channel instead of starting it
    // again.
    music.play(0, 0);
    EXPECT_EQ(music.songChannel, channel);
    EXPECT_EQ(music.currentSong, 0);
}

TEST_F(Playlist, RandomAdvancingStartsNeverPickTheTheme) {
    std::set<int> seen;
    // Forty seeds; currentSong is reset to the same value before each pick, and with a second
    // argument of 1 song -1 picks randomly between 1 and 2 and clears loopSong.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        platform::seedRandom(seed);
        music.currentSong = -10;
        music.play(-1, 1);
        EXPECT_TRUE(music.currentSong == 1 || music.currentSong == 2) << music.currentSong;
        EXPECT_EQ(music.loopSong, 0);
        seen.insert(music.currentSong);
    }
    // Both game songs turn up over the 40 seeds.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(Playlist, AdvancingOverTheThemeLandsOnSongOne) {
    music.currentSong = -10;
    // When the second argument is 1, asking for the theme lands on song 1.
    music.play(0, 1);
    EXPECT_EQ(music.currentSong, 1);
    EXPECT_TRUE(platform::channelPlaying(music.songChannel));
}

TEST_F(Playlist, GameSongsAlternateWithAOneUpdateGapAndAWrap) {
    music.play(1, 1);
    std::vector<int> order{music.currentSong};
    // The loop is capped at 2000 ms. A change is recorded only when currentSong differs from the
    // last entry, so the 3 shows that song 2's end stops for one update on the number that selects
    // no song before wrapping to 1.
    for (int t = 0; t < 2000 && order.size() < 5; t += 10) {
        platform::sleepMs(10);
        music.update(0);
        if (music.currentSong != order.back()) order.push_back(music.currentSong);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST_F(Playlist, NextSongPastTheLastSelectsNothingThenWrapsToOne) {
    // Song 2 is played without looping so that nextSong moves past the last song.
    music.play(2, 0);
    const platform::ChannelRef channel = music.songChannel;
    music.nextSong();
    EXPECT_EQ(music.currentSong, 3);
    EXPECT_EQ(music.songChannel, channel); // no song: the old channel is left as it was
    music.nextSong();
    EXPECT_EQ(music.currentSong, 1);
    music.prevSong();
    // From song 1, prevSong goes to 0, the theme.
    EXPECT_EQ(music.currentSong, 0);
    music.prevSong(); // song -1 is a random start, which skips the theme
    EXPECT_TRUE(music.currentSong == 1 || music.currentSong == 2) << music.currentSong;
    music.play(-5, 0);
    EXPECT_EQ(music.currentSong, 3); // any other number below 0 selects the count
}

TEST_F(Playlist, VolumeZeroPausesAndARaisedVolumeResumesWhereItStopped) {
    music.play(2, 0);
    run(50);
    music.setVolume(0.0f);
    // Volume 0 pauses the channel, and isPlaying then reports 0.
    EXPECT_TRUE(platform::channelPaused(music.songChannel));
    EXPECT_EQ(music.isPlaying(), 0);
    const int64_t at = platform::channelPosition(music.songChannel);
    // Because the position does not move, a paused song is never treated as ended.
    run(500); // the paused song neither ends nor is replaced
    EXPECT_EQ(music.currentSong, 2);
    EXPECT_EQ(platform::channelPosition(music.songChannel), at);
    music.setVolume(0.5f);
    EXPECT_EQ(music.isPlaying(), 1);
    EXPECT_FALSE(platform::channelPaused(music.songChannel));
    platform::sleepMs(10);
    // Resuming continues from the saved position: 10 ms later it has moved by msFrames(10) = 441
    // frames.
    EXPECT_EQ(platform::channelPosition(music.songChannel), at + msFrames(10));
}

TEST_F(Playlist, VolumeIsClamped) {
    // 1.5 is stored as 1.0, on the channel as well as in getVolume.
    music.setVolume(1.5f);
    EXPECT_FLOAT_EQ(music.getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(platform::channelVolume(music.songChannel), 1.0f);
    music.setVolume(-0.2f);
    EXPECT_FLOAT_EQ(music.getVolume(), 0.0f);
    // A negative volume is stored as 0, which sets musicStopped and gives the level text "Off".
    EXPECT_EQ(music.musicStopped, 1);
    EXPECT_EQ(music.getVolumeLevel(), u"Off");
}

TEST_F(Playlist, FadeOutFromAQuarterReachesZeroInTenUpdatesAndPauses) {
    music.setVolume(0.25f);
    music.play(2, 0);
    // From 0.25 in steps of 0.025 the fade takes 10 updates; the volume stays above 0 before each
    // of them.
    music.fadeOut(0.025f);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_GT(music.getVolume(), 0.0f) << i;
        music.update(0);
    }
    EXPECT_EQ(music.getVolume(), 0.0f);
    EXPECT_EQ(music.volumeFade, 0.0f);
    // Reaching 0 clears volumeFade and pauses the channel, just as setVolume(0) does.
    EXPECT_TRUE(platform::channelPaused(music.songChannel));
    EXPECT_EQ(music.isPlaying(), 0);
}

TEST_F(Playlist, ASetVolumeEndsARunningFade) {
    music.setVolume(0.5f);
    music.play(1, 1);
    music.fadeOut(0.025f);
    music.update(0);
    // setVolume in the middle of a fade cancels it, so 500 ms of updates leave the volume at 0.75.
    music.setVolume(0.75f);
    run(500);
    EXPECT_FLOAT_EQ(music.getVolume(), 0.75f);
    EXPECT_EQ(music.volumeFade, 0.0f);
    EXPECT_FALSE(platform::channelPaused(music.songChannel));
}

TEST_F(Playlist, FadeInStopsAtFull) {
    music.setVolume(0.9f);
    music.fadeIn(0.05f);
    music.update(0);
    music.update(0);
    // 0.9 plus two steps of 0.05 reaches 1.0; the third update neither goes past full nor keeps
    // the fade.
    music.update(0);
    EXPECT_FLOAT_EQ(music.getVolume(), 1.0f);
    EXPECT_EQ(music.volumeFade, 0.0f);
}

TEST_F(Playlist, MissingSongIsSilentAndTheNextUpdateMovesOn) {
    std::filesystem::remove(dir.file("sfx/game1.ogg"));
    music.play(1, 1);
    // A missing file still becomes the current song, but no channel plays it.
    EXPECT_EQ(music.currentSong, 1);
    EXPECT_FALSE(platform::channelPlaying(music.songChannel));
    // The next update finds nothing playing and moves on to song 2.
    music.update(0);
    EXPECT_EQ(music.currentSong, 2);
    EXPECT_TRUE(platform::channelPlaying(music.songChannel));
}

} // namespace
} // namespace orvalis
