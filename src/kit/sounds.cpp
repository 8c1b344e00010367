/*
 * Gives each TSoundFx its own channel and tracks its playing and paused flags beside that channel.
 * TSounds holds them in a list, forwards calls to every entry with a matching number, applies one
 * volume to all channels and steps fade-outs in update. getVolumeLevelName maps a volume to its
 * name.
 */
#include "kit/sounds.hpp"

#include <algorithm>
#include <cmath>

namespace orvalis {

namespace {

float clampVolume(float v) {
    // NaN would pass through std::clamp unchanged, so it is mapped to 0 first.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

} // namespace

int TSoundFx::play() {
    if (!channel || !sound) return 0;
    platform::playSound(sound, channel);
    playing = 1;
    paused = 0;
    return 0;
}

int TSoundFx::pause() {
    if (!channel || !playing) return 0;
    platform::pauseChannel(channel);
    playing = 0;
    paused = 1;
    return 0;
}

int TSoundFx::stop() {
    if (!channel) return 0;
    platform::pauseChannel(channel);
    playing = 0;
    paused = 0;
    return 0;
}

int TSoundFx::kill() {
    platform::stopChannel(channel);
    channel.reset();
    playing = 0;
    paused = 0;
    return 0;
}

int TSoundFx::resume() {
    if (!channel || !paused) return 0;
    platform::resumeChannel(channel);
    playing = 1;
    paused = 0;
    return 0;
}

int TSoundFx::isPlaying() {
    // playing is cleared only here, once the channel has finished on its own; without a channel
    // the stored flag is returned as it is.
    if (channel && !platform::channelPlaying(channel)) playing = 0;
    return playing;
}

int TSoundFx::fadeOut(float startVolume, float step) {
    fadeVolume = startVolume;
    fade = step;
    // Clearing the flags means the fading sound reports not playing while it is still audible.
    playing = 0;
    paused = 0;
    return 0;
}

TSounds::TSounds() {
    setVolume(currentVolume);
}

int TSounds::add(platform::Stream* stream, int number) {
    auto fx = std::make_shared<TSoundFx>();
    fx->id = number;
    fx->sound = platform::loadSound(stream, false);
    fx->channel = platform::allocChannel();
    soundList.push_back(std::move(fx));
    return 0;
}

int TSounds::count() const {
    return static_cast<int>(soundList.size());
}

int TSounds::play(int number) {
    for (auto& fx : soundList)
        if (fx->id == number) fx->play();
    return 0;
}

int TSounds::update() {
    for (auto& fx : soundList) {
        if (fx->fade == 0.0f) continue;
        // Each update lowers the channel by fade until the volume reaches 0 or below; the next
        // update stops the sound and restores the set's volume for its next play. From 0.5 at
        // 0.025 that is about 20 steps plus one.
        if (fx->fadeVolume > 0.0f) {
            fx->fadeVolume -= fx->fade;
            platform::setChannelVolume(fx->channel, fx->fadeVolume);
        } else {
            fx->stop();
            platform::setChannelVolume(fx->channel, currentVolume);
            fx->fade = 0.0f;
        }
    }
    return 0;
}

int TSounds::pause(int number) {
    for (auto& fx : soundList)
        if (fx->id == number) fx->pause();
    return 0;
}

int TSounds::stop(int number) {
    for (auto& fx : soundList)
        if (fx->id == number) fx->stop();
    return 0;
}

int TSounds::pauseAll() {
    for (auto& fx : soundList)
        fx->pause();
    return 0;
}

int TSounds::resumeAll() {
    for (auto& fx : soundList)
        fx->resume();
    return 0;
}

int TSounds::playing(int number) {
    // Searching from the back makes the most recently added sound with that number answer.
    for (auto it = soundList.rbegin(); it != soundList.rend(); ++it)
        if ((*it)->id == number) return (*it)->isPlaying();
    return 0;
}

int TSounds::setVolume(float volume) {
    currentVolume = clampVolume(volume);
    for (auto& fx : soundList)
        platform::setChannelVolume(fx->channel, currentVolume);
    return 0;
}

float TSounds::getVolume() const {
    return currentVolume;
}

Text TSounds::getVolumeLevel() const {
    return getVolumeLevelName(getVolume());
}

int TSounds::volumeUp(float step) {
    return setVolume(currentVolume + step);
}

int TSounds::volumeDown(float step) {
    return setVolume(currentVolume - step);
}

int TSounds::fadeOut(int number, float) {
    for (auto& fx : soundList)
        if (fx->id == number) fx->fadeOut(currentVolume, 0.025f);
    return 0;
}

Text getVolumeLevelName(float v) {
    // The negated test sends NaN and anything 0 or below to Off; 0.3 gives Medium, and values
    // above 1 fall through every step.
    if (!(v > 0.0f)) return u"Off";
    if (v <= 0.25f) return u"Low";
    if (v <= 0.5f) return u"Medium";
    if (v <= 0.75f) return u"High";
    if (v <= 1.0f) return u"Max";
    return u"";
}

} // namespace orvalis
