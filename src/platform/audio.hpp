#pragma once
// Sounds and channels. A channel plays one sound at a time at its own volume;
// mixing happens on the audio thread (or, headless, when the clock advances).
// Without a sound device everything still works and stays silent.
#include <memory>

#include "platform/stream.hpp"

namespace orvalis::platform {

class Sound;
class Channel;
using SoundRef = std::shared_ptr<Sound>;
using ChannelRef = std::shared_ptr<Channel>;

// Ogg Vorbis or PCM WAV, chosen by the magic bytes; null on anything else.
SoundRef loadSound(Stream* source, bool loop);
ChannelRef allocChannel();
void playSound(const SoundRef& sound, const ChannelRef& channel);
void setChannelVolume(const ChannelRef& channel, float v);   // clamped to 0..1
void pauseChannel(const ChannelRef& channel);
void resumeChannel(const ChannelRef& channel);
void stopChannel(const ChannelRef& channel);   // for good; later calls do nothing
bool channelPlaying(const ChannelRef& channel);   // true while paused

} // namespace orvalis::platform
