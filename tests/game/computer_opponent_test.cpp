// The computer opponent: the first frame, the candidates a search records,
// their ratings, the strength's filters and draws, the pass when nothing is
// left, and the live board left exactly as it was.
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <vector>

#include "game/computer_opponent.hpp"
#include "game_fixture.hpp"
#include "kit/timer.hpp"

// Counts allocations while a search runs; the search must make none.
namespace {
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
} // namespace

// GCC takes the free() in these replacements for a mismatch with new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (countAllocations.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace orvalis::testing {
namespace {

struct Move {
    int score, rating;
    bool operator==(const Move&) const = default;
};

std::vector<Move> listed() {
    std::vector<Move> out;
    for (const TMove& m : *moveList)
        out.push_back({m.score, m.rating});
    return out;
}

const TMove* candidateAt(int c, int r) {
    for (const TMove& m : *moveList)
        if (m.c == c && m.r == r) return &m;
    return nullptr;
}

// The move the computer handed to the flying tile, as the game holds it
// while the tile flies: whether one flies, its hand slot, its target slot and
// the slot a move tile lifted it from.
struct HandOver {
    int flying, curTile, c, r, mc, mr;
    bool operator==(const HandOver&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HandOver& h) {
    return out << "flying " << h.flying << " hand " << h.curTile << " to " << h.c << "," << h.r
               << " lifted from " << h.mc << "," << h.mr;
}

// How many draws of 1..100 the generator has made since it was seeded with seed.
int drawsSince(uint32_t seed) {
    const int next = platform::randomInt(1, 1 << 30);
    for (int n = 0; n <= 64; ++n) {
        platform::seedRandom(seed);
        for (int i = 0; i < n; ++i)
            platform::randomInt(1, 100);
        if (platform::randomInt(1, 1 << 30) == next) return n;
    }
    return -1;
}

class OpponentTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        moveList = std::make_shared<TMoveList>();
    }

    void TearDown() override {
        moveList.reset();
        GameTest::TearDown();
    }

    HandOver handOver() const {
        return {g->moveCpuTile, g->curTile, g->cpuC, g->cpuR, g->moveC, g->moveR};
    }

    // Nothing held, lifted or flying.
    void noFlight() {
        g->moveC = g->moveR = 0;
        g->curTile = 0;
        g->moveCpuTile = 0;
        g->cpuC = g->cpuR = 0;
    }

    void computer(int side, int level) {
        g->plr = side;
        g->plrLevel[side] = level;
    }

    // Hand slots 1..3 of the side to move; 0 leaves a slot empty.
    void holdHand(std::array<int, 3> kinds) {
        for (int s = 1; s <= 3; ++s) {
            int k = kinds[s - 1];
            g->setHandTile(s, g->plr, k ? g->plr : noPlayer, k, isElement(k) ? 1 : 0);
        }
    }

    // An empty board, no points, nothing lifted, held or flying.
    void clearPosition() {
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c) {
                put(c, r, noPlayer, kindNone, 0);
                g->tiles[c][r].valid = 0;
            }
        g->score = ScoreTable{};
        g->bonus = BonusTable{};
        noFlight();
        g->transformCount = 0;
    }

    void onlyValid(int c, int r) {
        for (int row = 1; row <= boardRows; ++row)
            for (int col = 1; col <= boardColumns; ++col)
                g->tiles[col][row].valid = 0;
        g->tiles[c][r].valid = 1;
    }

    // Every slot filled, owners and elements in a fixed pattern, nothing fading.
    void fillBoard() {
        int i = 0;
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                if (at(c, r).x != 0) {
                    put(c, r, (i % 3 == 0) ? yin : yang, kindWood + (i * 7 % 5), 1 + i % 2);
                    ++i;
                }
    }

    // About two thirds of the slots filled at random, a few wild tiles, some points scored.
    void crowdedBoard(uint32_t seed) {
        platform::seedRandom(seed);
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c) {
                if (at(c, r).x == 0 || platform::randomInt(1, 3) == 1) continue;
                int kind = platform::randomInt(1, 10) == 1
                               ? kindOrvalis
                               : platform::randomInt(kindWood, kindWater);
                put(c, r, platform::randomInt(1, 2), kind,
                    kind == kindOrvalis ? 0 : platform::randomInt(1, 2));
            }
        for (int e = kindWood; e <= kindWater; ++e) {
            g->score[e][kindSeng][yang] = platform::randomInt(0, 2);
            g->score[e][kindKo][yang] = platform::randomInt(0, 2);
            g->score[e][kindSeng][yin] = platform::randomInt(0, 2);
            g->score[e][kindKo][yin] = 1;
        }
        g->calculateBonuses();
        g->setValidTiles();
    }

    // The search alone: what cpuTurn does before its filters.
    void search() {
        g->currentScore = g->getScoreDifference();
        TMove::destroyAll();
        g->doMoves();
    }

    // Both frames of a computer's turn.
    void playTurn() {
        g->cpuActive = 0;
        g->cpuTurn(1);
        g->cpuTurn(1);
    }
};

TEST_F(OpponentTest, CreateStoresTheScoreBeforeTheRating) {
    TMove::Create(1, 4, 3, 2, 7, 0, 0);
    ASSERT_EQ(moveList->size(), 1u);
    const TMove& m = (*moveList)[0];
    EXPECT_EQ(m.hand, 1);
    EXPECT_EQ(m.c, 4);
    EXPECT_EQ(m.r, 3);
    EXPECT_EQ(m.score, 2);
    EXPECT_EQ(m.rating, 7);
    EXPECT_EQ(m.mc, 0);
    EXPECT_EQ(m.mr, 0);
}

TEST_F(OpponentTest, FirstFrameOnlySetsCpuActive) {
    computer(yang, 4);
    holdHand({kindWood, kindFire, kindEarth});
    put(4, 3, yin, kindWater);
    g->setValidTiles();
    TMove::Create(3, 1, 1, 9, 9, 0, 0); // the last search's survivor stays
    const Board before = g->tiles;
    platform::seedRandom(99);

    g->cpuTurn(1);

    EXPECT_EQ(g->cpuActive, 1);
    EXPECT_EQ(listed(), (std::vector<Move>{{9, 9}}));
    EXPECT_EQ(g->moveCpuTile, 0);
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->nextTurn, 1) << "fixture default, untouched";
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            EXPECT_EQ(at(c, r).plr, before[c][r].plr);
    EXPECT_EQ(drawsSince(99), 0);

    g->cpuTurn(1);
    EXPECT_EQ(g->moveCpuTile, 1) << "the second frame searches and hands over";
}

TEST_F(OpponentTest, OneCandidateIsPlayedAtEveryStrength) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        computer(yang, level);
        put(1, 1, yin, kindFire);
        holdHand({kindWood, 0, 0});
        onlyValid(6, 5);
        noFlight();

        playTurn();

        EXPECT_EQ(moveList->size(), 1u);
        EXPECT_EQ(handOver(), (HandOver{1, 1, 6, 5, 0, 0}));
        EXPECT_EQ(at(6, 5).plr, noPlayer) << "the tile only lands at the end of its flight";
    }
}

// A trial that scores nothing counts only when it changed the slot's owner:
// playing on a fading tile of one's own changes nothing that matters.
TEST_F(OpponentTest, NonScoringTrialThatLeavesTheOwnerAsItWasIsDropped) {
    struct Case {
        int fadingOwner;
        bool candidate;
    };
    for (Case k : {Case{yang, false}, Case{yin, true}}) {
        SCOPED_TRACE(k.fadingOwner);
        computer(yang, 2);
        put(4, 3, k.fadingOwner, kindMetal);
        g->tiles[4][3].alpha = 0.5f;
        holdHand({kindWood, 0, 0});
        onlyValid(4, 3);
        search();
        EXPECT_EQ(moveList->size(), k.candidate ? 1u : 0u);
    }
}

TEST_F(OpponentTest, MinimumRatingIsTestedBeforeTransformsCountTwice) {
    // Wood between a Yang Wood and a Yin Wood that touch: the Yin Wood turns,
    // no points. Novice rating: one net transform, so g = 1, stored 1 + 1.
    computer(yang, 1);
    put(4, 3, yang, kindWood);
    put(5, 3, yin, kindWood);
    holdHand({kindWood, 0, 0});
    onlyValid(4, 4);
    g->currentScore = g->getScoreDifference();

    g->checkMoves(1, 0, 0, 0);
    ASSERT_EQ(listed(), (std::vector<Move>{{0, 2}}));
    EXPECT_EQ(at(5, 3).plr, yin) << "restored after the trial";

    TMove::destroyAll();
    g->checkMoves(1, 0, 0, 1);
    EXPECT_TRUE(moveList->empty())
        << "g = 1 is not above the minimum 1, whatever the stored rating";
}

// A lone tile at (4, 3), the mover Yang with a yin-yang tile: the flip's start
// value, plus the trial's rating, divided by L when the tile ends with the
// opponent and nothing was scored.
TEST_F(OpponentTest, YinYangTrialsStartByWhoseTileTheyFlip) {
    struct Case {
        const char* name;
        int style, level, owner, element;
        bool candidate;
        int rating;
    };
    const Case cases[] = {
        {"opponent's tile, Dragon", styleDragon, 1, yin, kindWood, true, -1},
        {"opponent's tile, Snake", styleSnake, 1, yin, kindWood, true, 1},
        {"opponent's tile, Snake, Acolyte", styleSnake, 2, yin, kindWood, true, 2 + 0 + 7 + 6},
        {"own tile", styleDragon, 1, yang, kindWood, true, -2 - 6},
        {"own tile, Acolyte, truncated toward zero", styleDragon, 2, yang, kindWood, true,
         (-4 - 7 + 6) / 2},
        {"own wild tile", styleDragon, 1, yang, kindOrvalis, false, 0},
        {"own wild tile, Master", styleTiger, 4, yang, kindOrvalis, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearPosition();
        g->style = k.style;
        computer(yang, k.level);
        put(4, 3, k.owner, k.element, k.element == kindOrvalis ? 0 : 1);
        holdHand({kindYinYang, 0, 0});
        search();
        const TMove* m = candidateAt(4, 3);
        ASSERT_EQ(m != nullptr, k.candidate);
        if (m) {
            EXPECT_EQ(m->rating, k.rating);
        }
        EXPECT_EQ(at(4, 3).plr, k.owner);
    }
}

// A Yang tile of value 1 at (4, 3) beside a Yin wild at (5, 3), Acolyte, Tiger:
// five free slots give F = 5; the wild neighbour costs L (w < 2); Water is also
// "destroyed" by the wild (destroyedElement(2) is 9) and pays 1 + F + L - 1.
TEST_F(OpponentTest, WaterBesideAnOpponentsWildPaysTheDestroyedPenaltyToo) {
    struct Case {
        int element, rating;
    };
    for (Case k : {Case{kindWater, 5 - 7 - 2}, Case{kindWood, 5 - 2}}) {
        SCOPED_TRACE(k.element);
        computer(yang, 2);
        put(5, 3, yin, kindOrvalis, 0);
        put(4, 3, yang, k.element);
        EXPECT_EQ(g->getTileRating(4, 3, 1), k.rating);
    }
}

TEST_F(OpponentTest, PositiveRatingsOfARelocationAreDividedByTheStrength) {
    struct Case {
        int level, lifted, rating;
    };
    // A lone Wood: F = 6 free slots at every strength from Acolyte on.
    const Case cases[] = {{2, 0, 6}, {2, 1, 3}, {4, 0, 6}, {4, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.level << " " << k.lifted);
        computer(yang, k.level);
        holdHand({kindWood, 0, 0});
        put(4, 3, yang, kindWood);
        g->moveC = k.lifted ? 1 : 0;
        g->moveR = k.lifted ? 1 : 0;
        EXPECT_EQ(g->getTileRating(4, 3, 1), k.rating);
    }
    // A negative rating is left whole.
    put(5, 3, yin, kindOrvalis, 0);
    put(4, 3, yang, kindWater);
    g->plrLevel[yang] = 2;
    g->moveC = 1;
    EXPECT_EQ(g->getTileRating(4, 3, 1), -4);
}

TEST_F(OpponentTest, MoveTileRelocatesOnlyTheMoversTiles) {
    computer(yang, 1);
    put(4, 3, yang, kindWood);
    put(6, 5, yin, kindFire);
    holdHand({kindMove, 0, 0});
    g->setValidTiles();
    search();
    ASSERT_FALSE(moveList->empty());
    for (const TMove& m : *moveList) {
        EXPECT_EQ(m.hand, 1);
        EXPECT_EQ(m.mc, 4);
        EXPECT_EQ(m.mr, 3);
        EXPECT_FALSE(m.c == 4 && m.r == 3) << "its own slot is not valid while free slots remain";
    }
    EXPECT_EQ(at(4, 3).plr, yang);
    EXPECT_EQ(g->hand[1][yang].element, kindMove);
    EXPECT_EQ(g->moveC, 0);
}

// With no empty slot, the fallback makes the lifted tile's own slot valid, so
// the only relocation is back where it came from, when that rates above the
// emptied slot.
TEST_F(OpponentTest, MoveTileOnAFullBoardCanOnlyPutTheTileBack) {
    computer(yang, 2);
    fillBoard();
    holdHand({kindMove, 0, 0});
    g->setValidTiles();
    search();
    ASSERT_FALSE(moveList->empty());
    for (const TMove& m : *moveList) {
        EXPECT_EQ(m.c, m.mc);
        EXPECT_EQ(m.r, m.mr);
        EXPECT_EQ(at(m.mc, m.mr).plr, yang);
    }
}

TEST_F(OpponentTest, FiltersKeepWhatTheStrengthAllows) {
    struct Case {
        const char* name;
        int level;
        std::vector<Move> moves, survivors;
        int draws;
    };
    const Case cases[] = {
        {"Acolyte keeps the best score, then no negative rating",
         2,
         {{2, 5}, {2, -3}, {1, 9}},
         {{2, 5}},
         1},
        {"Acolyte keeps negative ratings when none is positive",
         2,
         {{2, -1}, {2, -3}, {1, 9}},
         {{2, -1}, {2, -3}},
         0},
        {"Adept at best rating -10 drops poor non-scorers first",
         3,
         {{0, -10}, {3, -50}},
         {{0, -10}},
         0},
        {"Adept at best rating -11 does not", 3, {{0, -11}, {3, -50}}, {{3, -50}}, 0},
        {"Adept keeps a poor move that scores 4", 3, {{0, -5}, {4, -50}}, {{4, -50}}, 0},
        {"Master keeps the best-rated of the best score",
         4,
         {{1, 3}, {1, 7}, {1, 7}, {0, 20}},
         {{1, 7}, {1, 7}},
         1},
        {"Adept with every rating below -100 keeps nothing", 3, {{0, -101}, {2, -150}}, {}, 1},
        {"Master likewise", 4, {{2, -101}, {2, -150}}, {}, 2},
        {"Acolyte with every rating below -100 keeps its best score",
         2,
         {{0, -101}, {2, -150}},
         {{2, -150}},
         0},
        {"Adept left by the score filter with ratings below -100 keeps nothing",
         3,
         {{0, 20}, {5, -120}},
         {},
         1},
        {"Novice draws for each non-scoring move when one scores",
         1,
         {{1, 5}, {0, 5}, {-1, 5}},
         {},
         2},
        {"Novice draws for each negative rating when one is positive",
         1,
         {{0, 5}, {0, -3}, {0, -1}},
         {},
         2},
        {"Novice draws nothing without a score or a positive rating",
         1,
         {{0, -5}, {-2, -3}},
         {{0, -5}, {-2, -3}},
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g->plrLevel[yang] = k.level;
        TMove::destroyAll();
        for (const Move& m : k.moves)
            TMove::Create(1, 1, 1, m.score, m.rating, 0, 0);
        platform::seedRandom(5);
        g->calcMoves();
        g->filterMoves();
        if (k.level >= 2 || k.draws == 0) {
            EXPECT_EQ(listed(), k.survivors);
        }
        EXPECT_EQ(drawsSince(5), k.draws);
    }
}

TEST_F(OpponentTest, NovicesBestMovesAlwaysSurviveAndOthersRarely) {
    g->plrLevel[yang] = 1;
    int nonScoring = 0, negative = 0;
    constexpr int rounds = 2000;
    platform::seedRandom(11);
    for (int i = 0; i < rounds; ++i) {
        TMove::destroyAll();
        TMove::Create(1, 1, 1, 0, 4, 0, 0);  // scores nothing
        TMove::Create(1, 2, 1, 3, 8, 0, 0);  // the best score and rating
        TMove::Create(1, 3, 1, 3, -2, 0, 0); // the best score, a negative rating
        g->calcMoves();
        g->filterMoves();
        ASSERT_NE(candidateAt(2, 1), nullptr);
        nonScoring += candidateAt(1, 1) != nullptr;
        negative += candidateAt(3, 1) != nullptr;
    }
    EXPECT_NEAR(nonScoring / double(rounds), 0.05, 0.02);
    EXPECT_NEAR(negative / double(rounds), 0.10, 0.03);
}

// With one score throughout, only an Adept or Master whose every candidate is
// rated below -100 ends with an empty list; Novice and Acolyte never do.
TEST_F(OpponentTest, FiltersEmptyAListOnlyWhenAnAdeptRatesEverythingBelowMinus100) {
    platform::seedRandom(3);
    for (int round = 0; round < 4000; ++round) {
        const int level = platform::randomInt(1, 4);
        const bool oneScore = level >= 3;
        const int sharedScore = platform::randomInt(-4, 6);
        g->plrLevel[yang] = level;
        TMove::destroyAll();
        const int n = platform::randomInt(1, 12);
        bool anyAtLeastMinus100 = false;
        for (int i = 0; i < n; ++i) {
            int rating = platform::randomInt(-130, 40);
            anyAtLeastMinus100 = anyAtLeastMinus100 || rating >= -100;
            TMove::Create(1, 1, 1, oneScore ? sharedScore : platform::randomInt(-4, 6), rating, 0,
                          0);
        }
        g->calcMoves();
        g->filterMoves();
        const bool mayEmpty = level >= 3 && !anyAtLeastMinus100;
        ASSERT_EQ(moveList->empty(), mayEmpty) << "round " << round << " level " << level;
    }
}

TEST_F(OpponentTest, NothingToPlayPassesTheTurnWithoutADraw) {
    computer(yang, 3);
    g->plrLevel[yin] = 3;
    fillBoard();
    holdHand({kindWood, kindFire, kindOrvalis});
    g->setValidTiles();
    // The game's clock: the end fixes the duration from it, once.
    timer = TTimer::create(60.0f);
    timer->seconds = 40;
    platform::seedRandom(8);

    playTurn();

    EXPECT_TRUE(moveList->empty());
    EXPECT_EQ(g->moveCpuTile, 0);
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(g->passCount, 1);
    EXPECT_EQ(g->scoreMode, 0);
    EXPECT_EQ(g->duration, 0);
    EXPECT_EQ(drawsSince(8), 0);

    // The other side cannot play either: the second pass ends the game, once.
    computer(yin, 3);
    holdHand({kindWater, 0, 0});
    playTurn();
    EXPECT_EQ(g->scoreMode, 1);
    EXPECT_EQ(g->duration, 40);
    timer->seconds = 50;
    playTurn();
    EXPECT_EQ(g->duration, 40) << "an ended game does not end again";
    EXPECT_EQ(g->moveCpuTile, 0);
    timer.reset();
}

TEST_F(OpponentTest, TutorialAnswersOnTheLessonsSlotWithoutASearch) {
    g->style = styleTutorial;
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 2; // the answer goes to (6, 4)
    computer(yin, levelNovice);
    holdHand({kindEarth, kindWood, kindEarth});
    TMove::Create(2, 2, 2, 1, 1, 0, 0);
    platform::seedRandom(4);

    playTurn();

    EXPECT_EQ(handOver(), (HandOver{1, 1, 6, 4, 0, 0}));
    EXPECT_EQ(listed(), (std::vector<Move>{{1, 1}}));
    EXPECT_EQ(drawsSince(4), 2) << "only the flight's control point, x then y";
}

// The bonus term compares the bonuses backed up before the trials with those
// the restores recompute from the points. A table that lags its points (Wood
// earns the Wood bonus and one element with both kinds) is recomputed once the
// first slot has been visited, even where nothing could be placed, so a later
// trial earns 2 per new bonus for each occupied neighbour.
TEST_F(OpponentTest, RatingsSeeTheBonusesRecomputedAfterTheFirstSlotVisited) {
    int ratings[2] = {};
    for (bool lagging : {false, true}) {
        clearPosition();
        computer(yang, 3);
        put(4, 3, yang, kindEarth);
        put(6, 3, yang, kindEarth);
        g->score[kindWood][kindSeng][yang] = 1;
        g->score[kindWood][kindKo][yang] = 1;
        if (!lagging) g->calculateBonuses();
        holdHand({kindWood, 0, 0});
        onlyValid(5, 3);
        search();
        const TMove* m = candidateAt(5, 3);
        ASSERT_NE(m, nullptr);
        ratings[lagging] = m->rating;
    }
    EXPECT_EQ(ratings[1] - ratings[0], 2 * 2 * 2) << "two new bonuses, two occupied neighbours";
}

TEST_F(OpponentTest, WholeSearchLeavesBoardScoresAndBonusesAsTheyWere) {
    const std::array<std::array<int, 3>, 3> hands = {{
        {kindMove, kindWood, kindYinYang},
        {kindOrvalis, kindFire, kindWater},
        {kindMove, kindMove, kindEarth},
    }};
    for (int level = 1; level <= 4; ++level) {
        for (int style : {styleDragon, styleSnake, styleTiger}) {
            for (const auto& kinds : hands) {
                SCOPED_TRACE(::testing::Message() << "level " << level << " style " << style
                                                  << " hand " << kinds[0] << kinds[1] << kinds[2]);
                clearPosition();
                g->style = style;
                computer(level % 2 ? yang : yin, level);
                crowdedBoard(static_cast<uint32_t>(level * 31 + style));
                holdHand(kinds);
                g->setValidTiles();
                const Board tiles = g->tiles;
                const Hands hand = g->hand;
                const ScoreTable score = g->score;
                const BonusTable bonus = g->bonus;
                platform::seedRandom(17);

                search();

                EXPECT_FALSE(moveList->empty());
                for (int r = 1; r <= boardRows; ++r) {
                    for (int c = 1; c <= boardColumns; ++c) {
                        const TTile& a = at(c, r);
                        const TTile& b = tiles[c][r];
                        // The fade's start time is left as the trials set it;
                        // it only matters while alpha is below 1, and restored.
                        EXPECT_TRUE(a.plr == b.plr && a.element == b.element &&
                                    a.score == b.score && a.action == b.action &&
                                    a.alpha == b.alpha && a.valid == b.valid && a.x == b.x &&
                                    a.y == b.y)
                            << "slot " << c << "," << r;
                    }
                }
                for (int s = 0; s <= 3; ++s)
                    for (int p = 1; p <= 2; ++p) {
                        EXPECT_EQ(g->hand[s][p].plr, hand[s][p].plr);
                        EXPECT_EQ(g->hand[s][p].element, hand[s][p].element);
                        EXPECT_EQ(g->hand[s][p].score, hand[s][p].score);
                    }
                EXPECT_EQ(g->score, score);
                EXPECT_EQ(g->bonus, bonus);
                EXPECT_EQ(g->moveC, 0);
                EXPECT_EQ(g->moveR, 0);
                EXPECT_EQ(g->plr, level % 2 ? yang : yin);
                EXPECT_EQ(drawsSince(17), 0) << "the search itself draws nothing";
            }
        }
    }
}

TEST_F(OpponentTest, SearchAllocatesNothing) {
    computer(yang, 4);
    crowdedBoard(23);
    holdHand({kindMove, kindOrvalis, kindYinYang});
    g->setValidTiles();
    search(); // the platform's clock sets itself up on its first reading
    g->cpuActive = 1;
    allocations = 0;
    countAllocations = true;
    g->cpuTurn(1);
    countAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_FALSE(moveList->empty());
}

TEST_F(OpponentTest, SeededSearchChoosesTheSameMoveTwice) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        std::array<HandOver, 2> chosen;
        for (HandOver& pick : chosen) {
            clearPosition();
            computer(yin, level);
            crowdedBoard(41);
            holdHand({kindMove, kindWood, kindYinYang});
            g->setValidTiles();
            platform::seedRandom(1234);
            playTurn();
            pick = handOver();
        }
        EXPECT_EQ(chosen[0].flying, 1);
        EXPECT_EQ(chosen[0], chosen[1]);
    }
}

} // namespace
} // namespace orvalis::testing
