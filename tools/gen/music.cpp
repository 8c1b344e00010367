// The three songs: gentle pentatonic pieces of pad chords, a round bass and a
// mallet or bell melody, composed by a seeded walk so that they repeat
// exactly. The theme is a loop of whole bars whose tail rings into its head.
#include <stdexcept>

#include "audio.hpp"

namespace orvalis::gen {

namespace {

struct SongPlan {
    int key;    // MIDI note of the tonic in the bass octave
    bool minor; // minor or major pentatonic
    double bpm;
    int bars;
    bool loop;
    uint32_t seed;
    Voice lead;
    int progression[4]; // scale degree of each bar's chord, repeating
};

int pitch(const SongPlan& plan, int degree) {
    static const int major[5] = {0, 2, 4, 7, 9}, minor[5] = {0, 3, 5, 7, 10};
    const int oct = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    const int step = degree - oct * 5;
    return plan.key + 12 * oct + (plan.minor ? minor : major)[step];
}

// Rhythms of two bars, in beats.
const std::vector<std::vector<double>> phrases = {
    {1, 1, 2, 1, 1, 2},        {1.5, 0.5, 1, 1, 3, 1}, {2, 1, 1, 2, 2},
    {1, 0.5, 0.5, 2, 1, 1, 2}, {3, 1, 1, 1, 2},
};

Pcm compose(const SongPlan& plan) {
    const double beat = 60.0 / plan.bpm, bar = beat * 4;
    const double body = bar * plan.bars;
    Pcm pcm(2, plan.loop ? body : body + 3.0);
    Noise choose(plan.seed);
    const bool wrap = plan.loop;
    for (int b = 0; b < plan.bars; ++b) {
        const double t = b * bar;
        const int root = plan.progression[b % 4];
        for (int k = 0; k < 3; ++k)
            addNote(pcm, t, pitch(plan, 10 + root + 2 * k), bar * 0.92, Voice::pad, 0.075,
                    -0.3 + 0.3 * k, wrap);
        addNote(pcm, t, pitch(plan, 5 + root), beat * 1.8, Voice::bass, 0.22, 0, wrap);
        addNote(pcm, t + 2 * beat, pitch(plan, 5 + root + (b % 2 ? 2 : 0)), beat * 1.6, Voice::bass,
                0.16, 0, wrap);
        // A high bell answers every other bar, on the chord.
        if (b % 2 == 1)
            addNote(pcm, t + 3 * beat, pitch(plan, 17 + root), beat, Voice::bell, 0.05, 0.5, wrap);
    }
    // The melody walks the scale two bars at a time and rests on a chord tone.
    int degree = 12;
    for (int b = 0; b < plan.bars; b += 2) {
        const std::vector<double>& rhythm = phrases[size_t(choose.below(int(phrases.size())))];
        const bool rest = b % 8 == 6; // every fourth phrase breathes
        double at = b * bar;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            const bool last = i + 1 == rhythm.size();
            degree += choose.below(5) - 2;
            if (degree < 8) degree = 9;
            if (degree > 16) degree = 15;
            if (last) degree = 10 + plan.progression[(b + 1) % 4] + 2 * choose.below(2);
            if (!rest || i < 2)
                addNote(pcm, at, pitch(plan, degree), rhythm[i] * beat * 0.9, plan.lead, 0.2,
                        0.15 - 0.3 * ((i % 2) != 0), wrap);
            at += rhythm[i] * beat;
        }
    }
    if (!plan.loop) {
        const int root = plan.progression[0];
        for (int k = 0; k < 3; ++k)
            addNote(pcm, body, pitch(plan, 10 + root + 2 * k), 1.6, Voice::pad, 0.08,
                    -0.3 + 0.3 * k);
        addNote(pcm, body, pitch(plan, 5 + root), 1.6, Voice::bass, 0.2, 0);
        addNote(pcm, body, pitch(plan, 15 + root), 1.0, Voice::bell, 0.1, 0);
    }
    addEcho(pcm, plan.loop);
    if (!plan.loop) fadeTail(pcm, 1.2);
    normaliseRms(pcm, 0.126, 0.9); // about -18 dBFS
    return pcm;
}

} // namespace

Pcm song(int number) {
    // Keys, tempi and seeds make three related but distinct pieces.
    static const SongPlan plans[3] = {
        {38, false, 90, 12, true, 1101u, Voice::mallet, {0, 3, 1, 4}}, // theme: D major pentatonic
        {43, false, 76, 12, false, 2202u, Voice::bell, {0, 2, 3, 1}},  // game1: G major pentatonic
        {45, true, 84, 14, false, 3303u, Voice::mallet, {0, 3, 2, 4}}, // game2: A minor pentatonic
    };
    if (number < 0 || number > 2) throw std::invalid_argument("no such song");
    return compose(plans[number]);
}

} // namespace orvalis::gen
