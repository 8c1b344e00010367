#pragma once
// Decoders behind the audio layer: PCM WAV and Ogg Vorbis from bytes in
// memory, to interleaved stereo float at the mix rate. Internal to the layer.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio.hpp"

namespace orvalis::platform::audio_detail {

using Samples = std::vector<float>; // interleaved stereo at mixRate
using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

bool isOgg(const std::vector<uint8_t>& bytes);
bool isWav(const std::vector<uint8_t>& bytes);

// Null unless every chunk fits the bytes and the data is 8, 16, 24 or 32-bit
// integer PCM with one or two channels; also null for a WAV of no frames.
std::optional<Samples> decodeWav(const std::vector<uint8_t>& bytes);
// Null unless the bytes open as Ogg Vorbis and decode to at least one frame.
std::optional<Samples> decodeOgg(const std::vector<uint8_t>& bytes);
// Output frames of a whole Ogg Vorbis stream; -1 when it does not open.
int64_t oggFrames(const std::vector<uint8_t>& bytes);

// Decodes an Ogg Vorbis song from its bytes as it plays. A looping song goes
// back to its start at the end of the stream within the same read, so the
// loop has no gap.
class SongDecoder {
  public:
    SongDecoder(Bytes bytes, bool loop);
    ~SongDecoder();
    SongDecoder(const SongDecoder&) = delete;
    SongDecoder& operator=(const SongDecoder&) = delete;

    bool ok() const { return open_; }
    // Fills up to frames stereo frames; fewer means the song has ended.
    int read(float* out, int frames);

  private:
    bool decodeMore(); // appends source frames; false at the end of a non-looping song

    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
};

} // namespace orvalis::platform::audio_detail
