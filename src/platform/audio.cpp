/*
 * Loads sounds and plays them on channels through one mixer shared by the whole process. Each
 * Channel owns a shared Voice. The functions below change a voice under the mixer's lock, and
 * playSound adds it to the mixer's list. mix walks that list, sums every active, unpaused voice
 * into interleaved stereo, and drops voices that have ended. With an SDL device, the device
 * callback calls mix. Without one, each lock() first runs catchUp, which mixes the milliseconds
 * elapsed since the last call into a scratch buffer and discards the result, so positions and
 * endings still advance. A sound holds fully decoded samples or, for an Ogg song, its file bytes,
 * which each voice reads through its own SongDecoder.
 */
#include "platform/audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/audio_decode.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis::platform {

using audio_detail::Bytes;
using audio_detail::Samples;
using audio_detail::SongDecoder;

// A loaded sound: decoded frames, or the bytes of a song decoded as it plays.
class Sound {
  public:
    bool loop = false;
    Samples pcm;
    // Set only for a streamed song; playSound checks it to decide whether to open a decoder.
    Bytes song;
    // Length in output frames: pcm.size()/2 for samples, or oggFrames for a song.
    int64_t frames = 0;
};

namespace {

// What a channel plays. The mixer and the channel handle share it; the
// mixer's reference keeps the sound alive while it plays, whatever the main
// thread drops.
struct Voice {
    SoundRef sound;
    // Owned by this voice alone; mix resets it once the voice ends, and playSound replaces it.
    std::unique_ptr<SongDecoder> song;
    // Used only by the sample branch of mixVoice; a song's position lives in its decoder.
    int64_t pos = 0;    // frame index into decoded samples
    int64_t played = 0; // frames played since the sound started, loops included
    float volume = 1.0f;
    bool paused = false;
    bool active = false;  // has a sound that has not ended
    // Set only by stopChannel; once set, playSound returns early, so the channel never plays
    // again.
    bool stopped = false; // stopped for good
};

// Mixes every active voice: on the device's thread, or (headless, or without
// a device) as the millisecond clock advances. Never destroyed, so channels
// released during static destruction still find it.
class Mixer {
  public:
    static Mixer& get() {
        static Mixer* mixer = new Mixer;
        return *mixer;
    }

    // Without a device, the time since the last lock is mixed away first, so the caller sees state
    // that has moved on with the clock.
    std::unique_lock<std::mutex> lock() {
        std::unique_lock<std::mutex> l(mutex_);
        if (!device_) catchUp();
        return l;
    }

    // Skipping duplicates keeps a replayed channel that is still listed from being mixed twice.
    void add(const std::shared_ptr<Voice>& v) {
        if (std::find(voices_.begin(), voices_.end(), v) == voices_.end()) voices_.push_back(v);
    }
    void remove(const std::shared_ptr<Voice>& v) {
        voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
    }

    // Called with the lock held.
    void mix(float* out, int frames) {
        // Voices add into the buffer, so it starts from silence.
        std::fill(out, out + size_t(frames) * 2, 0.0f);
        for (size_t i = 0; i < voices_.size();) {
            Voice& v = *voices_[i];
            if (v.active && !v.paused) mixVoice(v, out, frames);
            // A voice that ended in this mix, or earlier, leaves the list, and its decoder is
            // freed here, under the lock.
            if (!v.active) {
                v.song.reset();
                voices_.erase(voices_.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        // The sum of several voices can leave -1..1.
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    bool hasDevice() const { return device_ != 0; }

    // Afterwards device_ is 0 and the mixer runs on catchUp from then on.
    void shutdown() {
        std::lock_guard<std::mutex> l(mutex_);
        closeDevice();
    }

  private:
    // Runs on the first get(); headless, no device is opened and the clock drives everything.
    Mixer() {
        lastClock_ = clockMs();
        if (!headless()) openDevice();
    }

    void openDevice() {
        // Any failure here leaves device_ at 0, which selects the clock-driven path.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = mixRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &Mixer::callback;
        want.userdata = this;
        // With no changes allowed, SDL hands the callback the requested format: float stereo at
        // mixRate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        SDL_PauseAudioDevice(device_, 0);
    }

    void closeDevice() {
        if (device_ == 0) return;
        // The callback takes the same lock; release it while SDL stops the thread.
        const SDL_AudioDeviceID dev = device_;
        // device_ and lastClock_ change before the unlock, so a lock() taken meanwhile catches up
        // only from now, not over time the device already played.
        device_ = 0;
        lastClock_ = clockMs();
        mutex_.unlock();
        SDL_CloseAudioDevice(dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Locked again because shutdown's lock_guard unlocks on return.
        mutex_.lock();
    }

    static void callback(void* self, Uint8* stream, int len) {
        auto* m = static_cast<Mixer*>(self);
        std::lock_guard<std::mutex> l(m->mutex_);
        // len counts bytes, and each stereo float frame is 8 bytes, so 8192 bytes give 1024
        // frames.
        m->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
    }

    // Without a device, the voices move on with the clock; the output is dropped.
    void catchUp() {
        const int32_t now = clockMs();
        int64_t elapsed = clockDiff(now, lastClock_);
        lastClock_ = now;
        // No time passed, or the clock went backwards: nothing to mix.
        if (elapsed <= 0) return;
        // No song is longer; a longer jump only needs the voices to have ended or looped.
        elapsed = std::min<int64_t>(elapsed, 10 * 60 * 1000);
        // carry_ keeps the remainder of ms × rate / 1000. Over ten calls of 1 ms, nine give 44
        // frames and the tenth gives 45, so no fraction is lost.
        carry_ += elapsed * mixRate;
        int64_t frames = carry_ / 1000;
        carry_ %= 1000;
        // Frames owed while no voice plays are dropped; only the carry survives.
        if (voices_.empty()) return;
        scratch_.resize(size_t(chunkFrames) * 2);
        // Works in chunks of at most 4096 frames and stops early once every voice has ended.
        while (frames > 0 && !voices_.empty()) {
            const int n = int(std::min<int64_t>(frames, chunkFrames));
            mix(scratch_.data(), n);
            frames -= n;
        }
    }

    // Adds one voice, scaled by its volume, into out. It clears active when the voice runs out.
    static void mixVoice(Voice& v, float* out, int frames) {
        const float g = v.volume;
        if (v.song) {
            float buf[2 * 1024];
            int done = 0;
            while (done < frames) {
                // Pieces are at most 1024 frames to fit buf; a looping song restarts inside its
                // decoder.
                const int want = std::min(frames - done, 1024);
                const int got = v.song->read(buf, want);
                for (int i = 0; i < got * 2; ++i)
                    out[done * 2 + i] += buf[i] * g;
                done += got;
                v.played += got;
                // A short read means the decoder has ended for good, so the voice ends.
                if (got < want) {
                    v.active = false;
                    return;
                }
            }
            return;
        }
        const Samples& pcm = v.sound->pcm;
        const int64_t len = int64_t(pcm.size() / 2);
        int done = 0;
        while (done < frames) {
            // A looping sound wraps to frame 0; any other sound ends.
            if (v.pos >= len) {
                if (!v.sound->loop) {
                    v.active = false;
                    return;
                }
                v.pos = 0;
            }
            // Frames up to the end of the sound or of the request, whichever comes first.
            const int n = int(std::min<int64_t>(frames - done, len - v.pos));
            const float* src = &pcm[size_t(v.pos) * 2];
            for (int i = 0; i < n * 2; ++i)
                out[done * 2 + i] += src[i] * g;
            done += n;
            v.pos += n;
            v.played += n;
        }
        // Ending exactly on the last frame marks the voice inactive now rather than on the next
        // mix, so channelPlaying turns false at once.
        if (v.pos >= len && !v.sound->loop) v.active = false;
    }

    static constexpr int chunkFrames = 4096;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    SDL_AudioDeviceID device_ = 0;
    int32_t lastClock_ = 0;
    int64_t carry_ = 0;
    Samples scratch_;
};

// Empty for a null stream, for nothing left, or for more than 2^31 bytes; trimmed to what read
// actually returned.
std::vector<uint8_t> readRest(Stream* source) {
    std::vector<uint8_t> bytes;
    if (!source) return bytes;
    const int64_t n = source->size() - source->pos();
    if (n <= 0 || n > int64_t(1) << 31) return bytes;
    bytes.resize(size_t(n));
    bytes.resize(source->read(bytes.data(), bytes.size()));
    return bytes;
}

SoundRef fromSamples(std::optional<Samples> pcm, bool loop) {
    // A failed or empty decode gives a null sound.
    if (!pcm || pcm->empty()) return nullptr;
    auto s = std::make_shared<Sound>();
    s->loop = loop;
    s->frames = int64_t(pcm->size() / 2);
    s->pcm = std::move(*pcm);
    return s;
}

SoundRef decodeWhole(const std::vector<uint8_t>& bytes, bool loop) {
    // Chosen by magic bytes, Ogg tested first; anything else gives null.
    if (audio_detail::isOgg(bytes)) return fromSamples(audio_detail::decodeOgg(bytes), loop);
    if (audio_detail::isWav(bytes)) return fromSamples(audio_detail::decodeWav(bytes), loop);
    return nullptr;
}

} // namespace

// The handle the game holds; dropping the last one stops what it plays.
class Channel {
  public:
    std::shared_ptr<Voice> voice = std::make_shared<Voice>();
    // Removes the voice under the lock and drops its sound and decoder, so the mixer never touches
    // them again.
    ~Channel() {
        auto l = Mixer::get().lock();
        Mixer::get().remove(voice);
        voice->active = false;
        voice->song.reset();
        voice->sound.reset();
    }
};

SoundRef loadSound(Stream* source, bool loop) {
    return decodeWhole(readRest(source), loop);
}

// Non-Ogg bytes fall back to full decoding. For Ogg, each play opens a fresh decoder over the
// shared bytes, and oggFrames gives the length.
SoundRef loadSong(Stream* source, bool loop) {
    std::vector<uint8_t> bytes = readRest(source);
    if (!audio_detail::isOgg(bytes)) return decodeWhole(bytes, loop);
    const int64_t frames = audio_detail::oggFrames(bytes);
    if (frames <= 0) return nullptr;
    auto s = std::make_shared<Sound>();
    s->loop = loop;
    s->frames = frames;
    s->song = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return s;
}

int64_t soundFrames(const SoundRef& sound) {
    return sound ? sound->frames : -1;
}

ChannelRef allocChannel() {
    return std::make_shared<Channel>();
}

void playSound(const SoundRef& sound, const ChannelRef& channel) {
    if (!sound || !channel) return;
    // Opening the decoder reads headers; do it before taking the mixer's lock.
    std::unique_ptr<SongDecoder> song;
    if (sound->song) {
        song = std::make_unique<SongDecoder>(sound->song, sound->loop);
        if (!song->ok()) return;
    }
    // Declared before the lock, so the replaced decoder is destroyed after the lock is released.
    std::unique_ptr<SongDecoder> old;
    auto l = Mixer::get().lock();
    Voice& v = *channel->voice;
    if (v.stopped) return;
    old = std::move(v.song);
    v.sound = sound;
    v.song = std::move(song);
    v.pos = 0;
    v.played = 0;
    v.paused = false;
    v.active = true;
    // Does nothing if the voice is still listed.
    Mixer::get().add(channel->voice);
}

void setChannelVolume(const ChannelRef& channel, float v) {
    if (!channel) return;
    auto l = Mixer::get().lock();
    // clamp passes NaN through unchanged, so NaN is mapped to silence first.
    channel->voice->volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

float channelVolume(const ChannelRef& channel) {
    if (!channel) return 0.0f;
    auto l = Mixer::get().lock();
    return channel->voice->volume;
}

void pauseChannel(const ChannelRef& channel) {
    if (!channel) return;
    auto l = Mixer::get().lock();
    // Pausing an ended voice does nothing, so channelPaused stays false for it.
    if (channel->voice->active) channel->voice->paused = true;
}

void resumeChannel(const ChannelRef& channel) {
    if (!channel) return;
    auto l = Mixer::get().lock();
    channel->voice->paused = false;
}

void stopChannel(const ChannelRef& channel) {
    if (!channel) return;
    // Takes its own reference, so the voice outlives the lock block even if it is removed.
    std::shared_ptr<Voice> v = channel->voice;
    std::unique_ptr<SongDecoder> song;
    SoundRef sound;
    {
        auto l = Mixer::get().lock();
        Mixer::get().remove(v);
        v->stopped = true;
        v->active = false;
        v->paused = false;
        song = std::move(v->song);
        sound = std::move(v->sound);
    }
    // The sound and its decoder go here, on the caller's thread, once the mixer let go.
}

bool channelPlaying(const ChannelRef& channel) {
    if (!channel) return false;
    auto l = Mixer::get().lock();
    return channel->voice->active;
}

bool channelPaused(const ChannelRef& channel) {
    if (!channel) return false;
    auto l = Mixer::get().lock();
    return channel->voice->active && channel->voice->paused;
}

int64_t channelPosition(const ChannelRef& channel) {
    if (!channel) return 0;
    auto l = Mixer::get().lock();
    // Counts across loops; playSound resets it to 0.
    return channel->voice->played;
}

void shutdownAudio() {
    Mixer::get().shutdown();
}

namespace audio_control {

// Returns nothing when a device exists, so a test never takes frames from it. The lock's catchUp
// runs first, and these frames are mixed after it.
std::vector<float> mix(int frames) {
    std::vector<float> out;
    if (frames <= 0) return out;
    auto l = Mixer::get().lock();
    if (Mixer::get().hasDevice()) return out;
    out.resize(size_t(frames) * 2);
    Mixer::get().mix(out.data(), frames);
    return out;
}

} // namespace audio_control
} // namespace orvalis::platform
