/*
 * Tests the audio layer by building WAV files in memory, loading them through a bank stream and
 * checking the sounds and channels that result. Playback is observed two ways. audio_control::mix
 * returns two floats per frame, so 100 frames give 200, and sleepMs is expected to move playback
 * forward in time. Ogg cases use files from ORVALIS_GAME_DIR when that has been set, or tones
 * encoded here when libvorbisenc is built in.
 */
#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/os.hpp"

#ifdef ORVALIS_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace orvalis::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, low byte first, as RIFF stores integers; 441 (0x1B9) is written as B9 01 00 00.
void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies exactly four bytes and no terminator, so a tag shorter than four characters would read
// past its end.
void putTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The defaults are PCM (format 1), 16-bit mono at 44100 Hz, 441 frames (10 ms at that rate), every
// sample 16384, half of full scale. Tests fill it positionally in field order: format, channels,
// bits, rate, frames, value.
struct WavSpec {
    uint16_t format = 1, channels = 1, bits = 16;
    uint32_t rate = 44100;
    int frames = 441;
    int16_t value = 16384;
};

// Byte rate and block align come from the spec: 16-bit stereo at 44100 Hz gives 176400 and 4.
// Integer division makes 12-bit mono's align 1.
Bytes fmtChunk(const WavSpec& s) {
    Bytes b;
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, uint16_t(s.channels * s.bits / 8));
    put16(b, s.bits);
    return b;
}

// The size field is frames times channels times bytes per sample, so the default is 441 * 1 * 2 =
// 882.
Bytes dataChunk(const WavSpec& s) {
    Bytes b;
    putTag(b, "data");
    const int bytesPer = s.bits / 8;
    put32(b, uint32_t(s.frames * s.channels * bytesPer));
    for (int i = 0; i < s.frames * s.channels; ++i) {
        // 8-bit WAV is unsigned around 128, so 16384 becomes 128 + 64 = 192. Wider samples put the
        // value's two bytes at the top with zeros below, so 24- and 32-bit files carry the same
        // level as 16-bit ones.
        if (s.bits == 8)
            b.push_back(uint8_t(128 + s.value / 256));
        else
            for (int k = 0; k < bytesPer; ++k)
                b.push_back(k == bytesPer - 1   ? uint8_t(s.value >> 8)
                            : k == bytesPer - 2 ? uint8_t(s.value)
                                                : 0);
    }
    return b;
}

// Chunks are joined with no padding. The size field counts everything after itself, "WAVE"
// included: the default file's body is 4 + 24 + 890 = 918 bytes.
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    putTag(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    putTag(b, "RIFF");
    put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// In the default file the fmt chunk starts at 12, block align sits at 32 and the data size at 40,
// offsets the damaged cases below rely on.
Bytes wav(const WavSpec& s = {}) {
    return riff({fmtChunk(s), dataChunk(s)});
}

SoundRef load(const Bytes& bytes, bool loop = false) {
    StreamRef s = bankStream(std::make_shared<Bank>(bytes));
    return loadSound(s.get(), loop);
}

double sum(const std::vector<float>& v) {
    double t = 0;
    for (float x : v)
        t += x;
    return t;
}

// Expected counts are at the mix rate, so the 22.05 kHz case's 1000 frames come out as 2000.
TEST(AudioWav, AcceptsThePcmTheMixerPlays) {
    struct Case {
        const char* what;
        WavSpec spec;
        int64_t frames;
    } cases[] = {
        {"16-bit mono", {}, 441},
        {"8-bit stereo", {1, 2, 8, 44100, 300, 16384}, 300},
        {"24-bit mono", {1, 1, 24, 44100, 100, 16384}, 100},
        {"32-bit stereo", {1, 2, 32, 44100, 100, 16384}, 100},
        {"22.05 kHz is resampled", {1, 1, 16, 22050, 1000, 16384}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRef s = load(wav(c.spec));
        ASSERT_TRUE(s);
        EXPECT_EQ(soundFrames(s), c.frames);
    }
}

// The LIST chunk claims 3 bytes and is followed by one pad byte, so the loader must skip 4 to find
// fmt. The second load puts data before fmt and expects the same length.
TEST(AudioWav, OtherChunksAreSkippedWithTheirPadding) {
    Bytes list;
    putTag(list, "LIST");
    put32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0}); // odd size, one pad byte
    const WavSpec s;
    EXPECT_EQ(soundFrames(load(riff({list, fmtChunk(s), dataChunk(s)}))), 441);
    EXPECT_EQ(soundFrames(load(riff({dataChunk(s), fmtChunk(s)}))), 441);
}

TEST(AudioWav, DamagedOrUnplayableWavIsNull) {
    const WavSpec s;
    Bytes tooLongChunk = wav();
    // Offset 40 is the low byte of the data size: 882 (0x372) becomes 0x3FF = 1023, more than the
    // 882 bytes present.
    tooLongChunk[40] = 0xFF; // the data chunk claims more than there is
    Bytes riffTooLong = wav();
    // Raises the RIFF size from 918 to 919, one byte more than the file holds.
    riffTooLong[4] += 1;
    // A fmt chunk of 8 bytes holds only format, channels and rate, too short for the 16 a PCM fmt
    // needs.
    Bytes shortFmt =
        riff({Bytes{'f', 'm', 't', ' ', 8, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0}, dataChunk(s)});
    Bytes badAlign = wav();
    // 16-bit mono needs a block align of 2; 3 contradicts the other fields.
    badAlign[32] = 3;
    const Bytes good = wav();
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a chunk past the end", tooLongChunk},
        {"RIFF size past the end", riffTooLong},
        {"truncated data", Bytes(good.begin(), good.end() - 10)},
        {"header only", Bytes(good.begin(), good.begin() + 12)},
        {"fmt chunk too short", shortFmt},
        {"no fmt chunk", riff({dataChunk(s)})},
        {"no data chunk", riff({fmtChunk(s)})},
        {"float samples", wav({3, 1, 32, 44100, 100, 0})},
        {"three channels", wav({1, 3, 16, 44100, 100, 100})},
        {"no channels", wav({1, 0, 16, 44100, 100, 100})},
        {"12-bit samples", wav({1, 1, 12, 44100, 100, 100})},
        {"block align that does not match", badAlign},
        {"no frames", wav({1, 1, 16, 44100, 0, 0})},
        {"rate of 0", wav({1, 1, 16, 0, 100, 100})},
        {"neither WAV nor Ogg", Bytes(200, 'x')},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(load(c.bytes)) << c.what;
    // A null stream yields null from both loaders.
    EXPECT_FALSE(loadSound(nullptr, false));
    EXPECT_FALSE(loadSong(nullptr, true));
}

// The cases expect values above 1 to become 1, and negative values and NaN to become 0.
TEST(AudioChannel, VolumeIsClampedAndKeptAcrossPlays) {
    ChannelRef ch = allocChannel();
    struct Case {
        float in, out;
    } cases[] = {{1.5f, 1.0f}, {-0.1f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}};
    for (const Case& c : cases) {
        setChannelVolume(ch, c.in);
        EXPECT_FLOAT_EQ(channelVolume(ch), c.out);
    }
    // The volume set before playSound must survive two plays, so playSound does not reset it.
    setChannelVolume(ch, 0.5f);
    playSound(load(wav()), ch);
    playSound(load(wav()), ch);
    EXPECT_FLOAT_EQ(channelVolume(ch), 0.5f);
}

TEST(AudioChannel, OutputIsTheSumOfChannelsTimesVolumeSaturated) {
    // a gives 0.5 * 0.5 = 0.25 and b gives 0.5 * 0.25 = 0.125, summing to 0.375 in both floats of
    // every frame.
    SoundRef s = load(wav()); // 16384 / 32768 = 0.5
    ChannelRef a = allocChannel(), b = allocChannel();
    setChannelVolume(a, 0.5f);
    setChannelVolume(b, 0.25f);
    playSound(s, a);
    playSound(s, b);
    std::vector<float> out = audio_control::mix(100);
    ASSERT_EQ(out.size(), 200u);
    EXPECT_NEAR(out[0], 0.375f, 1e-6);
    EXPECT_NEAR(out[199], 0.375f, 1e-6);
    // a and b are still playing (100 of 441 frames used). Three more at full volume add 1.5, so
    // 1.875 saturates to 1.0.
    ChannelRef c = allocChannel(), d = allocChannel(), e = allocChannel();
    for (const ChannelRef& ch : {c, d, e}) {
        setChannelVolume(ch, 1.0f);
        playSound(s, ch);
    }
    out = audio_control::mix(10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(AudioChannel, EndsAtTheRightVirtualTime) {
    ChannelRef ch = allocChannel();
    // 441 frames at 44100 Hz last 10 ms, so the sound plays at 9 ms and has ended by 11 ms.
    playSound(load(wav()), ch); // 441 frames: 10 ms
    EXPECT_EQ(channelPosition(ch), 0);
    sleepMs(9);
    EXPECT_TRUE(channelPlaying(ch));
    sleepMs(2);
    EXPECT_FALSE(channelPlaying(ch));
    playSound(load(wav()), ch); // a channel plays again after its sound ended
    EXPECT_TRUE(channelPlaying(ch));
}

TEST(AudioChannel, PausedChannelCountsAsPlayingAndKeepsItsPlace) {
    ChannelRef ch = allocChannel();
    playSound(load(wav()), ch);
    // 200 frames are consumed. The 100 ms sleep while paused must not move the position, and a
    // paused channel adds nothing to the mix. After resuming, 241 frames finish the 441.
    audio_control::mix(200);
    pauseChannel(ch);
    EXPECT_TRUE(channelPlaying(ch));
    EXPECT_TRUE(channelPaused(ch));
    sleepMs(100);
    EXPECT_EQ(channelPosition(ch), 200);
    EXPECT_EQ(sum(audio_control::mix(50)), 0.0);
    resumeChannel(ch);
    audio_control::mix(241);
    EXPECT_FALSE(channelPlaying(ch));
}

TEST(AudioChannel, PlayRestartsAndClearsThePause) {
    SoundRef s = load(wav());
    ChannelRef ch = allocChannel();
    playSound(s, ch);
    // 300 frames in, then paused; playing again must restart at 0 and unpause.
    audio_control::mix(300);
    pauseChannel(ch);
    playSound(s, ch);
    EXPECT_FALSE(channelPaused(ch));
    EXPECT_EQ(channelPosition(ch), 0);
}

// After stopChannel, neither playSound nor resumeChannel brings the channel back.
TEST(AudioChannel, StoppedChannelIgnoresEverythingAfter) {
    SoundRef s = load(wav());
    ChannelRef ch = allocChannel();
    playSound(s, ch);
    stopChannel(ch);
    EXPECT_FALSE(channelPlaying(ch));
    playSound(s, ch);
    resumeChannel(ch);
    EXPECT_FALSE(channelPlaying(ch));
    EXPECT_EQ(sum(audio_control::mix(10)), 0.0);
}

// soundFrames reports -1 for a null sound; the other calls on null only need to return.
TEST(AudioChannel, NullSoundsAndChannelsAreHarmless) {
    ChannelRef ch = allocChannel();
    playSound(nullptr, ch);
    EXPECT_FALSE(channelPlaying(ch));
    playSound(load(wav()), nullptr);
    setChannelVolume(nullptr, 1.0f);
    pauseChannel(nullptr);
    resumeChannel(nullptr);
    stopChannel(nullptr);
    EXPECT_FALSE(channelPlaying(nullptr));
    EXPECT_EQ(soundFrames(nullptr), -1);
}

// The test's SoundRef is gone by the mix, yet the mix still gives 0.5, so the playing sound stays
// alive. Resetting the last ChannelRef silences it.
TEST(AudioChannel, MixerKeepsItsOwnReferenceToThePlayingSound) {
    ChannelRef ch = allocChannel();
    setChannelVolume(ch, 1.0f);
    {
        SoundRef s = load(wav());
        playSound(s, ch);
    }
    EXPECT_NEAR(audio_control::mix(10)[0], 0.5f, 1e-6);
    ch.reset(); // dropping the channel stops what it played
    EXPECT_EQ(sum(audio_control::mix(10)), 0.0);
}

TEST(AudioChannel, LoopingSoundWrapsWithoutAGap) {
    ChannelRef ch = allocChannel();
    setChannelVolume(ch, 1.0f);
    playSound(load(wav(), true), ch);
    // 441 * 3 + 7 frames cross three loop points; every sample must stay 0.5, so no frame is
    // dropped or silent at a wrap.
    std::vector<float> out = audio_control::mix(441 * 3 + 7);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f, 1e-6) << i;
    sleepMs(1000);
    EXPECT_TRUE(channelPlaying(ch));
}

// Songs the build's data generator made, when it has run.
std::string gameFile(const std::string& name) {
    // Empty when the variable is unset or the file is absent, which the caller treats as a reason
    // to skip.
    const char* dir = std::getenv("ORVALIS_GAME_DIR");
    if (!dir) return {};
    const std::string path = std::string(dir) + "/" + name;
    return std::filesystem::exists(path) ? path : std::string{};
}

TEST(AudioOgg, GeneratedEffectDecodesAndStreamedSongMatchesIt) {
    const std::string path = gameFile("sfx/fx_ko.ogg");
    if (path.empty()) GTEST_SKIP() << "the game data has not been generated";
    StreamRef f = openRead(path);
    SoundRef whole = loadSound(f.get(), false);
    ASSERT_TRUE(whole);
    // A fresh stream for the song loader, so it starts at the file's beginning and not wherever
    // loadSound left the first stream.
    f = openRead(path);
    SoundRef song = loadSong(f.get(), false);
    ASSERT_TRUE(song);
    EXPECT_EQ(soundFrames(song), soundFrames(whole));
    EXPECT_GT(soundFrames(whole), mixRate / 2);

    ChannelRef a = allocChannel(), b = allocChannel();
    setChannelVolume(a, 1.0f);
    setChannelVolume(b, 1.0f);
    playSound(whole, a);
    std::vector<float> fromWhole = audio_control::mix(20000);
    stopChannel(a);
    playSound(song, b);
    std::vector<float> fromSong = audio_control::mix(20000);
    // Energy above 1 ensures the comparison is not between two silences. A total difference under
    // 1e-3 over 40000 samples means streaming decodes the same audio as a full load.
    double diff = 0, energy = 0;
    for (size_t i = 0; i < fromWhole.size(); ++i) {
        diff += std::fabs(fromWhole[i] - fromSong[i]);
        energy += std::fabs(fromWhole[i]);
    }
    EXPECT_GT(energy, 1.0);
    EXPECT_LT(diff, 1e-3);
}

#ifdef ORVALIS_HAVE_VORBISENC
// A short Ogg Vorbis tone, encoded here.
Bytes encodeTone(int frames, int rate, int channels) {
    // The usual libvorbis order applies. The three header packets go out on their own pages first,
    // then per-channel samples are written. A write of 0 frames marks the end of input, then
    // blocks are analysed and their packets paged. The tone is 440 Hz at amplitude 0.4 on every
    // channel.
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    Bytes out;
    // With all set, pages are forced out even when partly filled; otherwise only full pages are
    // taken, so the final call empties what is left.
    auto flush = [&](bool all) {
        ogg_page og;
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    flush(true);
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buf[c][i] = 0.4f * std::sin(i * 2 * M_PI * 440.0 / rate);
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            flush(false);
        }
    }
    flush(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

SoundRef loadSongBytes(const Bytes& bytes, bool loop) {
    StreamRef s = bankStream(std::make_shared<Bank>(bytes));
    return loadSong(s.get(), loop);
}

TEST(AudioOgg, EffectSoundsDecodeFullyAtTheMixRate) {
    EXPECT_EQ(soundFrames(load(encodeTone(22050, 44100, 1))), 22050);
    EXPECT_EQ(soundFrames(load(encodeTone(22050, 44100, 2))), 22050);
    // 11025 frames at 22050 Hz are resampled to 22050 frames at the mix rate.
    EXPECT_EQ(soundFrames(load(encodeTone(11025, 22050, 1))), 22050);
}

TEST(AudioOgg, DamagedOggIsNull) {
    const Bytes ogg = encodeTone(22050, 44100, 1);
    // Only the first 60 bytes, which stop inside the header page; both loaders must refuse it.
    EXPECT_FALSE(load(Bytes(ogg.begin(), ogg.begin() + 60)));
    EXPECT_FALSE(loadSongBytes(Bytes(ogg.begin(), ogg.begin() + 60), false));
    Bytes junk = ogg;
    // Every third byte from 30 onward is flipped. The test only requires that loading returns.
    for (size_t i = 30; i < junk.size(); i += 3)
        junk[i] ^= 0x5A;
    load(junk); // must not crash, whatever it yields
}

TEST(AudioOgg, StreamedSongEndsAtItsLength) {
    ChannelRef ch = allocChannel();
    // 44100 frames at 44100 Hz is one second: still playing at 990 ms, ended by 1010 ms.
    playSound(loadSongBytes(encodeTone(44100, 44100, 2), false), ch); // 1 s
    sleepMs(990);
    EXPECT_TRUE(channelPlaying(ch));
    sleepMs(20);
    EXPECT_FALSE(channelPlaying(ch));
}

TEST(AudioOgg, LoopingSongStartsAgainWithoutAGap) {
    const int frames = 4410;
    SoundRef song = loadSongBytes(encodeTone(frames, 44100, 1), true);
    ASSERT_TRUE(song);
    ChannelRef ch = allocChannel();
    setChannelVolume(ch, 1.0f);
    playSound(song, ch);
    std::vector<float> out = audio_control::mix(frames * 3);
    // a gap would show as a run of silence at a loop point
    int quiet = 0, longest = 0;
    // Starting at frame 200 skips the tone's start, and stepping by 2 reads one channel. The sine
    // moves up to about 0.025 per frame, so it stays under 1e-3 for at most about one frame at a
    // crossing. Four quiet frames in a row would therefore mean a gap.
    for (size_t i = 2 * 200; i < out.size(); i += 2) {
        quiet = std::fabs(out[i]) < 1e-3 ? quiet + 1 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 4);
    EXPECT_TRUE(channelPlaying(ch));
    // The position counts every frame played across loops: 3 * 4410 = 13230.
    EXPECT_EQ(channelPosition(ch), frames * 3);
}
#endif

} // namespace
} // namespace orvalis::platform
