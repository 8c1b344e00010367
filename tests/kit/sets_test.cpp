/*
 * Tests the loading of the game's sound and image sets from a temporary folder. TSfx::load fills
 * the music, sound and click sets at the three volumes given, taking the clicks from a pack file,
 * data2.dat, that makePack builds. Without the pack, the clicks exist but have no sound. A second
 * group checks the end tune: playEndTune arms it and starts the music fading, and checkEndTune
 * plays it once the music has fallen to a quarter. TGfx::load is checked for cell sizes, frame
 * counts, handles and flags on PNGs written at the game's sizes.
 */
#include <gtest/gtest.h>

#include "kit/gfx.hpp"
#include "kit/media_pack.hpp"
#include "kit/sfx.hpp"
#include "platform/image.hpp"
#include "resource_fixtures.hpp"

namespace orvalis {
namespace {

using testing::msFrames;

// A program folder of WAV stand-ins: the sound layer picks the decoder by the
// bytes, so sfx/*.ogg may hold WAV data.
class SoundSetFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The three songs last 300 ms and the four sounds 100 ms each.
        for (const char* name : {"theme_loop", "game1", "game2"})
            testing::writeFile(dir.file(std::string("sfx/") + name + ".ogg"),
                               testing::makeWav(msFrames(300)));
        for (const char* name : {"end", "fx_seng", "fx_ko", "fx_transform"})
            testing::writeFile(dir.file(std::string("sfx/") + name + ".ogg"),
                               testing::makeWav(msFrames(100)));
    }
    void makePack() {
        std::vector<std::string> clicks;
        // One 50 ms WAV is written for each entry of soundNames from index 4 on, and these files
        // are packed into data2.dat with passPhrase().
        for (size_t n = 4; n < soundNames.size(); ++n) {
            clicks.push_back(dir.file("pack/" + platform::toUtf8(soundNames[n]) + ".wav"));
            testing::writeFile(clicks.back(), testing::makeWav(msFrames(50)));
        }
        ASSERT_TRUE(buildPack(passPhrase(), 1, dir.file("data2.dat"), clicks));
    }
    testing::TempFolder dir;
    TSfx sfx;
};

TEST_F(SoundSetFolder, LoadFillsTheSetsByNumberWithTheVolumes) {
    makePack();
    // The three volumes are, in order, music 0.4, sounds 0.75 and clicks 0.3, as the checks below
    // show.
    sfx.load(0.4f, 0.75f, 0.3f);
    ASSERT_TRUE(sfx.music && sfx.sounds && sfx.clicks);
    EXPECT_EQ(sfx.music->songList,
              (std::vector<Text>{u"sfx\\theme_loop.ogg", u"sfx\\game1.ogg", u"sfx\\game2.ogg"}));
    EXPECT_FLOAT_EQ(sfx.music->getVolume(), 0.4f);
    ASSERT_EQ(sfx.sounds->count(), 4);
    ASSERT_EQ(sfx.clicks->count(), 5);
    for (int i = 0; i < 4; ++i) {
        const TSoundFx& fx = *sfx.sounds->soundList[size_t(i)];
        // Sound ids match their index in the sounds set, 0 to 3.
        EXPECT_EQ(fx.id, i);
        EXPECT_TRUE(fx.sound) << i;
        EXPECT_FLOAT_EQ(platform::channelVolume(fx.channel), 0.75f);
    }
    for (int i = 0; i < 5; ++i) {
        const TSoundFx& fx = *sfx.clicks->soundList[size_t(i)];
        // Click ids continue from 4, so the five clicks are numbers 4 to 8.
        EXPECT_EQ(fx.id, i + 4);
        EXPECT_TRUE(fx.sound) << i + 4;
        // 50 ms gives msFrames(50) = 2205 frames, which shows the sound came from the pack's data.
        EXPECT_EQ(platform::soundFrames(fx.sound), msFrames(50));
        EXPECT_FLOAT_EQ(platform::channelVolume(fx.channel), 0.3f);
    }
    // play and playing take the sound's id, not its index within the clicks set.
    sfx.clicks->play(6);
    EXPECT_EQ(sfx.clicks->playing(6), 1);
    EXPECT_EQ(sfx.clicks->playing(5), 0);
}

TEST_F(SoundSetFolder, WithoutThePackEveryClickIsSilent) {
    // No pack is built here, but the clicks set still holds its five entries, each with a null
    // sound.
    sfx.load(0.5f, 0.75f, 0.5f);
    ASSERT_EQ(sfx.clicks->count(), 5);
    for (auto& fx : sfx.clicks->soundList)
        EXPECT_FALSE(fx->sound);
    sfx.clicks->play(4);
    EXPECT_EQ(sfx.clicks->playing(4), 0);
    sfx.sounds->play(1);
    // Sounds loaded from the sfx folder play normally without the pack.
    EXPECT_EQ(sfx.sounds->playing(1), 1);
}

// One score-screen frame: the main loop's music update, then the end-tune check.
void scoreFrame(TSfx& sfx) {
    sfx.music->update(0);
    sfx.checkEndTune();
}

TEST_F(SoundSetFolder, EndTunePlaysOnceWhenTheMusicHasFadedToAQuarter) {
    sfx.load(0.5f, 0.75f, 0.5f);
    sfx.music->play(1, 1);
    // playEndTune returns the music volume at the time of the call and arms playEndGame.
    EXPECT_FLOAT_EQ(sfx.playEndTune(), 0.5f);
    EXPECT_EQ(sfx.playEndGame, 1);
    int frame = 0;
    // The loop is capped at 100 frames; each frame lowers the music by 0.05, and the tune has not
    // started while the volume is above 0.25.
    while (sfx.sounds->playing(0) == 0 && frame < 100) {
        EXPECT_GT(sfx.music->getVolume(), 0.25f) << frame;
        scoreFrame(sfx);
        ++frame;
    }
    // 0.5 to 0.25 in steps of 0.05 takes 5 frames, and the fifth check finds it at a quarter and
    // starts the tune.
    EXPECT_EQ(frame, 5); // 0.05 per frame from 0.5
    EXPECT_LE(sfx.music->getVolume(), 0.25f);
    EXPECT_EQ(sfx.playEndGame, 0);
    // Once the tune is stopped, further frames fade the music to 0 and stop it, but do not start
    // the tune again because playEndGame is now 0.
    sfx.sounds->stop(0);
    for (int i = 0; i < 20; ++i)
        scoreFrame(sfx);
    EXPECT_EQ(sfx.sounds->playing(0), 0); // not again until the next playEndTune
    EXPECT_EQ(sfx.music->getVolume(), 0.0f);
    EXPECT_EQ(sfx.music->isPlaying(), 0);
}

TEST_F(SoundSetFolder, EndTunePlaysAtOnceWhenTheMusicIsOff) {
    sfx.load(0.0f, 0.75f, 0.5f);
    // With the music off, playEndTune returns 0 and the first check starts the tune at once.
    EXPECT_EQ(sfx.playEndTune(), 0.0f);
    sfx.checkEndTune();
    EXPECT_EQ(sfx.sounds->playing(0), 1);
    EXPECT_EQ(sfx.playEndGame, 0);
}

TEST_F(SoundSetFolder, ArmedEndTuneWaitsForTheNextScoreScreen) {
    sfx.load(0.5f, 0.75f, 0.5f);
    sfx.playEndTune();
    // Music updates alone never start the tune; only checkEndTune starts it.
    sfx.music->update(0); // left the score screen at once: no checkEndTune yet
    EXPECT_EQ(sfx.sounds->playing(0), 0);
    for (int i = 0; i < 20; ++i)
        sfx.music->update(0);
    // The tune stays armed until a check, and by then the volume has fallen past a quarter, so it
    // plays.
    sfx.checkEndTune();
    EXPECT_EQ(sfx.sounds->playing(0), 1);
}

// Image files of the game's sizes, written as PNG by the drawing layer.
class ImageSetFolder : public ::testing::Test {
  protected:
    void write(const std::string& name, int w, int h) {
        // Each image is written as an opaque grey PNG under gfx/ at the file size given.
        std::filesystem::create_directories(dir.file("gfx"));
        ASSERT_TRUE(
            platform::savePng(platform::Pixmap(w, h, 0xFF808080u), dir.file("gfx/" + name)));
    }
    testing::TempFolder dir;
};

TEST_F(ImageSetFolder, LoadGivesCellSizesCountsAndCentredHandles) {
    // Each case gives a file, the TGfx member it loads into, the file size, the expected cell size
    // and frame count, and whether the handle is centred. For example, 240×60 in 30×30 cells gives
    // 8×2 = 16 frames, and 1530×236 in 102×118 cells gives 15×2 = 30.
    struct Case {
        const char* file;
        platform::ImageRef TGfx::*field;
        int w, h, cellW, cellH, frames;
        bool centred;
    } cases[] = {
        {"bg_overlay.png", &TGfx::bg_overlay, 64, 48, 64, 48, 1, false},
        {"game_buttons.png", &TGfx::gameButImg, 240, 60, 30, 30, 16, false},
        {"gui_ddm.png", &TGfx::ddmImg, 1127, 32, 161, 32, 7, false},
        {"logo_menu.png", &TGfx::tarnwick2Img, 220, 56, 220, 56, 1, false},
        {"logo_tarnwick.png", &TGfx::tarnwickImg, 420, 240, 420, 240, 1, true},
        {"tiles.png", &TGfx::tileImg, 1530, 236, 102, 118, 30, true},
        {"spark.png", &TGfx::sparkImg, 16, 16, 16, 16, 1, true},
        {"arrow.png", &TGfx::arrowImg, 64, 64, 64, 64, 1, true},
    };
    for (const Case& c : cases)
        write(c.file, c.w, c.h);
    TGfx gfx;
    gfx.load();
    // load leaves automatic centring off once it is done.
    EXPECT_FALSE(platform::autoCentre());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const platform::ImageRef& img = gfx.*c.field;
        ASSERT_TRUE(img);
        EXPECT_EQ(platform::imageWidth(img), c.cellW);
        EXPECT_EQ(platform::imageHeight(img), c.cellH);
        EXPECT_EQ(platform::frameCount(img), c.frames);
        // A centred handle sits at half the cell, for example (51, 59) for the tiles, and any
        // other handle is at (0, 0).
        EXPECT_FLOAT_EQ(img->hx, c.centred ? c.cellW / 2.0f : 0.0f);
        EXPECT_FLOAT_EQ(img->hy, c.centred ? c.cellH / 2.0f : 0.0f);
    }
    // The spark image is mipmapped and not masked, while the tiles are masked.
    EXPECT_EQ(gfx.sparkImg->flags & platform::masked, 0);
    EXPECT_NE(gfx.sparkImg->flags & platform::mipmapped, 0);
    EXPECT_NE(gfx.tileImg->flags & platform::masked, 0);
    // files not written stay null, as does the image that has no file
    EXPECT_FALSE(gfx.menuImg);
    EXPECT_FALSE(gfx.dialogImg);
    EXPECT_FALSE(gfx.distImg);
}

} // namespace
} // namespace orvalis
