// libFuzzer target: the input is one Ogg Vorbis file, loaded as an effect
// sound (decoded whole) and as a song (decoded while it plays), each played
// and mixed.
#include "sound_target.hpp"

using namespace orvalis;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::initPlatform(platform::BackendKind::headless);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::loadAndPlay(platform::loadSound, data, size);
    fuzz::loadAndPlay(platform::loadSong, data, size);
    return 0;
}
