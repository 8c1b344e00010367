// ai_match: plays seeded games of the computer against itself (see
// seeded_match.hpp) and prints for every pair of strengths and every style
// the wins, losses, draws and average scores, then the digest of every choice
// the search made. It measures strength; the pinned digest test plays the
// same games. With --timing it also times every search and prints their
// distribution and the slowest positions.
//
//   ai_match [--games N] [--style dragon|snake|tiger|all] [--size 0|1] [--seed S] [--timing]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/backend.hpp"
#include "search_timing.hpp"
#include "seeded_match.hpp"

namespace orvalis {
namespace {

// Index 0 is empty so that a level number indexes its name directly, with 1 being Novice.
const char* const levelNames[] = {"", "Novice", "Acolyte", "Adept", "Master"};

// The defaults are 200 games per pair, all three styles, small decks, seed 1 and no timing.
struct Options {
    int games = 200;
    std::vector<int> styles{styleDragon, styleSnake, styleTiger};
    int size = deckSmall;
    uint32_t seed = 1;
    bool timing = false;
};

const char* styleName(int style) {
    switch (style) {
    case styleDragon:
        return "Dragon";
    case styleSnake:
        return "Snake";
    case styleTiger:
        return "Tiger";
    default:
        return "?";
    }
}

// Plays o.games games of one pairing in one style and prints one table row. yangWins and games add
// up over every pair of the style for its summary line. The digest receives every search choice
// whether or not timing is on.
void playPair(const Options& o, int style, StrengthPair p, int& yangWins, int& games,
              SearchTiming* timing, ChoiceDigest& digest) {
    int aWins = 0, bWins = 0, draws = 0, unfinished = 0;
    long aTotal = 0, bTotal = 0;
    SearchHook search;
    // An empty hook lets the game run cpuTurn itself, so searches are timed only with --timing.
    if (timing) search = [timing](TGame& g) { timing->search(g); };
    const auto chosen = [&digest](const TGame& g) { digest.add(g); };
    for (int i = 0; i < o.games; ++i) {
        const PairResult r = playPairGame(style, o.size, p, i, o.seed, search, chosen);
        if (!r.finished) ++unfinished;
        aTotal += r.a;
        bTotal += r.b;
        // Equal scores count as a draw, and that includes an unfinished game whose scores are
        // level.
        if (r.a > r.b)
            ++aWins;
        else if (r.b > r.a)
            ++bWins;
        else
            ++draws;
        yangWins += r.yangWon;
        ++games;
    }
    // The averages divide the totals by o.games; for example, a total of 4630 over 200 games
    // prints 23.15.
    std::printf("%-8s %-8s %6d %6d %6d %8.2f %8.2f", levelNames[p.a], levelNames[p.b], aWins, bWins,
                draws, double(aTotal) / o.games, double(bTotal) / o.games);
    // Unfinished games stopped at the frame limit, yet their scores still count in the wins, draws
    // and averages.
    if (unfinished) std::printf("   %d unfinished", unfinished);
    std::printf("\n");
}

// Returns false for an unknown option, a missing value or a game count that is not positive, and
// main then prints the usage.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--timing") {
            o.timing = true;
            continue;
        }
        // Every option except --timing takes the next argument as its value, so a trailing option
        // without a value fails.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) return false;
        ++i;
        // A non-numeric game count parses to 0 and fails the final check. Any --size other than 1,
        // such as 2, means small decks.
        if (arg == "--games")
            o.games = std::atoi(value);
        else if (arg == "--size")
            o.size = std::atoi(value) == 1 ? deckLarge : deckSmall;
        else if (arg == "--seed")
            o.seed = uint32_t(std::strtoul(value, nullptr, 10));
        else if (arg == "--style") {
            // The value all keeps the styles already chosen, which by default are all three.
            const std::string s = value;
            if (s == "dragon")
                o.styles = {styleDragon};
            else if (s == "snake")
                o.styles = {styleSnake};
            else if (s == "tiger")
                o.styles = {styleTiger};
            else if (s != "all")
                return false;
        } else {
            return false;
        }
    }
    // A positive count also keeps the averages in playPair from dividing by zero.
    return o.games > 0;
}

} // namespace
} // namespace orvalis

int main(int argc, char** argv) {
    using namespace orvalis;
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: ai_match [--games N] [--style dragon|snake|tiger|all] [--size 0|1] [--seed S] "
            "[--timing]\n");
        return 2;
    }
    // The headless backend is set up before the first game, which seeds and reads the clock
    // through the platform.
    platform::initPlatform(platform::BackendKind::headless);
    SearchTiming timing;
    // A null pointer tells playPair to leave searches untimed.
    SearchTiming* timed = o.timing ? &timing : nullptr;
    ChoiceDigest digest;
    const auto start = std::chrono::steady_clock::now();
    for (int style : o.styles) {
        std::printf("%s, %s decks, %d games per pair, sides alternating, seed %u\n",
                    styleName(style), o.size == deckLarge ? "large" : "small", o.games, o.seed);
        std::printf("%-8s %-8s %6s %6s %6s %8s %8s\n", "A", "B", "A won", "B won", "draws", "A avg",
                    "B avg");
        int yangWins = 0, games = 0;
        // Each style plays every pair in the order strengthPairs returns, and the printed digest
        // depends on that order.
        for (const StrengthPair& p : strengthPairs())
            playPair(o, style, p, yangWins, games, timed, digest);
        std::printf("Yang (moving first) won %d of %d games\n\n", yangWins, games);
    }
    // The wall-clock time is read before report, so it covers the games but not the reruns that
    // report makes.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (timed) timing.report();
    // The digest covers every style played, so it matches choiceDigest only for the same styles,
    // size, game count and seed.
    std::printf("Choice digest of %d choices and their survivors: %016llx\n", digest.choices(),
                static_cast<unsigned long long>(digest.value()));
    std::printf("%.1f s\n", seconds);
    return 0;
}
