/*
 * Times the computer's searches in ai_match's games and reports where the time goes.
 * SearchTiming::search copies the position before cpuTurn(1) runs and measures the search in
 * thread CPU time. It files the time under all searches and under the number of move tiles in
 * hand, then passes the copy to keep, which holds the slowest positions seen. report prints the
 * three distributions and rebuilds each kept position in a fresh TGame. It searches each one again
 * 25 times, ranks them by median, describes up to 15, and prints the board of the slowest.
 */
#include "search_timing.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "game/computer_opponent.hpp"

namespace orvalis {

namespace {

// An odd count gives the median a single middle element, which is index 12 of 25.
constexpr int reruns = 25;
// Index 0 is Tutorial so that a style number indexes its name directly, and levelNames leaves
// index 0 empty for the same reason.
const char* const styleNames[] = {"Tutorial", "Dragon", "Snake", "Tiger"};
const char* const levelNames[] = {"", "Novice", "Acolyte", "Adept", "Master"};

// Thread CPU time: a search preempted by another program is not charged for it.
int64_t cpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // The seconds are widened to 64 bits before they are scaled to nanoseconds.
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Counts slots 1 to 3 of the player's hand, which is indexed as hand[slot][player].
int moveTiles(const Hands& hand, int plr) {
    int n = 0;
    for (int s = 1; s <= 3; ++s)
        n += hand[s][plr].element == kindMove;
    return n;
}

// A square whose x is 0 is not on the board (printBoard leaves it blank), so only real squares
// held by owner are counted.
int tilesOf(const Board& tiles, int owner) {
    int n = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            n += tiles[c][r].x != 0 && tiles[c][r].plr == owner;
    return n;
}

int validSlots(const Board& tiles) {
    int n = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            n += tiles[c][r].valid;
    return n;
}

double us(int64_t ns) {
    return double(ns) / 1000.0;
}

// The p-th fraction of sorted times (0 the fastest, 1 the slowest).
int64_t percentile(const std::vector<int64_t>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Rounds p × (n − 1) to the nearest index. For example, 200 times with p 0.99 give 197.01 +
    // 0.5, which selects element 197.
    return sorted[std::size_t(p * double(sorted.size() - 1) + 0.5)];
}

// Takes the times by value so that sorting leaves the recorded order alone. An empty list, such as
// when no hand held two move tiles, prints nothing.
void printDistribution(const char* what, std::vector<int64_t> t) {
    if (t.empty()) return;
    std::sort(t.begin(), t.end());
    std::printf("%-22s %8zu searches: median %7.1f us, 99th percentile %7.1f us, max %7.1f us\n",
                what, t.size(), us(percentile(t, 0.5)), us(percentile(t, 0.99)), us(t.back()));
}

// The position's search on a game of its own, timed `reruns` times; the median.
int64_t retime(const SearchPosition& p) {
    // A game of its own leaves the played games alone, and style, size, player and levels stay
    // fixed across the reruns.
    auto g = std::make_shared<TGame>();
    g->style = p.style;
    g->size = p.size;
    g->plr = p.plr;
    g->plrLevel = p.plrLevel;
    std::vector<int64_t> t;
    for (int i = 0; i < reruns; ++i) {
        // The search changes the game, so the board, hand, scores and turn state are restored
        // before every rerun. cpuActive 1 makes each call a search frame.
        g->tiles = p.tiles;
        g->hand = p.hand;
        g->score = p.score;
        g->bonus = p.bonus;
        g->moveC = g->moveR = 0;
        g->curTile = 0;
        g->moveCpuTile = 0;
        g->scoreMode = 0;
        g->cpuActive = 1;
        const int64_t start = cpuNs();
        g->cpuTurn(1);
        t.push_back(cpuNs() - start);
    }
    std::sort(t.begin(), t.end());
    // The middle of the sorted times, which one preempted or cold run cannot shift far.
    return t[t.size() / 2];
}

// Prints the rerun median beside the time first measured in the game, with the hand's three kinds,
// the tile counts of both sides and the number of valid slots.
void describe(const SearchPosition& p, int64_t median) {
    const int other = TGame::nextPlayer(p.plr);
    std::printf("  %7.1f us (in game %7.1f): %s, %s decks, %s %s to move, hand %d %d %d, %d own "
                "tiles, %d other, "
                "%d valid slots\n",
                us(median), us(p.ns), styleNames[p.style], p.size == deckLarge ? "large" : "small",
                levelNames[p.plrLevel[p.plr]], p.plr == yang ? "Yang" : "Yin",
                p.hand[1][p.plr].element, p.hand[2][p.plr].element, p.hand[3][p.plr].element,
                tilesOf(p.tiles, p.plr), tilesOf(p.tiles, other), validSlots(p.tiles));
}

// Rows 1..6 of columns 1..8: owner (Y Yang, N Yin), kind, value; "..." empty.
void printBoard(const SearchPosition& p) {
    for (int r = 1; r <= boardRows; ++r) {
        std::printf("    \"");
        for (int c = 1; c <= boardColumns; ++c) {
            const TTile& t = p.tiles[c][r];
            // A cell reads like Y53 for a Yang tile of kind 5 and value 3; a blank cell is off the
            // board, and dots mark an empty square.
            if (t.x == 0)
                std::printf("    ");
            else if (t.plr == noPlayer)
                std::printf("... ");
            else
                std::printf("%c%d%d ", t.plr == yang ? 'Y' : 'N', t.element, t.score);
        }
        std::printf("\",\n");
    }
    // Each element prints four scores, Seng before Ko and Yang before Yin.
    std::printf("  scores (Wood..Water; Seng Yang, Seng Yin, Ko Yang, Ko Yin):");
    for (int e = kindWood; e <= kindWater; ++e)
        std::printf("  %d %d %d %d", p.score[e][kindSeng][yang], p.score[e][kindSeng][yin],
                    p.score[e][kindKo][yang], p.score[e][kindKo][yin]);
    std::printf("\n");
}

} // namespace

void SearchTiming::search(TGame& g) {
    // The snapshot is taken before the search, which moves the game on, and ns is filled in once
    // the time is known.
    SearchPosition p{g.tiles, g.hand, g.score, g.bonus, g.plrLevel, g.style, g.size, g.plr, 0};
    const int64_t start = cpuNs();
    g.cpuTurn(1);
    p.ns = cpuNs() - start;
    times.push_back(p.ns);
    // A hand with three move tiles is filed with two, so index 2 means two or more.
    timesByMoveTiles[std::min(moveTiles(p.hand, p.plr), 2)].push_back(p.ns);
    keep(p);
}

// Fills the list up to kept, then replaces the fastest kept position only when the new one is
// strictly slower; an equal time leaves the list as it is.
void SearchTiming::keep(const SearchPosition& p) {
    if (slowest.size() < kept) {
        slowest.push_back(p);
        return;
    }
    auto fastest = std::min_element(
        slowest.begin(), slowest.end(),
        [](const SearchPosition& a, const SearchPosition& b) { return a.ns < b.ns; });
    if (p.ns > fastest->ns) *fastest = p;
}

void SearchTiming::report() const {
    std::printf("Search times (thread CPU time):\n");
    printDistribution("all", times);
    printDistribution("no move tile in hand", timesByMoveTiles[0]);
    printDistribution("one move tile", timesByMoveTiles[1]);
    printDistribution("two move tiles", timesByMoveTiles[2]);

    // Each kept position is searched 25 more times here, so report can cost up to 1000 searches.
    // The pointers stay valid because report does not change slowest.
    std::vector<std::pair<int64_t, const SearchPosition*>> again;
    for (const SearchPosition& p : slowest)
        again.emplace_back(retime(p), &p);
    // Sorts by median rerun time, slowest first, which can rank positions differently from their
    // in-game times.
    std::sort(again.begin(), again.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    const std::size_t shown = std::min<std::size_t>(again.size(), 15);
    std::printf(
        "The %zu slowest of the %zu slowest searches, each searched again %d times (median):\n",
        shown, again.size(), reruns);
    for (std::size_t i = 0; i < shown; ++i)
        describe(*again[i].second, again[i].first);
    if (!again.empty()) {
        std::printf("The slowest position:\n");
        printBoard(*again.front().second);
    }
}

} // namespace orvalis
