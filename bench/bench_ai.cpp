// The computer opponent's whole search, as cpuTurn runs it in its search
// frame (score difference, every trial, the filters, the draw and the
// hand-over), for each strength. It must fit in a small part of one frame.
//   MidGame:   a mid-game Dragon board, three element tiles in hand.
//   WorstCase: a move tile beside two element tiles, twenty of the mover's
//              tiles on a crowded board (every own tile is lifted and tried
//              on every valid slot).
// Run with --benchmark_filter=... as usual; the medians are the figures.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

struct Position {
    Board tiles;
    Hands hand;
    ScoreTable score;
    BonusTable bonus;
};

std::shared_ptr<TGame> makeGame() {
    platform::initPlatform(platform::BackendKind::headless);
    if (!moveList) moveList = std::make_shared<TMoveList>();
    auto g = std::make_shared<TGame>();
    g->style = styleDragon;
    g->plr = yang;
    return g;
}

// Puts `count` tiles of `owner` on random free slots: elements of value 1 or
// 2, one in ten a wild tile.
void scatter(TGame& g, int owner, int count) {
    while (count > 0) {
        const int c = platform::randomInt(1, boardColumns);
        const int r = platform::randomInt(1, boardRows);
        if (g.tiles[c][r].x == 0 || g.tiles[c][r].plr != noPlayer) continue;
        const bool wild = platform::randomInt(1, 10) == 1;
        const int kind = wild ? kindOrvalis : platform::randomInt(kindWood, kindWater);
        g.setBoardTile(c, r, owner, kind, wild ? 0 : platform::randomInt(1, 2), 0);
        g.tiles[c][r].alpha = 1.0f;
        --count;
    }
}

Position makePosition(TGame& g, int own, int other, std::array<int, 3> kinds, uint32_t seed) {
    platform::seedRandom(seed);
    scatter(g, yang, own);
    scatter(g, yin, other);
    for (int e = kindWood; e <= kindWater; ++e) {
        g.score[e][kindSeng][yang] = platform::randomInt(0, 2);
        g.score[e][kindKo][yang] = platform::randomInt(0, 2);
        g.score[e][kindSeng][yin] = platform::randomInt(0, 2);
        g.score[e][kindKo][yin] = platform::randomInt(0, 2);
    }
    g.calculateBonuses();
    for (int s = 1; s <= 3; ++s) g.setHandTile(s, yang, yang, kinds[s - 1], isElement(kinds[s - 1]) ? 1 : 0);
    g.setValidTiles();
    return Position{g.tiles, g.hand, g.score, g.bonus};
}

void runSearch(benchmark::State& state, TGame& g, const Position& p) {
    g.plrLevel[yang] = static_cast<int>(state.range(0));
    g.plrLevel[yin] = 1;
    int candidates = 0;
    for (auto _ : state) {
        // Back to the position: the hand-over lifts a relocated tile.
        g.tiles = p.tiles;
        g.hand = p.hand;
        g.score = p.score;
        g.bonus = p.bonus;
        g.moveC = g.moveR = 0;
        g.curTile = 0;
        g.moveCpuTile = 0;
        g.cpuActive = 1;
        g.cpuTurn(1);
        candidates = static_cast<int>(moveList->size());
        benchmark::DoNotOptimize(g.curTile);
    }
    state.counters["survivors"] = candidates;
    if (g.moveCpuTile != 1) state.SkipWithError("the search chose no move");
}

void BM_SearchMidGame(benchmark::State& state) {
    auto g = makeGame();
    const Position p = makePosition(*g, 10, 10, {kindWood, kindFire, kindWater}, 2024);
    runSearch(state, *g, p);
}

void BM_SearchWorstCase(benchmark::State& state) {
    auto g = makeGame();
    const Position p = makePosition(*g, 20, 10, {kindMove, kindEarth, kindMetal}, 2025);
    runSearch(state, *g, p);
}

// Twenty own tiles with no opponent tile: more free slots, so more trials per lift.
void BM_SearchWorstCaseOpenBoard(benchmark::State& state) {
    auto g = makeGame();
    const Position p = makePosition(*g, 20, 0, {kindMove, kindEarth, kindMetal}, 2026);
    runSearch(state, *g, p);
}

// Strengths 1 (Novice) to 4 (Master), each run nine times for a median.
void strengths(benchmark::internal::Benchmark* b) {
    b->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_SearchMidGame)->Apply(strengths);
BENCHMARK(BM_SearchWorstCase)->Apply(strengths);
BENCHMARK(BM_SearchWorstCaseOpenBoard)->Apply(strengths);

} // namespace
} // namespace orvalis

BENCHMARK_MAIN();
