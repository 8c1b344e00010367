// The computer opponent's inner loop: a non-visual resolution (checkTiles with
// visual 0) on a crowded board, and the backup and restore around each trial.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "game/game.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

constexpr int boardCount = 16;

struct Position {
    Board tiles;
    ScoreTable score;
    int c, r;
};

std::shared_ptr<TGame> makeGame() {
    platform::initPlatform(platform::BackendKind::headless); // the rules need no shared object
    auto g = std::make_shared<TGame>();
    g->style = styleTiger;
    g->plr = yang;
    return g;
}

// Every slot but one filled with random element tiles (one in twelve wild) of
// both sides, and the placed tile already on the empty slot.
std::array<Position, boardCount> crowdedPositions(TGame& g) {
    std::array<Position, boardCount> out;
    platform::seedRandom(7);
    for (Position& p : out) {
        for (int r = 1; r <= boardRows; ++r) {
            for (int c = 1; c <= boardColumns; ++c) {
                if (g.tiles[c][r].x == 0) continue;
                int kind = platform::randomInt(1, 12) == 1
                               ? kindOrvalis
                               : platform::randomInt(kindWood, kindWater);
                g.setBoardTile(c, r, platform::randomInt(1, 2), kind, kind == kindOrvalis ? 0 : 1,
                               0);
                g.tiles[c][r].alpha = 1.0f;
            }
        }
        do {
            p.c = platform::randomInt(1, boardColumns);
            p.r = platform::randomInt(1, boardRows);
        } while (g.tiles[p.c][p.r].x == 0);
        g.setBoardTile(p.c, p.r, yang, platform::randomInt(kindWood, kindWater), 1, 0);
        p.tiles = g.tiles;
        p.score = g.score;
    }
    return out;
}

void BM_TrialResolution(benchmark::State& state) {
    auto g = makeGame();
    const auto positions = crowdedPositions(*g);
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = positions[i++ % boardCount];
        g->tiles = p.tiles; // a plain copy, far cheaper than the resolution
        g->score = p.score;
        g->transformCount = 0;
        g->checkTiles(p.c, p.r, 0);
        benchmark::DoNotOptimize(g->score);
    }
}
BENCHMARK(BM_TrialResolution);

// The layout whose chain reaches the tenth change: the longest resolution the
// rules allow around one slot of this size.
void BM_TrialResolutionLongChain(benchmark::State& state) {
    auto g = makeGame();
    for (int c = 1; c <= 8; ++c)
        g->setBoardTile(c, 1, yang, kindWood, 1, 0);
    for (int c = 1; c <= 7; ++c)
        g->setBoardTile(c, 2, yin, kindWood, 1, 0);
    g->setBoardTile(4, 3, yang, kindWood, 1, 0);
    g->setBoardTile(5, 3, yang, kindWood, 1, 0);
    const Board start = g->tiles;
    for (auto _ : state) {
        g->tiles = start;
        g->checkTiles(4, 1, 0);
        benchmark::DoNotOptimize(g->changeCount);
    }
    if (g->changeCount != 10) state.SkipWithError("the chain layout no longer reaches ten changes");
}
BENCHMARK(BM_TrialResolutionLongChain);

void BM_BackupAndRestoreBoard(benchmark::State& state) {
    auto g = makeGame();
    const auto positions = crowdedPositions(*g);
    g->tiles = positions[0].tiles;
    for (auto _ : state) {
        g->backupBoard();
        g->restoreBoard();
        benchmark::DoNotOptimize(g->bonus);
    }
}
BENCHMARK(BM_BackupAndRestoreBoard);

} // namespace
} // namespace orvalis

BENCHMARK_MAIN();
