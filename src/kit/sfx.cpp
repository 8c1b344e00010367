/*
 * Creates the music playlist and the two sound sets, fills them by name from sfx files or pack
 * entries, and sets their volumes. checkEndTune and playEndTune together hold the end tune back
 * until the music has faded.
 */
#include "kit/sfx.hpp"

#include "kit/media_pack.hpp"
#include "platform/stream.hpp"

namespace orvalis {

int TSfx::load(float musicVol, float soundVol, float clickVol) {
    music = std::make_shared<TMusic>();
    sounds = std::make_shared<TSounds>();
    clicks = std::make_shared<TSounds>();
    for (const Text& name : musicNames)
        music->add(u"sfx\\" + name + u".ogg");
    for (size_t n = 0; n < soundNames.size(); ++n) {
        const Text& name = soundNames[n];
        // Names starting with "click" come from the media pack, the rest from Ogg files. Each
        // keeps its index in soundNames as its number.
        if (name.compare(0, 5, u"click") == 0) {
            platform::StreamRef entry = readPackEntry(name + u".wav", packFileName, passPhrase());
            clicks->add(entry.get(), static_cast<int>(n));
        } else {
            platform::StreamRef file = platform::openRead(
                platform::nativePath(platform::toUtf8(u"sfx\\" + name + u".ogg")));
            sounds->add(file.get(), static_cast<int>(n));
        }
    }
    music->setVolume(musicVol);
    sounds->setVolume(soundVol);
    clicks->setVolume(clickVol);
    return 0;
}

int TSfx::checkEndTune() {
    music->update(0);
    if (playEndGame && music->getVolume() <= 0.25f) {
        sounds->play(soundEnd);
        // Clearing the flag makes the end tune play once per playEndTune call.
        playEndGame = 0;
    }
    return 0;
}

float TSfx::playEndTune() {
    const float volume = music->getVolume();
    music->fadeOut(0.025f);
    playEndGame = 1;
    return volume;
}

void playClick(int n) {
    if (sfx && sfx->clicks) sfx->clicks->play(n);
}

} // namespace orvalis
