#pragma once
// Sounds and channels. A channel plays one sound at a time at its own volume;
// mixing happens on the audio thread (or, headless and without a sound
// device, as the millisecond clock advances). Without a sound device
// everything still works and stays silent. Null sounds and null channels are
// harmless everywhere.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/stream.hpp"

namespace orvalis::platform {

class Sound;
class Channel;
using SoundRef = std::shared_ptr<Sound>;
using ChannelRef = std::shared_ptr<Channel>;

constexpr int mixRate = 44100; // output frames per second, stereo

// Ogg Vorbis or PCM WAV, chosen by the magic bytes, read from the stream's
// position to its end and fully decoded; null on anything else.
SoundRef loadSound(Stream* source, bool loop);
// As loadSound, but an Ogg Vorbis song keeps only its file bytes and is
// decoded as it plays; a looping one starts again without a gap.
SoundRef loadSong(Stream* source, bool loop);
// Length in output frames; -1 for null.
int64_t soundFrames(const SoundRef& sound);

ChannelRef allocChannel();
// Plays from the start, replacing what the channel played and clearing its pause.
void playSound(const SoundRef& sound, const ChannelRef& channel);
void setChannelVolume(const ChannelRef& channel, float v); // clamped to 0..1
float channelVolume(const ChannelRef& channel);            // 0 for null
void pauseChannel(const ChannelRef& channel);
void resumeChannel(const ChannelRef& channel);
void stopChannel(const ChannelRef& channel);    // for good; later calls do nothing
bool channelPlaying(const ChannelRef& channel); // true while paused
bool channelPaused(const ChannelRef& channel);
int64_t
channelPosition(const ChannelRef& channel); // frames played of the current sound, loops included

// Closes the sound device; called once at shutdown.
void shutdownAudio();

// The headless mixer: it mixes only when the clock advances (from any audio
// call) or when a test asks here.
namespace audio_control {

// Mixes the given number of frames now and returns them, interleaved stereo.
std::vector<float> mix(int frames);

} // namespace audio_control
} // namespace orvalis::platform
