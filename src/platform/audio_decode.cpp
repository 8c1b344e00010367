/*
 * Decodes WAV and Ogg Vorbis bytes into interleaved stereo float samples at mixRate, and streams
 * Ogg songs. WAV is parsed by hand, chunk by chunk, with each size checked against the RIFF end.
 * Ogg goes through vorbisfile, which reads the bytes in memory through the MemSource callbacks.
 * Whole decodes are capped by withinCap and then resampled linearly in one pass. SongDecoder
 * instead keeps a window of decoded source frames in pending, interpolates as read is called, and
 * decodes more, seeking back to the start for a loop, only when the window runs short.
 */
#include "platform/audio_decode.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvalis::platform::audio_detail {

namespace {

// A crafted file must not decode into unbounded memory: effect sounds are seconds long.
constexpr int64_t maxDecodedFrames = int64_t(mixRate) * 600;

// Little-endian reads; p must have 4 or 2 bytes readable.
uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Frames at the mix rate of `frames` source frames: the cap holds for what is
// kept, so a low source rate cannot multiply a short file into gigabytes.
bool withinCap(int64_t frames, long rate) {
    // The first test keeps the product from overflowing. At 1000 Hz, 600000 frames scale to
    // exactly 26,460,000 and pass, while 600001 fail.
    return frames <= maxDecodedFrames && frames * mixRate / rate <= maxDecodedFrames;
}

// Linear interpolation from rate to mixRate, applied to a whole buffer.
Samples resample(Samples in, long rate) {
    // At mixRate, or for no input, the buffer comes back untouched; otherwise the length is scaled
    // and is at least one frame.
    if (rate == mixRate || in.empty()) return in;
    const int64_t inFrames = int64_t(in.size() / 2);
    const int64_t outFrames = std::max<int64_t>(1, inFrames * mixRate / rate);
    Samples out(size_t(outFrames) * 2);
    const double step = double(rate) / mixRate;
    for (int64_t j = 0; j < outFrames; ++j) {
        const double p = double(j) * step;
        // Both indices are clamped to the last frame, so the tail repeats it instead of reading
        // past the end. At 22050 Hz, step is 0.5 and output frame 3 lies halfway between input
        // frames 1 and 2.
        const int64_t i = std::min<int64_t>(int64_t(p), inFrames - 1);
        const int64_t k = std::min<int64_t>(i + 1, inFrames - 1);
        const float f = float(p - double(i));
        for (int c = 0; c < 2; ++c)
            out[size_t(j) * 2 + c] = in[size_t(i) * 2 + c] * (1 - f) + in[size_t(k) * 2 + c] * f;
    }
    return out;
}

float pcmSample(const uint8_t* p, int bits) {
    switch (bits) {
    case 8:
        // 8-bit WAV is unsigned around 128.
        return (int(p[0]) - 128) / 128.0f;
    case 16:
        return int16_t(le16(p)) / 32768.0f;
    case 24:
        // The three bytes go to the top of a 32-bit integer so the sign lands on bit 31, then
        // shift down by 8.
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >>
                     8) /
               8388608.0f;
    default:
        // Only 32 bits reaches here, since decodeWav rejects other depths.
        return float(int32_t(le32(p))) / 2147483648.0f;
    }
}

// vorbisfile reads the song's bytes through these.
struct MemSource {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Copies whole items only, as many as remain; a zero size returns 0 rather than dividing.
size_t memRead(void* dst, size_t size, size_t n, void* src) {
    auto* m = static_cast<MemSource*>(src);
    if (size == 0) return 0;
    const size_t items = std::min(n, (m->size - m->pos) / size);
    std::memcpy(dst, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemSource*>(src);
    // Any whence other than SEEK_SET or SEEK_CUR counts from the end.
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                            : ogg_int64_t(m->size);
    const ogg_int64_t to = base + offset;
    // A target outside 0..size fails and leaves pos where it was.
    if (to < 0 || to > ogg_int64_t(m->size)) return -1;
    m->pos = size_t(to);
    return 0;
}

long memTell(void* src) {
    return long(static_cast<MemSource*>(src)->pos);
}

// The close callback is null: the bytes belong to the caller.
const ov_callbacks memCallbacks{memRead, memSeek, nullptr, memTell};

// Appends the planar float frames of one read as stereo.
void appendStereo(Samples& out, float** pcm, long frames, int channels) {
    for (long i = 0; i < frames; ++i) {
        const float l = pcm[0][i];
        // Mono is copied to both sides; channels beyond two are ignored.
        const float r = channels > 1 ? pcm[1][i] : l;
        out.push_back(l);
        out.push_back(r);
    }
}

} // namespace

bool isOgg(const std::vector<uint8_t>& b) {
    return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
}

bool isWav(const std::vector<uint8_t>& b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

std::optional<Samples> decodeWav(const std::vector<uint8_t>& bytes) {
    if (!isWav(bytes)) return std::nullopt;
    const uint8_t* b = bytes.data();
    // The RIFF size excludes its own 8-byte header; the result must fit the buffer and cover the
    // WAVE tag.
    const uint64_t riffEnd = uint64_t(le32(b + 4)) + 8;
    if (riffEnd > bytes.size() || riffEnd < 12) return std::nullopt;

    bool haveFmt = false, haveData = false;
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    uint64_t dataAt = 0, dataSize = 0;
    uint64_t pos = 12;
    while (pos + 8 <= riffEnd) {
        const uint8_t* chunk = b + pos;
        const uint64_t size = le32(chunk + 4);
        // Each chunk must fit before riffEnd, so no read of its fields or data can run past the
        // buffer.
        if (size > riffEnd - pos - 8) return std::nullopt;
        // Only the first fmt and the first data chunk count; later ones are skipped.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFmt) {
            // 16 bytes cover every field read below, up to bits at offset 22.
            if (size < 16) return std::nullopt;
            format = le16(chunk + 8);
            channels = le16(chunk + 10);
            rate = le32(chunk + 12);
            blockAlign = le16(chunk + 20);
            bits = le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE carrying plain PCM
            if (format == 0xFFFE && size >= 40 && le16(chunk + 32) == 1) format = 1;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            dataAt = pos + 8;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length.
        pos += 8 + size + (size & 1);
    }
    if (!haveFmt || !haveData || format != 1 || channels < 1 || channels > 2) return std::nullopt;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    // blockAlign must match the interleaved layout exactly, for example 4 for 16-bit stereo. This
    // also keeps frames × blockAlign within dataSize.
    if (rate < 1000 || rate > 384000 || blockAlign != channels * bits / 8) return std::nullopt;
    const uint64_t frames = dataSize / uint64_t(blockAlign);
    if (frames == 0 || !withinCap(int64_t(frames), long(rate))) return std::nullopt;

    Samples out(size_t(frames) * 2);
    // Bytes per sample; the right sample follows the left within a frame.
    const int step = bits / 8;
    for (uint64_t i = 0; i < frames; ++i) {
        const uint8_t* f = b + dataAt + i * blockAlign;
        const float l = pcmSample(f, bits);
        out[i * 2] = l;
        out[i * 2 + 1] = channels > 1 ? pcmSample(f + step, bits) : l;
    }
    return resample(std::move(out), long(rate));
}

std::optional<Samples> decodeOgg(const std::vector<uint8_t>& bytes) {
    if (!isOgg(bytes)) return std::nullopt;
    MemSource src{bytes.data(), bytes.size()};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, memCallbacks) != 0) return std::nullopt;
    const vorbis_info* info = ov_info(&vf, -1);
    const long rate = info ? info->rate : 0;
    Samples out;
    bool ok = rate > 0;
    while (ok) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A hole is a gap in the stream and is skipped. An end or an error stops the loop and
        // keeps what was read.
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        const vorbis_info* link = ov_info(&vf, section);
        if (!link || link->channels < 1) break;
        appendStereo(out, pcm, n, link->channels);
        // Tested after each read of up to 4096 frames, so the overshoot past the cap is bounded.
        if (!withinCap(int64_t(out.size() / 2), rate)) ok = false;
    }
    ov_clear(&vf);
    if (!ok || out.empty()) return std::nullopt;
    return resample(std::move(out), rate);
}

int64_t oggFrames(const std::vector<uint8_t>& bytes) {
    if (!isOgg(bytes)) return -1;
    MemSource src{bytes.data(), bytes.size()};
    OggVorbis_File vf;
    if (ov_open_callbacks(&src, &vf, nullptr, 0, memCallbacks) != 0) return -1;
    const vorbis_info* info = ov_info(&vf, -1);
    // Total source frames, scaled to mixRate: 96000 frames at 48000 Hz give 88200; -1 on any
    // failure.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    int64_t frames = -1;
    // A crafted granule position can claim more frames than the arithmetic holds.
    if (info && info->rate > 0 && total >= 0 && int64_t(total) <= INT64_MAX / mixRate)
        frames = int64_t(total) * mixRate / info->rate;
    ov_clear(&vf);
    return frames;
}

// Holding the bytes keeps src's pointer valid for the decoder's whole life.
struct SongDecoder::Impl {
    Bytes bytes;
    MemSource src;
    OggVorbis_File vf;
    bool loop;
    long rate = mixRate;
    Samples pending;   // decoded source frames not yet consumed
    size_t first = 0;  // first unconsumed frame in pending
    double frac = 0.0; // position between pending[first] and pending[first + 1]
    bool ended = false;
};

SongDecoder::SongDecoder(Bytes bytes, bool loop) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.bytes = std::move(bytes);
    d.loop = loop;
    d.src = MemSource{d.bytes->data(), d.bytes->size()};
    // open_ stays false for non-Ogg bytes or a failed open, and read then returns 0.
    if (!isOgg(*d.bytes) || ov_open_callbacks(&d.src, &d.vf, nullptr, 0, memCallbacks) != 0) return;
    const vorbis_info* info = ov_info(&d.vf, -1);
    if (!info || info->rate <= 0) {
        // Opened but not kept, so it is cleared here; the destructor clears only when open_ is
        // set.
        ov_clear(&d.vf);
        return;
    }
    d.rate = info->rate;
    open_ = true;
}

SongDecoder::~SongDecoder() {
    if (open_) ov_clear(&impl_->vf);
}

// Appends one read's frames to pending and returns true; false once the stream has ended, and
// ended stays set after that.
bool SongDecoder::decodeMore() {
    Impl& d = *impl_;
    if (d.ended) return false;
    // A loop that yields nothing after going back to the start would spin for ever.
    for (int attempts = 0; attempts < 64; ++attempts) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&d.vf, &pcm, 4096, &section);
        if (n == OV_HOLE) continue;
        if (n > 0) {
            const vorbis_info* link = ov_info(&d.vf, section);
            if (!link || link->channels < 1) break;
            // Consumed frames are erased only once they are at least half of pending, which keeps
            // pending bounded while erasing rarely.
            if (d.first > 0 && d.first * 2 >= d.pending.size() / 2) {
                d.pending.erase(d.pending.begin(), d.pending.begin() + std::ptrdiff_t(d.first * 2));
                d.first = 0;
            }
            appendStereo(d.pending, pcm, n, link->channels);
            return true;
        }
        // n == 0 is the end of the stream: a loop seeks to the start and tries again. An error, no
        // loop, or a failed seek ends the song.
        if (n < 0 || !d.loop || ov_pcm_seek(&d.vf, 0) != 0) break;
    }
    d.ended = true;
    return false;
}

int SongDecoder::read(float* out, int frames) {
    if (!open_) return 0;
    Impl& d = *impl_;
    // Source frames per output frame. At 22050 Hz it is 0.5, so each source frame is used twice,
    // the second time blended halfway with the next.
    const double step = double(d.rate) / mixRate;
    int done = 0;
    while (done < frames) {
        const size_t have = d.pending.size() / 2 - d.first;
        // A fractional position needs the next frame to blend with.
        const size_t need = d.frac > 0.0 ? 2 : 1;
        if (have < need && !decodeMore()) {
            if (have == 0) break;
            d.frac = 0.0; // the last frame, with nothing after it to blend with
        }
        const size_t avail = d.pending.size() / 2 - d.first;
        // Checked again after decodeMore; if still short, the loop comes back and decodes more.
        if (avail < (d.frac > 0.0 ? 2u : 1u)) continue;
        const float* a = &d.pending[d.first * 2];
        const float f = float(d.frac);
        if (f > 0.0f) {
            out[done * 2] = a[0] * (1 - f) + a[2] * f;
            out[done * 2 + 1] = a[1] * (1 - f) + a[3] * f;
        } else {
            out[done * 2] = a[0];
            out[done * 2 + 1] = a[1];
        }
        ++done;
        d.frac += step;
        const auto whole = size_t(d.frac);
        d.frac -= double(whole);
        d.first += whole;
        // Clamped so a large step cannot move past the frames held; a short return means the song
        // ended.
        if (d.first > d.pending.size() / 2) d.first = d.pending.size() / 2;
    }
    return done;
}

} // namespace orvalis::platform::audio_detail
