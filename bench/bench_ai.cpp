// The computer opponent's whole search, as cpuTurn runs it in its search
// frame (score difference, every trial, the filters, the draw and the
// hand-over), for each strength. It must fit in a small part of one frame.
//
// The search's cost is set by its loops: every own tile that a move tile in
// hand can lift costs a set of 48 slot visits (each a restore when a tile was
// placed) and one trial per valid slot, while any other hand tile costs one
// such set. So the slowest hand is two move tiles (a deck holds two) and the
// slowest board holds as many own tiles as leave free slots to try them on.
//   MidGame:     a mid-game Dragon board, three element tiles in hand.
//   SlowestGame: the slowest search of 6000 seeded large-deck games of
//                `ai_match --timing` (two move tiles and an Orvalis tile, 14 of
//                the mover's tiles, 21 valid slots).
//   WorstCase:   two move tiles and an Orvalis tile, 29 of the mover's tiles and
//                16 free slots: the slowest board a search over boards for the
//                slowest search found (more own tiles leave fewer free slots,
//                fewer leave fewer lifts; opponent tiles only take slots). The
//                Orvalis tile on the board is the other side's, given over by a
//                yin-yang tile; no element has more tiles than two large decks
//                hold. No points are scored yet.
// Run with --benchmark_filter=... as usual; the medians are the figures.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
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

// Rows 1 to 6 of columns 1 to 8, four characters a slot: owner (Y Yang, N
// Yin), kind, value, a blank; "... " is an empty slot, and column 8 of the
// even rows, which is no slot, is left blank.
using BoardText = std::array<const char*, boardRows>;

// The game's points, Wood to Water: Seng Yang, Seng Yin, Ko Yang, Ko Yin.
using PointsText = std::array<int, 20>;

std::shared_ptr<TGame> makeGame(int style, int mover) {
    platform::initPlatform(platform::BackendKind::headless);
    if (!moveList) moveList = std::make_shared<TMoveList>();
    auto g = std::make_shared<TGame>();
    g->style = style;
    g->plr = mover;
    return g;
}

void putBoard(TGame& g, const BoardText& rows) {
    for (int r = 1; r <= boardRows; ++r) {
        const char* row = rows[r - 1];
        for (int c = 1; c <= boardColumns; ++c) {
            const char* cell = row + 4 * (c - 1);
            if (g.tiles[c][r].x == 0 || std::strncmp(cell, "...", 3) == 0) continue;
            g.setBoardTile(c, r, cell[0] == 'Y' ? yang : yin, cell[1] - '0', cell[2] - '0', 0);
        }
    }
}

void putPoints(TGame& g, const PointsText& points) {
    for (int e = kindWood; e <= kindWater; ++e) {
        const int* p = &points[4 * (e - kindWood)];
        g.score[e][kindSeng][yang] = p[0];
        g.score[e][kindSeng][yin] = p[1];
        g.score[e][kindKo][yang] = p[2];
        g.score[e][kindKo][yin] = p[3];
    }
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
        --count;
    }
}

// The mover's hand, the bonuses and valid slots of the board as it stands.
Position finish(TGame& g, std::array<int, 3> kinds) {
    g.calculateBonuses();
    for (int s = 1; s <= 3; ++s)
        g.setHandTile(s, g.plr, g.plr, kinds[s - 1], isElement(kinds[s - 1]) ? 1 : 0);
    g.setValidTiles();
    return Position{g.tiles, g.hand, g.score, g.bonus};
}

void runSearch(benchmark::State& state, TGame& g, const Position& p) {
    g.plrLevel[g.plr] = static_cast<int>(state.range(0));
    g.plrLevel[TGame::nextPlayer(g.plr)] = 1;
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
    auto g = makeGame(styleDragon, yang);
    platform::seedRandom(2024);
    scatter(*g, yang, 10);
    scatter(*g, yin, 10);
    for (int e = kindWood; e <= kindWater; ++e)
        for (int p = yang; p <= yin; ++p)
            for (int k = kindSeng; k <= kindKo; ++k)
                g->score[e][k][p] = platform::randomInt(0, 2);
    runSearch(state, *g, finish(*g, {kindWood, kindFire, kindWater}));
}

// A Dragon board of the text's tiles and points; two move tiles and an
// Orvalis tile in the mover's hand.
void searchBoard(benchmark::State& state, int mover, const BoardText& rows,
                 const PointsText& points) {
    auto g = makeGame(styleDragon, mover);
    putBoard(*g, rows);
    putPoints(*g, points);
    runSearch(state, *g, finish(*g, {kindMove, kindMove, kindOrvalis}));
}

void BM_SearchSlowestGame(benchmark::State& state) {
    searchBoard(state, yin,
                {
                    "... ... ... ... ... ... ... ... ",
                    "... N81 ... N52 ... Y20 ...     ",
                    "... N71 ... N51 N51 Y82 ... ... ",
                    "N81 N82 N81 N51 ... ... ...     ",
                    "N81 N81 N81 N52 N51 ... ... ... ",
                    "... ... ... ... ... ... ...     ",
                },
                {0, 0, 0, 0, 2, 5, 0, 0, 2, 0, 0, 1, 0, 0, 0, 0, 4, 1, 0, 0});
}

void BM_SearchWorstCase(benchmark::State& state) {
    searchBoard(state, yang,
                {
                    "Y52 Y20 ... Y71 Y61 ... Y72 ... ",
                    "Y52 ... Y92 ... ... Y51 Y51     ",
                    "Y61 Y61 Y51 ... ... Y71 Y71 Y52 ",
                    "... ... Y71 ... Y71 Y92 ...     ",
                    "Y52 Y61 Y51 Y72 ... Y81 Y81 Y91 ",
                    "... ... Y91 Y82 Y61 ... Y51     ",
                },
                PointsText{});
}

// Strengths 1 (Novice) to 4 (Master), each run nine times for a median.
void strengths(benchmark::internal::Benchmark* b) {
    b->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_SearchMidGame)->Apply(strengths);
BENCHMARK(BM_SearchSlowestGame)->Apply(strengths);
BENCHMARK(BM_SearchWorstCase)->Apply(strengths);

} // namespace
} // namespace orvalis

BENCHMARK_MAIN();
