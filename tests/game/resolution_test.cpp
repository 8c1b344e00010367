// Creation, destruction and transforms around a placement. Most cases use one
// triangle: the placed slot A = (4, 3) with its neighbours 1 and 2,
// B = (5, 3) and C = (4, 4); all other slots are empty.
#include "game_fixture.hpp"

namespace orvalis::testing {
namespace {

// One- and two-letter names keep each row of the case tables below on one line. O, the Orvalis, is
// the tile the case names call wild.
constexpr int W = kindWood, F = kindFire, E = kindEarth, M = kindMetal, Wa = kindWater,
              O = kindOrvalis;
constexpr int Y = yang, X = yin;

struct Spot {
    int c, r;
};
constexpr Spot A{4, 3}, B{5, 3}, C{4, 4};
// none marks a case with no expected slot. Column 0 is never a board slot, since every board loop
// starts at 1.
constexpr Spot none{0, 0};

// Created and destroyed tiles start fading (alpha 0.98 in MixedResolution), so an alpha below 1 is
// how the tests find them.
bool marked(const TTile& t) {
    return t.alpha < 1.0f;
}

// Expected result of one Seng case. created is none and points is 0 when nothing forms.
struct SengCase {
    const char* name;
    int ea, eb, ec; // elements of A (placed), B and C, all Yang; values 1, 2, 1
    Spot created;
    int element; // of the created tile
    int points;
};

void PrintTo(const SengCase& c, std::ostream* os) {
    *os << c.name;
}

class SengTest : public GameTest, public ::testing::WithParamInterface<SengCase> {};

// Points equal the created tile's value: B holds 2 while A and C hold 1, so
// "CentreCreatesNeighbourK" scores 2 and "CentreCreatesNeighbourK2" scores 1. All points land on
// Yang's Seng entry for the created element and nowhere else in the table.
TEST_P(SengTest, CreatesExactlyTheExpectedTile) {
    const SengCase& k = GetParam();
    put(B.c, B.r, Y, k.eb, 2);
    put(C.c, C.r, Y, k.ec, 1);
    play(A.c, A.r, Y, k.ea, 1);

    for (Spot s : {A, B, C}) {
        bool expected = s.c == k.created.c && s.r == k.created.r;
        EXPECT_EQ(marked(at(s.c, s.r)), expected) << "slot " << s.c << "," << s.r;
    }
    int total = 0;
    for (int e = kindWood; e <= kindWater; ++e) {
        total += g->score[e][kindSeng][yang] + g->score[e][kindSeng][yin] +
                 g->score[e][kindKo][yang] + g->score[e][kindKo][yin];
    }
    EXPECT_EQ(total, k.points);
    if (k.points > 0) {
        EXPECT_EQ(g->score[k.element][kindSeng][yang], k.points);
    }
}

// An Orvalis can complete a triangle but is never created itself. A pair creates only forward: two
// Wood create Fire, and two Water create Wood, but two Fire leave a Wood alone.
INSTANTIATE_TEST_SUITE_P(
    Triangle, SengTest,
    ::testing::Values(SengCase{"CentreCreatesNeighbourK", W, F, O, B, F, 2},  // test 1
                      SengCase{"CentreCreatesNeighbourK2", W, O, F, C, F, 1}, // test 2
                      SengCase{"NeighbourKCreatesCentre", F, W, O, A, F, 1},  // test 3
                      SengCase{"NeighbourKCreatesK2", O, W, F, C, F, 1},      // test 4
                      SengCase{"NeighbourK2CreatesCentre", F, O, W, A, F, 1}, // test 5
                      SengCase{"NeighbourK2CreatesK", O, F, W, B, F, 2},      // test 6
                      SengCase{"TwoWoodCreateFire", W, W, F, C, F, 1},
                      SengCase{"TwoWoodAroundFire", W, F, W, B, F, 2},
                      SengCase{"PlacedFireCreatedByTwoWood", F, W, W, A, F, 1},
                      SengCase{"WaterCreatesWood", Wa, Wa, W, C, W, 1},
                      SengCase{"TwoWildsCreateK2", O, O, E, C, E, 1},
                      SengCase{"TwoWildsCreateCentre", E, O, O, A, E, 1},
                      SengCase{"TwoWildsCreateK", O, E, O, B, E, 2},
                      SengCase{"WildIsNeverCreated", M, M, O, none, 0, 0},
                      SengCase{"ThreeWildsCreateNothing", O, O, O, none, 0, 0},
                      SengCase{"WrongDirectionCreatesNothing", F, F, W, none, 0, 0},
                      SengCase{"OneOfEachCreatesNothing", W, F, E, none, 0, 0},
                      SengCase{"ThreeOfOneElementCreateNothing", W, W, W, none, 0, 0},
                      SengCase{"WildWithTwoUnrelatedElements", W, E, O, none, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The points go to the owner of the triangle's tiles, here Yin, and Yang gets none.
TEST_F(GameTest, SengIsCreditedToTheTrianglesOwner) {
    put(B.c, B.r, X, W);
    put(C.c, C.r, X, F);
    play(A.c, A.r, X, W);
    EXPECT_EQ(g->score[F][kindSeng][yin], 1);
    EXPECT_EQ(g->score[F][kindSeng][yang], 0);
}

// A triangle whose tiles belong to both sides creates nothing.
TEST_F(GameTest, MixedOwnersCreateNothing) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, F);
    play(A.c, A.r, Y, W);
    EXPECT_FALSE(marked(at(C.c, C.r)));
    EXPECT_EQ(g->score[F][kindSeng][yang], 0);
}

// Expected result of one Ko case: the slot destroyed, the side credited and its points. Owners and
// elements are given in slot order A, B, C.
struct KoCase {
    const char* name;
    int oa, ea, ob, eb, oc, ec; // A is placed by its owner; values A 1, B 1, C 2 (wilds 0)
    Spot victim;
    int side; // credited side
    int points;
};

void PrintTo(const KoCase& c, std::ostream* os) {
    *os << c.name;
}

class KoTest : public GameTest, public ::testing::WithParamInterface<KoCase> {};

TEST_P(KoTest, DestroysExactlyTheExpectedTile) {
    const KoCase& k = GetParam();
    // Orvalis tiles carry value 0, so destroying one scores nothing.
    auto value = [](int element, int v) { return element == O ? 0 : v; };
    put(B.c, B.r, k.ob, k.eb, value(k.eb, 1));
    put(C.c, C.r, k.oc, k.ec, value(k.ec, 2));
    play(A.c, A.r, k.oa, k.ea, value(k.ea, 1));

    for (Spot s : {A, B, C}) {
        bool expected = s.c == k.victim.c && s.r == k.victim.r;
        EXPECT_EQ(marked(at(s.c, s.r)), expected) << "slot " << s.c << "," << s.r;
        EXPECT_NE(at(s.c, s.r).plr, noPlayer) << "a destroyed tile keeps its owner while it fades";
    }
    int total = 0;
    for (int e = kindWood; e <= kindWater; ++e)
        for (int p = 1; p <= 2; ++p)
            total += g->score[e][kindKo][p] + g->score[e][kindSeng][p];
    EXPECT_EQ(total, k.points);
    if (k.victim.c != 0) {
        const TTile& v = at(k.victim.c, k.victim.r);
        // Points are filed under the victim's element and Ko for the credited side, which may be
        // the placer's opponent.
        EXPECT_EQ(g->score[v.element][kindKo][k.side], k.points);
    }
}

// An Earth pair destroys Water but does nothing against Fire. A pair of two different elements
// destroys nothing. When the placed tile sits against an opposing pair, the placed tile is the one
// lost.
INSTANTIATE_TEST_SUITE_P(
    Triangle, KoTest,
    ::testing::Values(KoCase{"EarthPairDestroysWater", Y, E, Y, E, X, Wa, C, yang, 2},
                      KoCase{"PlacedBetweenOpponentsPairIsLost", Y, F, X, Wa, X, Wa, A, yin, 1},
                      KoCase{"ElementAndWildPair", Y, E, Y, O, X, Wa, C, yang, 2},
                      KoCase{"WildPairDestroysFire", Y, O, Y, O, X, F, C, yang, 2},
                      KoCase{"WildPairDestroysMetal", Y, O, Y, O, X, M, C, yang, 2},
                      KoCase{"AnyPairDestroysOrvalisForNothing", Y, W, Y, W, X, O, C, yang, 0},
                      KoCase{"ElementAndWildPairDestroysOrvalis", Y, F, Y, O, X, O, C, yang, 0},
                      KoCase{"YinPairDestroysYangWood", X, M, X, M, Y, W, C, yin, 2},
                      KoCase{"WrongCycleDestroysNothing", Y, E, Y, E, X, F, none, 0, 0},
                      KoCase{"MixedPairDestroysNothing", Y, E, Y, W, X, Wa, none, 0, 0},
                      KoCase{"WildPairOfWrongElement", Y, E, Y, O, X, F, none, 0, 0},
                      KoCase{"PairOfTwoElementsDestroysNothing", Y, Wa, X, E, X, W, none, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With Yang at level 3, losing the mover's own Orvalis sets bonusScore to 1 - 3. The Orvalis keeps
// its owner while it fades, and no transform is counted.
TEST_F(GameTest, DestroyingTheMoversOrvalisSetsTheRatingTerm) {
    g->plrLevel[yang] = 3;
    put(B.c, B.r, X, W);
    put(C.c, C.r, X, W);
    play(A.c, A.r, Y, O, 0);
    EXPECT_TRUE(marked(at(A.c, A.r)));
    EXPECT_EQ(at(A.c, A.r).plr, yang) << "an Orvalis tile is never transformed";
    EXPECT_EQ(g->bonusScore, 1 - 3);
    EXPECT_EQ(g->transformCount, 0);
}

// With the same level, destroying the opponent's Orvalis sets bonusScore to 3 + 1, and that tile
// too keeps its owner.
TEST_F(GameTest, DestroyingTheOpponentsOrvalisSetsTheRatingTerm) {
    g->plrLevel[yang] = 3;
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, O, 0);
    play(A.c, A.r, Y, W);
    EXPECT_EQ(g->bonusScore, 3 + 1);
    EXPECT_EQ(at(C.c, C.r).plr, yin);
}

// Two Yang Wood against one Yin Wood turn the Yin tile to Yang. This counts one change and one
// transform, scores nothing, and queues a message and a yin-yang effect at that tile, whose action
// stays actionNone.
TEST_F(GameTest, TransformInFavourOfTheMover) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, W);
    play(A.c, A.r, Y, W, 1, 1);
    EXPECT_EQ(at(C.c, C.r).plr, yang);
    EXPECT_EQ(g->transformCount, 1);
    EXPECT_EQ(g->changeCount, 1);
    EXPECT_EQ(g->getScore(yang, 1), 0);
    EXPECT_EQ(messages(), std::vector<Text>{u"Wood Transformed to Yang"});
    ASSERT_EQ(yinYangList.size(), 1u);
    EXPECT_EQ(yinYangList[0].x, at(C.c, C.r).x);
    EXPECT_EQ(yinYangList[0].y, at(C.c, C.r).y);
    EXPECT_EQ(at(C.c, C.r).action, actionNone);
}

// When the placed tile is the odd one out, it is the tile that turns, and transformCount goes to
// -1, counting against the mover.
TEST_F(GameTest, TransformInFavourOfTheOpponentTurnsThePlacedTile) {
    put(B.c, B.r, X, W);
    put(C.c, C.r, X, W);
    play(A.c, A.r, Y, W, 1, 1);
    EXPECT_EQ(at(A.c, A.r).plr, yin);
    EXPECT_EQ(g->transformCount, -1);
    EXPECT_EQ(messages(), std::vector<Text>{u"Wood Transformed to Yin"});
}

// An Orvalis in the pair stands in for the Wood.
TEST_F(GameTest, WildCompletesATransform) {
    put(B.c, B.r, Y, O, 0);
    put(C.c, C.r, X, W);
    play(A.c, A.r, Y, W);
    EXPECT_EQ(at(C.c, C.r).plr, yang);
}

TEST_F(GameTest, TwoWildsWithAnElementNeverTransform) {
    // The wild pair destroys the Earth tile instead, which keeps its owner.
    put(B.c, B.r, Y, O, 0);
    put(C.c, C.r, X, E);
    play(A.c, A.r, Y, O, 0);
    EXPECT_EQ(at(C.c, C.r).plr, yin);
    EXPECT_EQ(g->transformCount, 0);
}

// Wood, Fire and an Orvalis share no element, so no change is counted.
TEST_F(GameTest, TwoDifferentElementsWithAWildNeverTransform) {
    put(B.c, B.r, Y, F);
    put(C.c, C.r, X, O, 0);
    play(A.c, A.r, Y, W);
    EXPECT_EQ(at(C.c, C.r).plr, yin);
    EXPECT_EQ(g->changeCount, 0);
}

// The triangle of B, C and (5, 4) becomes all Yang only after C turns; the Wood pair then creates
// the Fire at (5, 4), worth 2.
TEST_F(GameTest, SengIsTestedAroundATransformedTile) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, W);
    put(5, 4, Y, F, 2); // touches B and C
    play(A.c, A.r, Y, W);
    EXPECT_EQ(at(C.c, C.r).plr, yang);
    EXPECT_TRUE(marked(at(5, 4)));
    EXPECT_EQ(g->score[F][kindSeng][yang], 2);
}

// Each of the seven Yin tiles in row 2 turns, and each turn counts once.
TEST_F(GameTest, ChainFollowsEveryFlippedTile) {
    // Row 1 Yang Wood, row 2 Yin Wood: each flipped tile and its Yang
    // neighbour above flip the next tile of row 2.
    for (int c = 2; c <= 8; ++c)
        put(c, 1, Y, W);
    for (int c = 1; c <= 7; ++c)
        put(c, 2, X, W);
    play(1, 1, Y, W);
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(at(c, 2).plr, yang) << "column " << c;
    EXPECT_EQ(g->changeCount, 7);
    EXPECT_EQ(g->transformCount, 7);
}

TEST_F(GameTest, TenthChangeDestroysInsteadOfTransforming) {
    // Placed at (4, 1): nine changes (two of them counted twice through the
    // snapshot), then the placed tile's third triangle hits (3, 2) again.
    for (int c = 1; c <= 8; ++c)
        if (c != 4) put(c, 1, Y, W);
    for (int c = 1; c <= 7; ++c)
        put(c, 2, X, W);
    put(4, 3, Y, W);
    put(5, 3, Y, W);
    play(4, 1, Y, W, 1, 1);

    // The tenth change destroys (3, 2) at once and clears its owner, unlike a Ko victim. It also
    // resets transformCount to 0 and scores nothing. Nine transform messages come before the
    // destroy message.
    EXPECT_EQ(g->changeCount, 10);
    EXPECT_EQ(g->transformCount, 0);
    EXPECT_EQ(at(3, 2).plr, noPlayer);
    EXPECT_TRUE(marked(at(3, 2)));
    for (int c : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(at(c, 2).plr, yang) << "column " << c;
    EXPECT_EQ(g->getScore(yang, 1) + g->getScore(yin, 1), 0);
    std::vector<Text> expected(9, u"Wood Transformed to Yang");
    expected.push_back(u" Wood Destroyed");
    EXPECT_EQ(messages(), expected);
}

// checkTileSet2 is called directly with nine changes already counted, so turning C becomes the
// tenth change and destroys C instead, marking it actionDestroyed.
TEST_F(GameTest, TenthChangeOfAnyChainDestroys) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, W);
    put(A.c, A.r, Y, W);
    g->changeCount = 9;
    g->transformCount = 5;
    g->checkTileSet2(A.c, A.r, 0, 1, 0, 1);
    EXPECT_EQ(at(C.c, C.r).plr, noPlayer);
    EXPECT_EQ(at(C.c, C.r).action, actionDestroyed);
    EXPECT_EQ(g->transformCount, 0);
    EXPECT_EQ(g->changeCount, 10);
}

// The Yin tile at (4, 4) is turned by both triangles around A, and the snapshot counts each turn:
// two changes, two transforms and two messages.
TEST_F(GameTest, SnapshotCountsATileFlippedByTwoTrianglesTwice) {
    // Neighbours 1 and 3 are Yang, neighbour 2 between them Yin.
    put(5, 3, Y, W);
    put(4, 4, X, W);
    put(3, 4, Y, W);
    play(A.c, A.r, Y, W, 1, 1);
    EXPECT_EQ(at(4, 4).plr, yang);
    EXPECT_EQ(g->changeCount, 2);
    EXPECT_EQ(g->transformCount, 2);
    EXPECT_EQ(messages(),
              (std::vector<Text>{u"Wood Transformed to Yang", u"Wood Transformed to Yang"}));
}

// The Yang Wood pair creates the placed Fire, worth 1, and the Yin Water pair beside it scores no
// Ko on that tile.
TEST_F(GameTest, ACreatedTileIsNotAlsoDestroyed) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, Y, W);
    put(3, 4, X, Wa); // neighbours 3 and 4 of A: a Yin Water pair
    put(3, 3, X, Wa);
    play(A.c, A.r, Y, F);
    EXPECT_EQ(g->score[F][kindSeng][yang], 1);
    EXPECT_EQ(g->score[F][kindKo][yin], 0);
}

// The reverse case: the Yin Water pair destroys the placed Fire for Yin, and the Yang Wood pair
// beside it creates nothing.
TEST_F(GameTest, ADestroyedTileIsNotAlsoCreated) {
    put(B.c, B.r, X, Wa);
    put(C.c, C.r, X, Wa);
    put(3, 4, Y, W);
    put(3, 3, Y, W);
    play(A.c, A.r, Y, F);
    EXPECT_EQ(g->score[F][kindKo][yin], 1);
    EXPECT_EQ(g->score[F][kindSeng][yang], 0);
}

// A placement that transforms C, creates (3, 2) and, around the transformed
// C, destroys (5, 4).
class MixedResolution : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        put(B.c, B.r, Y, W);
        put(C.c, C.r, X, W);
        put(3, 3, Y, W);
        put(3, 2, Y, F, 2);
        put(5, 4, X, E, 1);
        put(A.c, A.r, Y, W);
        g->bonus[4][yang] = 3; // stale on purpose: a trial must leave it alone
        g->bonusScore = 77;
        // A clock of 5000 fixes the fade deadlines checked below.
        platform::headless_control::setClock(5000);
    }
};

// In a trial (last argument 0), only owners, the two fades, points and counters change. The
// created (3, 2) waits until 6000, one second after the clock, while the destroyed (5, 4) fades
// from 5000. Bonuses, bonusScore, messages, sparks and yin-yang effects are left untouched.
TEST_F(MixedResolution, TrialChangesOnlyOwnersFadesPointsAndCounters) {
    const Board before = g->tiles;
    g->checkTiles(A.c, A.r, 0);

    for (int c = 1; c <= boardColumns; ++c) {
        for (int r = 1; r <= boardRows; ++r) {
            const TTile& was = before[c][r];
            const TTile& now = g->tiles[c][r];
            bool transformed = c == C.c && r == C.r;
            bool created = c == 3 && r == 2;
            bool destroyed = c == 5 && r == 4;
            EXPECT_EQ(now.plr, transformed ? yang : was.plr) << c << "," << r;
            EXPECT_EQ(now.element, was.element);
            EXPECT_EQ(now.score, was.score);
            EXPECT_EQ(now.x, was.x);
            EXPECT_EQ(now.y, was.y);
            EXPECT_EQ(now.valid, was.valid);
            EXPECT_EQ(now.action, actionNone);
            if (created || destroyed) {
                EXPECT_FLOAT_EQ(now.alpha, 0.98f);
                EXPECT_EQ(now.alphaDelay, created ? 6000 : 5000);
            } else {
                EXPECT_EQ(now.alpha, was.alpha) << c << "," << r;
                EXPECT_EQ(now.alphaDelay, was.alphaDelay);
            }
        }
    }
    EXPECT_EQ(g->score[F][kindSeng][yang], 2);
    EXPECT_EQ(g->score[E][kindKo][yang], 1);
    EXPECT_EQ(g->changeCount, 1);
    EXPECT_EQ(g->transformCount, 1);
    EXPECT_EQ(g->checkSlots, 2);
    EXPECT_EQ(g->bonusScore, 77);
    EXPECT_EQ(g->bonus[4][yang], 3);
    EXPECT_TRUE(g->messageQ->messageList.empty());
    EXPECT_TRUE(sparkList.empty());
    EXPECT_TRUE(yinYangList.empty());
}

// The real move announces the transform, the creation and the destruction in that order, all under
// Yang. It starts one burst of 892 sparks at each changed tile and one yin-yang effect, recomputes
// bonuses (clearing the stale 3) and raises effectsInProgress.
TEST_F(MixedResolution, RealMoveAnnouncesStartsEffectsAndRecomputesBonuses) {
    g->checkTiles(A.c, A.r, 1);
    EXPECT_EQ(messages(), (std::vector<Text>{u"Wood Transformed to Yang", u"Yang Fire Created",
                                             u"Yin Earth Destroyed"}));
    for (const TMessage& m : g->messageQ->messageList)
        EXPECT_EQ(m.plr, yang);
    // A created Fire burst at (3, 2): turning sparks in Fire's colour; a
    // destroyed tile's burst at (5, 4): flying sparks; nothing anywhere else.
    const std::vector<TSpark> created = sparksAt(at(3, 2).x, at(3, 2).y);
    const std::vector<TSpark> destroyed = sparksAt(at(5, 4).x, at(5, 4).y);
    ASSERT_EQ(created.size(), 892u);
    ASSERT_EQ(destroyed.size(), 892u);
    EXPECT_EQ(sparkList.size(), 2 * 892u);
    // Spark colours are indexed from kindWood. A created tile's sparks start at sengRadius, a
    // destroyed tile's at radius 0.
    EXPECT_EQ(created[0].colourIndex, F - kindWood);
    EXPECT_FLOAT_EQ(created[0].radius, float(TSpark::sengRadius));
    EXPECT_EQ(destroyed[0].colourIndex, E - kindWood);
    EXPECT_FLOAT_EQ(destroyed[0].radius, 0.0f);
    EXPECT_EQ(yinYangList.size(), 1u);
    EXPECT_EQ(g->bonus[4][yang], 0);
    EXPECT_EQ(system->effectsInProgress, 1);
}

// The same check runs from a small start and from a start 400 ms below INT32_MAX, so the later
// times wrap past the top of the clock.
TEST_F(GameTest, CreatedTileStaysASecondThenFadesWithinTheNext) {
    put(B.c, B.r, Y, W);
    put(A.c, A.r, Y, W);
    for (int32_t start : {1000, INT32_MAX - 400}) {
        put(C.c, C.r, Y, F);
        platform::headless_control::setClock(start);
        g->checkTiles(A.c, A.r, 0);
        TTile& t = g->tiles[C.c][C.r];
        // The sum is taken in unsigned arithmetic and cast back, which wraps without signed
        // overflow.
        auto after = [start](int ms) {
            return static_cast<int32_t>(static_cast<uint32_t>(start) + ms);
        };
        // A created tile stays at 0.98 until 999 ms, is about half faded at 1500 and has lost its
        // owner by 2000.
        t.updateFade(after(999));
        EXPECT_FLOAT_EQ(t.alpha, 0.98f) << "start " << start;
        t.updateFade(after(1500));
        EXPECT_NEAR(t.alpha, 0.5f, 1e-3) << "start " << start;
        EXPECT_EQ(t.plr, yang);
        t.updateFade(after(2000));
        EXPECT_EQ(t.plr, noPlayer) << "start " << start;
    }
}

TEST_F(GameTest, DestroyedTileFadesAtOnce) {
    put(B.c, B.r, Y, E);
    put(C.c, C.r, X, Wa);
    // Starting at -200, the times 300 and 801 are 500 and 1001 ms later. A destroyed tile is half
    // faded after half a second and gone after one second, across the change of sign.
    platform::headless_control::setClock(-200); // just before the clock's sign changes
    play(A.c, A.r, Y, E);
    TTile& t = g->tiles[C.c][C.r];
    t.updateFade(300);
    EXPECT_NEAR(t.alpha, 0.5f, 1e-3);
    t.updateFade(801);
    EXPECT_EQ(t.plr, noPlayer);
}

// getFreeSlots counts empty neighbours. Around A, B and C are taken, which leaves 4 of its
// neighbours free.
TEST_F(GameTest, FreeSlotsCountEmptyNeighbours) {
    put(B.c, B.r, Y, W);
    put(C.c, C.r, X, W);
    EXPECT_EQ(g->getFreeSlots(A.c, A.r, 0), 4);
    // Around (7, 2), the non-slot (8, 2) counts as free; (1, 1) has three off-board neighbours.
    EXPECT_EQ(g->getFreeSlots(7, 2, 0), 6);
    EXPECT_EQ(g->getFreeSlots(1, 1, 0), 2);
    // Around neighbour 1 of A, i.e. B: A's own slot is empty in this layout.
    EXPECT_EQ(g->getFreeSlots(A.c, A.r, 1), 5);
    g->tiles[B.c][B.r].alpha = 0.5f; // a fading tile is not free
    EXPECT_EQ(g->getFreeSlots(A.c, A.r, 0), 4);
}

} // namespace
} // namespace orvalis::testing
