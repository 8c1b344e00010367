// libFuzzer target: the input is one Ogg Vorbis file, loaded as an effect
// sound (decoded whole) and as a song (decoded while it plays), each played
// and mixed.
//
// Every Ogg page carries a CRC over its bytes, so nearly every mutation would
// only test the CRC check. The target first rewrites the CRC of each page it
// can frame, so that mutated headers and packets reach the decoder.
#include <array>
#include <cstring>

#include "sound_target.hpp"

using namespace orvalis;

namespace {

std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k)
            r = r & 0x80000000u ? r << 1 ^ 0x04c11db7u : r << 1;
        t[i] = r;
    }
    return t;
}

void fixPageCrcs(std::vector<uint8_t>& b) {
    static const std::array<uint32_t, 256> table = crcTable();
    size_t at = 0;
    while (at + 27 <= b.size() && std::memcmp(&b[at], "OggS", 4) == 0) {
        const size_t segments = b[at + 26];
        if (at + 27 + segments > b.size()) return;
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            length += b[at + 27 + i];
        if (at + length > b.size()) return;
        std::memset(&b[at + 22], 0, 4);
        uint32_t crc = 0;
        for (size_t i = 0; i < length; ++i)
            crc = crc << 8 ^ table[(crc >> 24 ^ b[at + i]) & 255];
        for (int i = 0; i < 4; ++i)
            b[at + 22 + i] = uint8_t(crc >> (8 * i));
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::initPlatform(platform::BackendKind::headless);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    fixPageCrcs(bytes);
    fuzz::loadAndPlay(platform::loadSound, bytes.data(), bytes.size());
    fuzz::loadAndPlay(platform::loadSong, bytes.data(), bytes.size());
    return 0;
}
