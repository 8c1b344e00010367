/*
 * Plays the song list one file at a time. play() resolves the song number, skips looping songs on
 * advancing or random starts, and replaces the channel for each new song. update() steps a fade
 * and, once a channel ends at a nonzero volume, starts the next or a random song. applyVolume
 * clamps the volume, sets the channel and pauses at 0 or resumes; setVolume also cancels a fade.
 */
#include "kit/music.hpp"

#include <algorithm>
#include <cmath>

#include "kit/sounds.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"

namespace orvalis {

namespace {

platform::SoundRef loadSongFile(const Text& fileName, bool loop) {
    platform::StreamRef file = platform::openRead(platform::nativePath(platform::toUtf8(fileName)));
    return file ? platform::loadSong(file.get(), loop) : nullptr;
}

} // namespace

TMusic::TMusic() : songChannel(platform::allocChannel()) {
    setVolume(currentVolume);
}

int TMusic::add(const Text& fileName) {
    songList.push_back(fileName);
    return 0;
}

int TMusic::count() const {
    return static_cast<int>(songList.size());
}

int TMusic::play(int song, int advance) {
    // A request for the current song does nothing; the starting -10 matches no ordinary request.
    if (song == currentSong) return 0;
    loopSong = 0;
    const int n = count();
    // Out-of-range numbers wrap: with 3 songs, play(4) picks 1 and play(-2) picks 3; -1 alone
    // means random.
    if (song == -1)
        currentSong = platform::randomInt(0, n - 1);
    else if (song > n)
        currentSong = 1;
    else if (song < 0)
        currentSong = n;
    else
        currentSong = song;

    // Skipping a looping song raises currentSong, so the loop's next index is tested instead; if
    // no index matches, nothing new starts.
    for (int i = 0; i < n; ++i) {
        if (i != currentSong) continue;
        if (songList[static_cast<size_t>(i)].find(u"_loop") != Text::npos) {
            if (song == -1 || advance) {
                ++currentSong; // advancing and random starts never land on a looping song
                continue;
            }
            loopSong = 1;
        }
        // The old channel stops and its sound is released before the new one loads; the fresh
        // channel takes the current volume before playing.
        platform::stopChannel(songChannel);
        songSound.reset();
        songSound = loadSongFile(songList[static_cast<size_t>(i)], loopSong != 0);
        songChannel = platform::allocChannel();
        platform::setChannelVolume(songChannel, currentVolume);
        platform::playSound(songSound, songChannel);
        break;
    }
    return 0;
}

int TMusic::update(int random) {
    if (volumeFade != 0.0f) {
        applyVolume(currentVolume + volumeFade);
        // applyVolume has clamped the value, so a fade ends exactly at 0 or 1.
        if (currentVolume <= 0.0f || currentVolume >= 1.0f) volumeFade = 0.0f;
    }
    if (loopSong) return 0;
    if (platform::channelPlaying(songChannel)) {
        if (currentVolume == 0.0f)
            pause();
        else if (musicStopped)
            resume();
    } else if (currentVolume > 0.0f) {
        // The song ended on its own: advance is set so a looping song is passed over.
        play(random ? -1 : currentSong + 1, 1);
    }
    return 0;
}

int TMusic::pause() {
    musicStopped = 1;
    platform::pauseChannel(songChannel);
    return 0;
}

int TMusic::resume() {
    musicStopped = 0;
    platform::resumeChannel(songChannel);
    return 0;
}

int TMusic::isPlaying() const {
    return musicStopped ? 0 : 1;
}

// A volume set from outside is the one wanted now: a fade still running
// (the end of a game's) would otherwise carry it down to silence.
int TMusic::setVolume(float volume) {
    volumeFade = 0.0f;
    return applyVolume(volume);
}

int TMusic::applyVolume(float volume) {
    currentVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    platform::setChannelVolume(songChannel, currentVolume);
    if (currentVolume == 0.0f)
        pause();
    else if (musicStopped)
        resume();
    return 0;
}

int TMusic::resetVolume() {
    return setVolume(currentVolume);
}

float TMusic::getVolume() const {
    return currentVolume;
}

Text TMusic::getVolumeLevel() const {
    return getVolumeLevelName(getVolume());
}

int TMusic::volumeUp(float step) {
    return setVolume(currentVolume + step);
}

int TMusic::volumeDown(float step) {
    return setVolume(currentVolume - step);
}

int TMusic::fadeIn(float step) {
    volumeFade = step;
    return 0;
}

int TMusic::fadeOut(float step) {
    volumeFade = -step;
    return 0;
}

int TMusic::nextSong() {
    return play(currentSong + 1, 0);
}

int TMusic::prevSong() {
    return play(currentSong - 1, 0);
}

} // namespace orvalis
