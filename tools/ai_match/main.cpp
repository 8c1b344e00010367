// ai_match: plays seeded games of the computer against itself, headless and
// without animation, and prints for every pair of strengths and every style
// the wins, losses, draws and average scores. It measures strength; it is not
// a test. A turn runs as the game screen runs it: valid slots, the computer's
// two frames, the flight landed at once with its placement and resolution,
// and the effects and fades taken as ended before the next turn. With
// --timing it also times every search and prints their distribution, the
// slowest positions and a digest of every choice.
//
//   ai_match [--games N] [--style dragon|snake|tiger|all] [--size 0|1] [--seed S] [--timing]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "search_timing.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

constexpr int frameLimit = 20000;   // far beyond any real game; guards a stuck loop
const char* const levelNames[] = {"", "Novice", "Acolyte", "Adept", "Master"};

struct Options {
    int games = 200;
    std::vector<int> styles{styleDragon, styleSnake, styleTiger};
    int size = deckSmall;
    uint32_t seed = 1;
    bool timing = false;
};

struct Result {
    int yang = 0, yin = 0;
    bool finished = false;
};

// Created and destroyed tiles leave the board once their fade is over; the
// next turn only begins after the effects, which outlast every fade.
void endEffects(TGame& g) {
    TSpark::destroyAll();
    TYinYang::destroyAll();
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c) {
            TTile& t = g.tiles[c][r];
            // Two seconds past its start, any fade is over.
            if (t.plr != noPlayer && t.alpha < 1.0f) t.updateFade(platform::clockDiff(t.alphaDelay, -2000));
        }
}

// timing, when given, runs and times every search frame.
Result playGame(int style, int size, int levelYang, int levelYin, uint32_t seed, SearchTiming* timing) {
    platform::seedRandom(seed);
    auto g = std::make_shared<TGame>();
    g->style = style;
    g->size = size;
    g->plrLevel[yang] = levelYang;
    g->plrLevel[yin] = levelYin;
    g->setUpGame();
    for (int frame = 0; frame < frameLimit && g->scoreMode == 0; ++frame) {
        endEffects(*g);
        if (g->checkSlots != 0) {
            g->setValidTiles();
            g->checkSlots = 0;
        }
        if (g->moveCpuTile) {
            g->cpuBezPos = 1.0f;   // no animation: land at once
            g->cpuMoveTile();
        } else if (g->nextTurn) {
            g->newTurn();
        } else if (timing && g->cpuActive == 1) {
            timing->search(*g);
        } else {
            g->cpuTurn(1);
        }
    }
    return Result{g->getScore(yang, 1), g->getScore(yin, 1), g->scoreMode == 1};
}

const char* styleName(int style) {
    switch (style) {
    case styleDragon: return "Dragon";
    case styleSnake: return "Snake";
    case styleTiger: return "Tiger";
    default: return "?";
    }
}

uint32_t gameSeed(uint32_t base, int style, int a, int b, int i) {
    uint32_t h = base * 2654435761u;
    for (int v : {style, a, b, i}) h = (h ^ uint32_t(v)) * 2246822519u + 374761393u;
    return h;
}

// Sides alternate: strength a plays Yang in the even games, Yin in the odd.
void playPair(const Options& o, int style, int a, int b, int& yangWins, int& games, SearchTiming* timing) {
    int aWins = 0, bWins = 0, draws = 0, unfinished = 0;
    long aTotal = 0, bTotal = 0;
    for (int i = 0; i < o.games; ++i) {
        const bool aIsYang = i % 2 == 0;
        const Result r = playGame(style, o.size, aIsYang ? a : b, aIsYang ? b : a, gameSeed(o.seed, style, a, b, i),
                                  timing);
        if (!r.finished) ++unfinished;
        const int sa = aIsYang ? r.yang : r.yin, sb = aIsYang ? r.yin : r.yang;
        aTotal += sa;
        bTotal += sb;
        if (sa > sb) ++aWins;
        else if (sb > sa) ++bWins;
        else ++draws;
        yangWins += r.yang > r.yin;
        ++games;
    }
    std::printf("%-8s %-8s %6d %6d %6d %8.2f %8.2f", levelNames[a], levelNames[b], aWins, bWins, draws,
                double(aTotal) / o.games, double(bTotal) / o.games);
    if (unfinished) std::printf("   %d unfinished", unfinished);
    std::printf("\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timing") {
            o.timing = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        if (arg == "--games") o.games = std::atoi(value);
        else if (arg == "--size") o.size = std::atoi(value) == 1 ? deckLarge : deckSmall;
        else if (arg == "--seed") o.seed = uint32_t(std::strtoul(value, nullptr, 10));
        else if (arg == "--style") {
            const std::string s = value;
            if (s == "dragon") o.styles = {styleDragon};
            else if (s == "snake") o.styles = {styleSnake};
            else if (s == "tiger") o.styles = {styleTiger};
            else if (s != "all") return false;
        } else {
            return false;
        }
    }
    return o.games > 0;
}

} // namespace
} // namespace orvalis

int main(int argc, char** argv) {
    using namespace orvalis;
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: ai_match [--games N] [--style dragon|snake|tiger|all] [--size 0|1] [--seed S] "
                             "[--timing]\n");
        return 2;
    }
    platform::initPlatform(platform::BackendKind::headless);
    moveList = std::make_shared<TMoveList>();
    SearchTiming timing;
    SearchTiming* timed = o.timing ? &timing : nullptr;
    const auto start = std::chrono::steady_clock::now();
    for (int style : o.styles) {
        std::printf("%s, %s decks, %d games per pair, sides alternating, seed %u\n", styleName(style),
                    o.size == deckLarge ? "large" : "small", o.games, o.seed);
        std::printf("%-8s %-8s %6s %6s %6s %8s %8s\n", "A", "B", "A won", "B won", "draws", "A avg", "B avg");
        int yangWins = 0, games = 0;
        for (int a = levelNovice; a <= 4; ++a)
            for (int b = a; b <= 4; ++b) playPair(o, style, a, b, yangWins, games, timed);
        std::printf("Yang (moving first) won %d of %d games\n\n", yangWins, games);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timed) timing.report();
    std::printf("%.1f s\n", seconds);
    return 0;
}
