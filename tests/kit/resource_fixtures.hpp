#pragma once
// Fixtures the resource tests build themselves: a temporary folder made the
// current directory, files written into it, and canonical PCM WAVs.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orvalis::testing {

using Bytes = std::vector<uint8_t>;

// A fresh folder, current while the fixture lives.
class TempFolder {
  public:
    TempFolder() {
        std::string templ =
            (std::filesystem::temp_directory_path() / "orvalis-res-XXXXXX").string();
        path_ = mkdtemp(templ.data());
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_, old_;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The canonical 44-byte-header mono 16-bit WAV of `frames` frames of one value.
inline Bytes makeWav(int frames, int16_t value = 8000, uint32_t rate = 44100) {
    Bytes b{'R', 'I', 'F', 'F'};
    put32(b, 36 + uint32_t(frames) * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, rate);
    put32(b, rate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, uint32_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        put16(b, uint16_t(value));
    return b;
}

// Frames of a WAV lasting ms milliseconds at 44.1 kHz.
constexpr int msFrames(int ms) {
    return ms * 441 / 10;
}

} // namespace orvalis::testing
