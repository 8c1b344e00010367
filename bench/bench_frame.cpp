// One frame of the game screen on the headless backend, through the main
// loop, with the build's generated program folder (build/game/): a full
// board, the score table with two-digit numbers, a floating message and the
// sparks of a three-tile chain (3 x 892 sparks) all running. The sparks and
// the message are started again, outside the timing, before they fade away.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/game.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/message_queue.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace {

namespace fs = std::filesystem;
namespace hc = orvalis::platform::headless_control;
using namespace orvalis;

constexpr std::size_t sparksPerTile = 892;

void fillBoard(TGame& g) {
    int i = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c) {
            if (g.tiles[c][r].x == 0) continue;
            g.setBoardTile(c, r, 1 + i % 2, kindWood + i % 5, 1 + i % 2, 0);
            g.tiles[c][r].alpha = 1.0f;
            ++i;
        }
    for (int e = kindWood; e <= kindWater; ++e)
        for (int p = 1; p <= 2; ++p) {
            g.score[e][kindSeng][p] = 10 + e;
            g.score[e][kindKo][p] = e;
        }
    g.lastC = 4;
    g.lastR = 3;
    g.showLast = 1;
}

// A creation, a destruction and another creation, as one placement's chain.
void startChain(const TGame& g) {
    TSpark::destroyAll();
    TSpark::tileSparks(g.tiles[4][3].x, g.tiles[4][3].y, kindFire, actionCreated);
    TSpark::tileSparks(g.tiles[5][3].x, g.tiles[5][3].y, kindMetal, actionDestroyed);
    TSpark::tileSparks(g.tiles[4][4].x, g.tiles[4][4].y, kindWater, actionCreated);
}

void BM_GameScreenFrame(benchmark::State& state) {
    fs::path folder = fs::path(platform::programDir()) / ".." / "game";
    if (!fs::exists(folder / "data2.dat")) {
        state.SkipWithError("the generated program folder (target game_data) is missing");
        return;
    }
    fs::path old = fs::current_path();
    fs::current_path(folder);
    platform::initPlatform(platform::BackendKind::headless);
    hc::reset();
    hc::setClock(100000);
    hc::setFramePeriodMs(1000.0 / 60.0 - 2.0);

    startUp();
    orvalis::system->played = 1;
    for (int i = 0; i < 10; ++i)
        runFrame();
    game = TGame::create(styleDragon, deckLarge, levelHuman, levelHuman, 0);
    for (int i = 0;
         i < 2000 && (orvalis::system->status != statusGameScreen || game->fadeInDelay != 0); ++i)
        runFrame();
    if (orvalis::system->status != statusGameScreen || game->fadeInDelay != 0) {
        state.SkipWithError("the game screen did not open");
        return;
    }
    TGame& g = *game;
    g.showPrompt = 0;
    fillBoard(g);
    hc::schedule({hc::frameNumber(), hc::EventKind::move, 512, 420});

    for (auto _ : state) {
        if (sparkList.size() < 3 * sparksPerTile * 9 / 10 || g.messageQ->alpha <= 0.0f) {
            state.PauseTiming();
            startChain(g);
            if (g.messageQ->alpha <= 0.0f) g.messageQ->add(u"Fire Created", yang);
            state.ResumeTiming();
        }
        runFrame();
    }
    state.counters["sparks"] = double(sparkList.size());

    TSpark::destroyAll();
    TYinYang::destroyAll();
    releaseSharedObjects();
    fs::current_path(old);
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
