#pragma once
// Sound synthesis for the generator: a few soft voices, the writers for Ogg
// Vorbis and PCM WAV, and the effect, click and music pieces built on them.
// All noise comes from a seeded generator, so every run gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvalis::gen {

using Bytes = std::vector<uint8_t>;

constexpr int sampleRate = 44100;

// Interleaved float samples in -1..1.
struct Pcm {
    int channels = 1;
    std::vector<float> samples;
    Pcm(int ch, double seconds) : channels(ch), samples(size_t(seconds * sampleRate) * ch, 0.0f) {}
    size_t frames() const { return samples.size() / size_t(channels); }
};

enum class Voice {
    bell,   // bright strike, long ring
    mallet, // soft wooden marimba
    pad,    // slow swell of detuned sines
    bass,   // round low sine
};

// Adds one note; with wrap set, whatever rings past the end comes back at the
// start, so a loop joins without a gap.
void addNote(Pcm& pcm, double start, double midiNote, double length, Voice voice, double gain,
             double pan, bool wrap = false);
// A light room: a few feedback delays, run round a loop when circular.
void addEcho(Pcm& pcm, bool circular);
void normalisePeak(Pcm& pcm, double peak);
void normaliseRms(Pcm& pcm, double rms, double peakLimit);
// A short fade at the end of a piece that does not loop.
void fadeTail(Pcm& pcm, double seconds);

// A seeded generator for noise and for the composer's choices.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next(); // -1..1
    int below(int n);

  private:
    uint32_t state_;
};

Bytes encodeVorbis(const Pcm& pcm, float quality, int serial);
Bytes encodeWav(const Pcm& mono); // 16-bit mono 44.1 kHz, the canonical 44-byte header

// The pieces, by their file names without extension.
Pcm clickSound(int number);  // 4 click_menu .. 8 click_tile_place
Pcm effectSound(int number); // 0 end, 1 fx_seng, 2 fx_ko, 3 fx_transform
Pcm song(int number);        // 0 theme_loop, 1 game1, 2 game2

} // namespace orvalis::gen
