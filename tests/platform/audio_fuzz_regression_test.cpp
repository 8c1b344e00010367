// Inputs the sound-loader fuzz targets found (tests/fuzz/), kept as cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/audio.hpp"
#include "platform/backend.hpp"
#include "platform/stream.hpp"

namespace orvalis::platform {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fuzzInput(const char* name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fuzz_inputs" / name;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

StreamRef streamOf(const Bytes& b) {
    return bankStream(std::make_shared<Bank>(b));
}

// An 8-bit mono PCM WAV of the given rate and length, every sample silent.
Bytes silentWav(uint32_t rate, uint32_t frames) {
    Bytes b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(t[i]));
    };
    tag("RIFF"), u32(36 + frames + (frames & 1)), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    tag("data"), u32(frames);
    b.resize(b.size() + frames + (frames & 1), 128);
    return b;
}

class AudioFuzzRegression : public ::testing::Test {
  protected:
    void SetUp() override { initPlatform(BackendKind::headless); }
};

// Its last page claims 2^62 frames, and the song's length overflowed a signed
// 64-bit product; the wrapped value happens to refuse the song too, so the
// sanitizer build is the one that shows the fault.
TEST_F(AudioFuzzRegression, ASongWhoseGranuleClaimsTooManyFramesIsRefused) {
    const Bytes ogg = fuzzInput("ogg_granule_overflow.ogg");
    ASSERT_FALSE(ogg.empty());
    EXPECT_EQ(loadSong(streamOf(ogg).get(), false), nullptr);
}

// The 600 s cap on a decoded sound holds at the mix rate: a low-rate file
// (here 1000 Hz, a 601 kB file) must not resample into 26 million frames.
TEST_F(AudioFuzzRegression, TheLengthCapHoldsAfterResampling) {
    EXPECT_EQ(loadSound(streamOf(silentWav(1000, 601 * 1000)).get(), false), nullptr);
    const SoundRef shortOne = loadSound(streamOf(silentWav(1000, 2000)).get(), false);
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(soundFrames(shortOne), int64_t(2) * mixRate);
}

} // namespace
} // namespace orvalis::platform
