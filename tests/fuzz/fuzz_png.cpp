// libFuzzer target: the input is one PNG file, loaded through the platform
// layer, cut into a strip, drawn and hit-tested on the headless canvas.
#include "image_target.hpp"

using namespace orvalis;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::loadCutAndDraw(data, size);
    return 0;
}
