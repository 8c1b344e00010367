// libFuzzer target: the input is the whole quick save "quicksave.dat". The
// main menu's check must agree with the reader, and a file the reader takes
// must be exactly what the writer makes of it. A file that passes is then
// continued as the main menu continues it, and the game runs for a few
// hundred frames as the main loop runs it: computer sides play, tiles fly and
// resolve, and the tutorial shows its lessons, all from the loaded state.
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"
#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "game/quick_save.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "platform/os.hpp"
#include "shell/system.hpp"

using namespace orvalis;
namespace hc = platform::headless_control;

namespace {

constexpr int frames = 400;
constexpr int msPerFrame = 100; // a coarse clock, so effects and flights end within the frames

void runContinuedGame() {
    orvalis::system = std::make_shared<TSystem>();
    TSystem& sys = *orvalis::system;
    sys.status = statusGameScreen;
    sys.transition = 0.0f;
    sys.playerPrompt = 0;
    TSpark::destroyAll();
    TYinYang::destroyAll();
    timer->seconds = 0;

    auto g = std::make_shared<TGame>();
    g->style = styleContinue;
    g->setUpGame();
    game = g;
    g->fadeInDelay = 0;
    for (int i = 0; i < frames && g->scoreMode == 0; ++i) {
        g->gameScreen();
        sys.effectsInProgress = 0;
        TSpark::updateAll();
        TYinYang::updateAll();
        mouse->update();
        hc::setClock(platform::clockMs() + msPerFrame);
        timer->update();
    }
    game.reset();
    orvalis::system.reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "quick_save");
    fuzz::initHeadless();
    platform::seedRandom(20240601);
    sfx = std::make_shared<TSfx>();
    moveList = std::make_shared<TMoveList>();
    timer = TTimer::create(60.0f);
    mouse = TMouse::Create("no-pointer.png", 40, 43, 2, 21, 4);
    gfx = std::make_shared<TGfx>();
    gameText = std::make_shared<TGameText>(u"no-font-pack.dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(quickSaveFile, data, size);
    const std::optional<QuickSave> q = readQuickSave();
    fuzz::require(quickSaveReadable() == q.has_value(), "the menu's check agrees with the reader");
    if (!q) return 0;
    fuzz::require(encodeQuickSave(*q) == platform::Bank(data, data + size),
                  "a file that reads is exactly what the writer makes of it");

    platform::seedRandom(uint32_t(size));
    hc::setClock(100000);
    runContinuedGame();
    return 0;
}
