// The click sounds (short, dry, for the media pack) and the effect sounds
// (creation chime, destruction burst, transform gong, the end-of-game tune).
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "audio.hpp"

namespace orvalis::gen {

namespace {

// A one-pole low-pass whose corner may move from sample to sample.
struct LowPass {
    double y = 0;
    double step(double x, double hz) {
        const double a = 1 - std::exp(-2 * M_PI * hz / sampleRate);
        y += a * (x - y);
        return y;
    }
};

// A decaying sine "mode" of a struck body.
void addMode(Pcm& pcm, double start, double hz, double gain, double decay, double endHz = 0) {
    double phase = 0;
    const size_t first = size_t(start * sampleRate);
    for (size_t i = first; i < pcm.frames(); ++i) {
        const double t = double(i - first) / sampleRate;
        const double f = endHz > 0 ? hz + (endHz - hz) * std::min(1.0, t / 0.3) : hz;
        phase += 2 * M_PI * f / sampleRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-decay * t);
        pcm.samples[i] += float(std::sin(phase) * gain * env);
        if (env < 1e-5 && t > 0.01) break;
    }
}

// Filtered noise under an envelope given as attack and decay rate.
void addNoise(Pcm& pcm, uint32_t seed, double start, double gain, double attack, double decay,
              double hzFrom, double hzTo, double length) {
    Noise noise(seed);
    LowPass lp, hp;
    const size_t first = size_t(start * sampleRate);
    if (first >= pcm.frames()) return;
    const size_t count = std::min(pcm.frames() - first, size_t(length * sampleRate));
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        const double hz = hzFrom + (hzTo - hzFrom) * (t / length);
        const double low = lp.step(noise.next(), hz);
        const double band = low - hp.step(low, hz * 0.35);
        const double env = std::min(1.0, t / attack) * std::exp(-decay * t);
        pcm.samples[first + i] += float(band * gain * env);
    }
}

Pcm click(int number) {
    switch (number) {
    case 4: { // menu: a soft tick
        Pcm p(1, 0.06);
        addMode(p, 0, 2300, 0.5, 160);
        addNoise(p, 41, 0, 0.4, 0.001, 220, 6000, 6000, 0.06);
        return p;
    }
    case 5: { // side button: a wooden knock
        Pcm p(1, 0.09);
        addMode(p, 0, 520, 0.7, 60);
        addMode(p, 0, 1210, 0.35, 95);
        addNoise(p, 52, 0, 0.5, 0.001, 160, 2500, 2500, 0.09);
        return p;
    }
    case 6: { // picking a tile: a light stone lift
        Pcm p(1, 0.11);
        addMode(p, 0, 880, 0.45, 55, 1040);
        addMode(p, 0.012, 1760, 0.25, 70);
        addNoise(p, 63, 0, 0.35, 0.004, 70, 1800, 3200, 0.11);
        return p;
    }
    case 7: { // a lifted tile: a short slide
        Pcm p(1, 0.17);
        addNoise(p, 74, 0, 1.0, 0.05, 18, 900, 3800, 0.17);
        addMode(p, 0.02, 640, 0.12, 30, 900);
        return p;
    }
    case 8: { // placing a tile: stone on wood
        Pcm p(1, 0.13);
        addMode(p, 0, 150, 0.6, 45);
        addMode(p, 0, 720, 0.5, 70);
        addMode(p, 0, 1450, 0.3, 110);
        addNoise(p, 85, 0, 0.7, 0.0008, 120, 5000, 1500, 0.13);
        return p;
    }
    }
    throw std::invalid_argument("no such click sound");
}

Pcm effect(int number) {
    switch (number) {
    case 0: { // the end of a game: a closing phrase over a held chord
        Pcm p(2, 6.0);
        const double phrase[] = {62, 66, 69, 71, 74, 78, 81};
        for (int i = 0; i < 7; ++i)
            addNote(p, i * 0.28, phrase[i], 0.3, Voice::bell, 0.22, -0.5 + i / 6.0);
        for (double n : {50.0, 57.0, 62.0, 66.0})
            addNote(p, 1.9, n, 2.4, Voice::pad, 0.16, 0);
        addNote(p, 1.9, 38, 2.6, Voice::bass, 0.3, 0);
        addNote(p, 2.0, 86, 0.5, Voice::bell, 0.12, 0.3);
        addEcho(p, false);
        fadeTail(p, 0.4);
        return p;
    }
    case 1: { // creation: a rising shimmer
        Pcm p(1, 2.0);
        const double run[] = {72, 74, 76, 79, 81, 84, 86, 88, 91};
        for (int i = 0; i < 9; ++i)
            addNote(p, i * 0.075, run[i], 0.15, Voice::bell, 0.2, 0);
        addNote(p, 0.7, 96, 0.3, Voice::bell, 0.1, 0);
        addNote(p, 0.0, 60, 1.0, Voice::pad, 0.12, 0);
        addEcho(p, false);
        fadeTail(p, 0.3);
        return p;
    }
    case 2: { // destruction: a low burst that falls away
        Pcm p(1, 1.5);
        addNoise(p, 96, 0, 1.0, 0.003, 4.5, 3200, 300, 1.5);
        addMode(p, 0, 110, 0.9, 5, 45);
        addMode(p, 0.01, 330, 0.3, 9, 180);
        fadeTail(p, 0.2);
        return p;
    }
    case 3: { // transform: a soft gong inside a whoosh
        Pcm p(1, 1.9);
        const double ratios[] = {1.0, 1.48, 2.0, 2.63, 3.41};
        const double gains[] = {0.7, 0.35, 0.3, 0.18, 0.1};
        for (int i = 0; i < 5; ++i)
            addMode(p, 0.08, 174 * ratios[i], gains[i], 2.2 + i * 0.6);
        addNoise(p, 107, 0, 0.9, 0.45, 2.4, 500, 2600, 1.9);
        fadeTail(p, 0.25);
        return p;
    }
    }
    throw std::invalid_argument("no such effect sound");
}

} // namespace

Pcm clickSound(int number) {
    Pcm p = click(number);
    fadeTail(p, 0.01);
    normalisePeak(p, 0.708); // -3 dBFS; the click volume does the rest
    return p;
}

Pcm effectSound(int number) {
    Pcm p = effect(number);
    normalisePeak(p, 0.708);
    return p;
}

} // namespace orvalis::gen
