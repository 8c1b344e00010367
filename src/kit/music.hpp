#pragma once
// TMusic: a playlist of song files played one at a time, each on a fresh
// channel. Songs whose file name contains "_loop" loop when started directly;
// random and advancing starts skip them. The volume fades by a fixed step per
// update, and a volume of 0 keeps the channel paused until it rises again.
// Setting the volume ends a fade.
#include <vector>

#include "platform/audio.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TMusic {
  public:
    std::vector<Text> songList;
    platform::ChannelRef songChannel;
    platform::SoundRef songSound; // the current song, released when the next one starts
    int currentSong = -10;        // -10: no song yet
    float currentVolume = 0.5f;
    float volumeFade = 0.0f;
    int musicStopped = 0;
    int loopSong = 0;

    TMusic();
    int add(const Text& fileName);
    int count() const;
    int play(int song, int advance); // song -1: at random
    int update(int random);
    int pause();
    int resume();
    int isPlaying() const;
    int setVolume(float volume); // clamped to 0..1; 0 pauses; ends a running fade
    int resetVolume();
    float getVolume() const;
    Text getVolumeLevel() const;
    int volumeUp(float step);
    int volumeDown(float step);
    int fadeIn(float step);
    int fadeOut(float step);
    int nextSong();
    int prevSong();

  private:
    int applyVolume(float volume); // a fade's step: the fade goes on
};

} // namespace orvalis
