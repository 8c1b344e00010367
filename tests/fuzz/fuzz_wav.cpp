// libFuzzer target: the input is one WAV file, loaded from a memory stream as
// the click sounds are from the pack, then played and mixed.
#include "sound_target.hpp"

using namespace orvalis;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::initPlatform(platform::BackendKind::headless);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::loadAndPlay(platform::loadSound, data, size);
    return 0;
}
