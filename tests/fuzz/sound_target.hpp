#pragma once
// The sound loader as the game drives it, shared by the WAV and Ogg targets:
// the bytes become a stream and are loaded as a sound (the click sounds and
// effects) or as a song decoded while it plays (the music). Whatever loads is
// played and mixed for a moment: the mixer must hand the device only samples
// within -1..1.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/audio.hpp"
#include "platform/stream.hpp"

namespace orvalis::fuzz {

inline void requireMixInRange(int frames) {
    const std::vector<float> out = platform::audio_control::mix(frames);
    require(out.size() == size_t(frames) * 2, "the mixer returns the frames asked for");
    for (float v : out)
        require(v >= -1.0f && v <= 1.0f, "mixed samples stay within -1..1");
}

inline void playAndMix(const platform::SoundRef& sound) {
    const int64_t frames = platform::soundFrames(sound);
    require(frames > 0, "a loaded sound has frames");
    platform::ChannelRef channel = platform::allocChannel();
    platform::playSound(sound, channel);
    // Long enough to reach a looping sound's restart when it is short.
    requireMixInRange(int(std::min<int64_t>(frames, 4096)) + 64);
    platform::stopChannel(channel);
}

// The last byte chooses looping, so both ways of ending are mixed.
inline bool loopFlag(const uint8_t* data, size_t size) {
    return size > 0 && (data[size - 1] & 1);
}

template <class Loader> void loadAndPlay(Loader load, const uint8_t* data, size_t size) {
    platform::StreamRef stream =
        platform::bankStream(std::make_shared<platform::Bank>(data, data + size));
    if (platform::SoundRef s = load(stream.get(), loopFlag(data, size))) playAndMix(s);
}

} // namespace orvalis::fuzz
