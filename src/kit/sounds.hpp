#pragma once
// Short sounds addressed by number. Each TSoundFx owns its own channel, so
// every sound can play, pause and fade independently of the others; TSounds
// is a set of them with one volume for the whole set. A sound whose source
// was missing, or that has no channel, does nothing and reports nothing.
#include <memory>
#include <vector>

#include "platform/audio.hpp"
#include "platform/stream.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TSoundFx {
  public:
    int id = 0;
    int playing = 0; // set by play/resume; cleared by isPlaying once the channel ends
    int paused = 0;
    platform::SoundRef sound;
    platform::ChannelRef channel;
    float fade = 0.0f;       // volume step of a running fade-out; 0 = none
    float fadeVolume = 0.0f; // the channel volume during a fade-out

    int play();
    int pause();  // only while playing
    int stop();   // pauses the channel, but resume() will not continue it
    int kill();   // stops for good and gives up the channel
    int resume(); // only while paused
    int isPlaying();
    int fadeOut(float startVolume, float step);
};

class TSounds {
  public:
    std::vector<std::shared_ptr<TSoundFx>> soundList; // in the order added; numbers may repeat
    float currentVolume = 0.5f;

    TSounds();
    // Adds a non-looping sound from the stream (null stream: a silent entry) on a new channel.
    int add(platform::Stream* stream, int number);
    int count() const;
    int play(int number);
    int update(); // one step of every running fade-out
    int pause(int number);
    int stop(int number);
    int pauseAll();
    int resumeAll();
    int playing(int number);     // isPlaying of the last sound with that number; 0 when none
    int setVolume(float volume); // clamped to 0..1, applied to every channel
    float getVolume() const;
    Text getVolumeLevel() const;
    int volumeUp(float step);
    int volumeDown(float step);
    int fadeOut(int number, float unused); // fades every sound of that number by 0.025
};

// "Off", "Low", "Medium", "High", "Max", or the empty text above 1.
Text getVolumeLevelName(float volume);

} // namespace orvalis
