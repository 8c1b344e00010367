/*
 * Synthesises and encodes the generated audio. Noise is a small seeded random source. addNote
 * mixes one note into a Pcm by summing decaying sine partials of a voice's shape under an attack
 * and release envelope, panned at constant power. addEcho, normalisePeak, normaliseRms and
 * fadeTail then work in place on the finished mix. encodeVorbis or encodeWav turn the interleaved
 * float samples into Ogg Vorbis or 16-bit mono WAV bytes.
 */
#include "audio.hpp"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orvalis::gen {

// One linear congruential step, whose top 24 bits are scaled by 2^-23 and shifted down by 1 into
// [-1, 1); for example, 2^23 maps to 0.
double Noise::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1u << 23) - 1.0;
}

// The same step with its top 24 bits reduced modulo n, giving 0 to n − 1, so n must be positive.
int Noise::below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return int((state_ >> 8) % uint32_t(n));
}

namespace {

// ratio multiplies the note's frequency and gain is the partial's starting level.
struct Partial {
    double ratio, gain, decay; // decay per second of the partial's own envelope
};

// A sine kept by rotating a phasor: cheap, and exact enough for a few seconds.
struct Oscillator {
    // Starting at sine 0 and cosine 1, the first sample returned is 0.
    double re = 0, im = 1; // sine and cosine of the phase
    double cr, sr;         // the step's rotation
    // Each step turns the phase by 2π × freq / sampleRate.
    explicit Oscillator(double freq)
        : cr(std::cos(2 * M_PI * freq / sampleRate)), sr(std::sin(2 * M_PI * freq / sampleRate)) {}
    // Returns the current sine, then uses the angle-sum formulas to advance both components by one
    // step.
    double step() {
        const double out = re;
        const double nre = re * cr + im * sr;
        im = im * cr - re * sr;
        re = nre;
        return out;
    }
};

// The partials are summed; attack is a linear rise, and release is the time the level takes to
// reach zero after the note ends.
struct VoiceShape {
    std::vector<Partial> partials;
    double attack;  // seconds
    double release; // seconds after the note's length
    bool sustains;  // holds its level until the release
};

VoiceShape shapeOf(Voice v) {
    switch (v) {
    // Bell and mallet partials decay on their own, so they fade even during a long note. The pad's
    // zero decays hold its level until the release, and its two partials just off 1 beat against
    // each other.
    case Voice::bell:
        return {
            {{1, 1.0, 1.3}, {2, 0.32, 2.4}, {3, 0.12, 3.6}, {4.16, 0.06, 5.0}}, 0.004, 2.2, false};
    case Voice::mallet:
        return {{{1, 1.0, 3.2}, {4, 0.22, 11}, {9.9, 0.04, 24}}, 0.003, 0.9, false};
    case Voice::pad:
        return {{{0.997, 0.5, 0}, {1.003, 0.5, 0}, {2.0, 0.12, 0}}, 0.6, 1.2, true};
    case Voice::bass:
        return {{{1, 1.0, 1.0}, {2, 0.12, 2.0}}, 0.012, 0.25, false};
    }
    return {};
}

} // namespace

// start and length are in seconds, and the note rings for its length plus the voice's release.
// Past the end of pcm it stops, or with wrap it carries on from the start.
void addNote(Pcm& pcm, double start, double midiNote, double length, Voice voice, double gain,
             double pan, bool wrap) {
    const VoiceShape shape = shapeOf(voice);
    // Equal temperament from 440 Hz at note 69; for example, note 81 gives 880 Hz.
    const double freq = 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
    const double total = length + shape.release;
    const size_t frames = pcm.frames();
    const size_t first = size_t(std::lround(start * sampleRate));
    const size_t count = size_t(total * sampleRate);
    // Constant-power pan: -1 gives left = gain and right = 0, 0 gives 0.707 × gain to each side,
    // and +1 gives right only.
    const double left = std::cos((pan + 1) * M_PI / 4) * gain,
                 right = std::sin((pan + 1) * M_PI / 4) * gain;
    std::vector<Oscillator> osc;
    std::vector<double> decayStep, level;
    for (const Partial& p : shape.partials) {
        osc.emplace_back(freq * p.ratio);
        // A per-sample factor that makes a partial fall by exp(−decay) each second, for example to
        // about 0.27 after one second at decay 1.3.
        decayStep.push_back(std::exp(-p.decay / sampleRate));
        level.push_back(p.gain);
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        double env = std::min(1.0, t / shape.attack);
        // Sustaining voices fade linearly through the release. The others fall as 1 − r², slowly
        // at first, so halfway through the release they stand at 0.75.
        if (t > length) {
            const double r = (t - length) / shape.release;
            env *= shape.sustains ? std::max(0.0, 1.0 - r) : std::max(0.0, 1.0 - r * r);
        }
        double s = 0;
        for (size_t k = 0; k < osc.size(); ++k) {
            s += osc[k].step() * level[k];
            level[k] *= decayStep[k];
        }
        s *= env;
        size_t at = first + i;
        if (at >= frames) {
            if (!wrap) break;
            at %= frames;
        }
        if (pcm.channels == 1) {
            // Mono applies gain here, while stereo already carries it inside left and right.
            pcm.samples[at] += float(s * gain);
        } else {
            pcm.samples[at * 2] += float(s * left);
            pcm.samples[at * 2 + 1] += float(s * right);
        }
    }
}

// Adds a feedback echo mixed in at 28 %. Delays of 0.231 s and 0.317 s alternate across the
// channels, so the two stereo sides repeat at different times.
void addEcho(Pcm& pcm, bool circular) {
    const size_t frames = pcm.frames();
    const int ch = pcm.channels;
    const size_t delays[2] = {size_t(0.231 * sampleRate), size_t(0.317 * sampleRate)};
    const double feedback = 0.38, wet = 0.28;
    std::vector<float> dry = pcm.samples;
    std::vector<float> echo(pcm.samples.size(), 0.0f);
    // On a loop a second lap lets the tail of the piece ring into its head.
    const size_t laps = circular ? 2 : 1;
    for (size_t n = 0; n < frames * laps; ++n) {
        const size_t i = n % frames;
        for (int c = 0; c < ch; ++c) {
            const size_t d = delays[c % 2];
            double back = 0;
            // Before the first delay has passed nothing is fed back, except on a loop, where the
            // index wraps to the end of the buffer.
            if (n >= d || circular) {
                // Adding two buffer lengths keeps the unsigned index from going below zero when n
                // < d. In mono both cross-feed terms read the one channel, for a weight of 1.0.
                const size_t j = (n + frames * 2 - d) % frames;
                // Cross-feed between the channels widens the room a little.
                back = echo[j * ch + c] * 0.7 + echo[j * ch + (ch - 1 - c)] * 0.3;
            }
            // Each echo sample is its dry sample plus 0.38 of the delayed echo, so each repeat is
            // 0.38 of the one before.
            echo[i * ch + c] = float(dry[i * ch + c] + back * feedback);
        }
    }
    // The blend works out to 0.72 × dry + 0.28 × echo.
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = float(dry[i] + (echo[i] - dry[i]) * wet);
}

// Scales every sample so the largest magnitude equals peak; for example, a top of 0.5 and a peak
// of 0.9 give k = 1.8. Silence is left as it is.
void normalisePeak(Pcm& pcm, double peak) {
    float top = 0;
    for (float s : pcm.samples)
        top = std::max(top, std::fabs(s));
    if (top <= 0) return;
    const float k = float(peak / top);
    for (float& s : pcm.samples)
        s *= k;
}

// Scales to the target root mean square; an empty buffer divides by 1 and silence is returned
// untouched.
void normaliseRms(Pcm& pcm, double rms, double peakLimit) {
    double sum = 0;
    for (float s : pcm.samples)
        sum += double(s) * s;
    const double now = std::sqrt(sum / double(std::max<size_t>(1, pcm.samples.size())));
    if (now <= 0) return;
    const double k = rms / now;
    for (float& s : pcm.samples) {
        // Samples below 0.8 × peakLimit pass through linearly, and larger ones go through tanh,
        // which never exceeds peakLimit.
        const double v = s * k;
        // A soft knee keeps the rare peak from clipping.
        s = float(std::fabs(v) < peakLimit * 0.8 ? v : std::tanh(v / peakLimit) * peakLimit);
    }
}

// A linear fade over the last seconds, capped at the whole buffer: the final frame gets 0 and the
// frame n back gets nearly 1.
void fadeTail(Pcm& pcm, double seconds) {
    const size_t frames = pcm.frames(), n = std::min(frames, size_t(seconds * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = float(i) / float(n);
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[(frames - 1 - i) * pcm.channels + c] *= g;
    }
}

// Encodes an interleaved Pcm at a libvorbis VBR quality into one Ogg stream with the given serial.
// Throws if the encoder cannot be set up for the channel count and rate.
Bytes encodeVorbis(const Pcm& pcm, float quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis: cannot set up the encoder");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    Bytes out;
    ogg_page page;
    auto writePage = [&out](const ogg_page& pg) {
        out.insert(out.end(), pg.header, pg.header + pg.header_len);
        out.insert(out.end(), pg.body, pg.body + pg.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // The three header packets are flushed onto their own pages before any audio, as an Ogg Vorbis
    // stream requires.
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    const size_t frames = pcm.frames();
    const size_t block = 4096;
    // Feeds 4096 frames at a time into the encoder's per-channel buffers. After the last block, a
    // call with 0 frames marks the end of the stream, and the loop ends once that is drained.
    for (size_t pos = 0;; pos += block) {
        const size_t n = pos < frames ? std::min(block, frames - pos) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[(pos + i) * pcm.channels + c];
        }
        vorbis_analysis_wrote(&vd, int(n));
        // Each ready block is analysed and passed through bitrate management, and its packets are
        // paged out as pages fill.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    writePage(page);
            }
        }
        if (n == 0) break;
    }
    // Forces out the last, partly filled page.
    while (ogg_stream_flush(&os, &page) != 0)
        writePage(page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Writes a 44-byte header followed by 16-bit little-endian samples. It reads samples[i] once per
// frame, so it expects a one-channel Pcm.
Bytes encodeWav(const Pcm& mono) {
    const uint32_t dataSize = uint32_t(mono.frames() * 2);
    Bytes out(44 + dataSize);
    size_t at = 0;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at++] = uint8_t(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        out[at++] = uint8_t(v);
        out[at++] = uint8_t(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = uint8_t(t[i]);
    };
    tag("RIFF");
    // The RIFF size counts everything after these first 8 bytes: 36 header bytes plus the data.
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(sampleRate);
    // The byte rate and block align follow from 2 bytes per mono frame.
    u32(sampleRate * 2); // byte rate
    u16(2);              // block align
    u16(16);
    tag("data");
    u32(dataSize);
    for (size_t i = 0; i < mono.frames(); ++i) {
        // Clamps each sample to [-1, 1] and scales it by 32767; for example, 0.5 gives 16383.5,
        // which rounds to 16384.
        const double s = std::clamp(double(mono.samples[i]), -1.0, 1.0);
        u16(uint16_t(int16_t(std::lround(s * 32767))));
    }
    return out;
}

} // namespace orvalis::gen
