// libFuzzer target: the input is the whole tips file "tips.dat", read by the
// system object as at start-up; every tip is then drawn in the game font as
// the game set-up screen draws the current one.
#include <cstdint>

#include "fuzz_support.hpp"
#include "kit/game_text.hpp"
#include "shell/system.hpp"

using namespace orvalis;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "tips");
    fuzz::initHeadless();
    gameText = fuzz::makeGameText();
    orvalis::system = std::make_shared<TSystem>();
    orvalis::system->transition = 0.0f;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("tips.dat", data, size);
    TSystem& sys = *orvalis::system;
    sys.readTips();
    fuzz::require(sys.tipCount >= 0 && tips.size() == size_t(sys.tipCount) + 1,
                  "tips hold entry 0 and one entry per tip");
    fuzz::require(tips[0].empty(), "tip 0 is empty");
    gameText->setFont(1);
    for (size_t i = 1; i < tips.size(); ++i) {
        fuzz::require(tips[i].size() > 10, "a tip is longer than ten characters");
        gameText->draw(u"Tip: " + tips[i], 675, 720, 1, true, 1.0f, false);
    }
    return 0;
}
