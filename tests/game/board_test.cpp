// The board's geometry, neighbours, tile frames and the element cycles.
#include "game_fixture.hpp"

namespace orvalis::testing {
namespace {

// A position counts as a slot when its screen x is nonzero; the scan covers columns
// 1..boardColumns and rows 1..boardRows.
TEST_F(GameTest, BoardHas45SlotsAtTheirScreenPositions) {
    int slots = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            if (at(c, r).x != 0) ++slots;
    EXPECT_EQ(slots, 45);
    // Even rows are one slot short: column 8 there stays at 0, 0.
    for (int r : {2, 4, 6}) {
        EXPECT_EQ(at(8, r).x, 0);
        EXPECT_EQ(at(8, r).y, 0);
    }
    // Odd rows start at 151 and step 103 ((872 - 151) / 7); even rows start 52 further right with
    // the same step ((821 - 203) / 6). Rows step 90 down: row 3 at 418, row 6 at 688.
    EXPECT_EQ(at(1, 1).x, 151);
    EXPECT_EQ(at(8, 1).x, 872);
    EXPECT_EQ(at(1, 2).x, 203);
    EXPECT_EQ(at(7, 2).x, 821);
    EXPECT_EQ(at(3, 6).y, 688);
    EXPECT_EQ(at(5, 3).y, 418);
}

TEST_F(GameTest, ConstructorSetsTheRecordsStartValues) {
    EXPECT_EQ(g->scorePosX, (std::array<int, 5>{629, 695, 762, 830, 897}));
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(g->checkSlots, 1);
    EXPECT_EQ(g->yinCount, 1);
    EXPECT_EQ(g->tutTileIndex, 1);
    EXPECT_EQ(g->fadeInDelay, 2);
    EXPECT_FLOAT_EQ(g->arrowColour, 208.0f);
    EXPECT_EQ(system->status, statusGameScreen) << "the constructor asks for the game screen";
    ASSERT_NE(g->messageQ, nullptr);
    ASSERT_NE(g->turnData, nullptr);
}

struct NeighbourCase {
    int c, r, n;
    int expectC, expectR; // 0, 0: off the board
};

// Names each instance from its three inputs, in letters and digits only, as PrintToStringParamName
// needs for a valid test name.
void PrintTo(const NeighbourCase& k, std::ostream* os) {
    *os << "Column" << k.c << "Row" << k.r << "Neighbour" << k.n;
}

class NeighbourTest : public GameTest, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(NeighbourTest, FollowsTheRowParity) {
    const NeighbourCase& k = GetParam();
    // The marker tile goes on the expected slot when there is one, otherwise on (1, 1), so a
    // lookup that lands nowhere must still report no owner rather than some other tile.
    bool slot = k.expectC != 0 && g->tiles[k.expectC][k.expectR].x != 0;
    put(slot ? k.expectC : 1, slot ? k.expectR : 1, yin, kindMetal, 2);
    TTile2 t = g->getNeighbour(k.c, k.r, k.n);
    EXPECT_EQ(t.c, k.expectC);
    EXPECT_EQ(t.r, k.expectR);
    if (slot) {
        EXPECT_EQ(t.plr, yin);
        EXPECT_EQ(t.element, kindMetal);
        EXPECT_EQ(t.score, 2);
    } else {
        EXPECT_EQ(t.plr, noPlayer);
    }
}

// From odd row 3, directions 2 and 3 reach (c, r+1) and (c-1, r+1), and 5 and 6 reach (c-1, r-1)
// and (c, r-1); even row 4 shifts those one column right. Direction 1 is c+1 and 4 is c-1 in the
// same row; 0 and 7 fall outside the range.
INSTANTIATE_TEST_SUITE_P(
    Positions, NeighbourTest,
    ::testing::Values(
        NeighbourCase{1, 1, 1, 2, 1}, NeighbourCase{1, 1, 2, 1, 2}, NeighbourCase{1, 1, 3, 0, 0},
        NeighbourCase{1, 1, 4, 0, 0}, NeighbourCase{1, 1, 5, 0, 0}, NeighbourCase{1, 1, 6, 0, 0},
        NeighbourCase{7, 2, 1, 8, 2}, // no slot, but inside the bounds
        NeighbourCase{4, 3, 2, 4, 4}, NeighbourCase{4, 3, 3, 3, 4}, NeighbourCase{4, 3, 5, 3, 2},
        NeighbourCase{4, 3, 6, 4, 2}, NeighbourCase{4, 4, 2, 5, 5}, NeighbourCase{4, 4, 3, 4, 5},
        NeighbourCase{4, 4, 5, 4, 3}, NeighbourCase{4, 4, 6, 5, 3}, NeighbourCase{4, 4, 4, 3, 4},
        NeighbourCase{8, 6, 2, 0, 0}, NeighbourCase{4, 3, 0, 0, 0}, NeighbourCase{4, 3, 7, 0, 0}),
    ::testing::PrintToStringParamName());

TEST(Codes, NextPlayerAlternatesAndStartsWithYang) {
    EXPECT_EQ(TGame::nextPlayer(0), 1);
    EXPECT_EQ(TGame::nextPlayer(1), 2);
    EXPECT_EQ(TGame::nextPlayer(2), 1);
}

// In the order Wood, Fire, Earth, Metal, Water, nextElement steps one forward, destroyedElement
// two forward and creatorElement one back, each wrapping past Water.
TEST(Codes, ElementCyclesWrapWithinWoodToWater) {
    EXPECT_EQ(nextElement(kindWood), kindFire);
    EXPECT_EQ(nextElement(kindWater), kindWood);
    EXPECT_EQ(destroyedElement(kindWood), kindEarth);
    EXPECT_EQ(destroyedElement(kindFire), kindMetal);
    EXPECT_EQ(destroyedElement(kindEarth), kindWater);
    EXPECT_EQ(destroyedElement(kindMetal), kindWood);
    EXPECT_EQ(destroyedElement(kindWater), kindFire);
    EXPECT_EQ(creatorElement(kindWood), kindWater);
    EXPECT_EQ(creatorElement(kindEarth), kindFire);
    // Codes outside the cycle wrap by the same modular rule.
    EXPECT_EQ(nextElement(kindOrvalis), kindMetal);
    EXPECT_EQ(destroyedElement(kindOrvalis), kindWater);
}

TEST(Tiles, FrameFollowsKindSideAndValue) {
    EXPECT_EQ(TTile::create(kindWater, 2, yin).frame(), 29);
    EXPECT_EQ(TTile::create(kindOrvalis, 0, yang).frame(), 2);
    EXPECT_EQ(TTile::create(kindWood, 1, yin).frame(), 20);
    EXPECT_EQ(TTile::create(kindWood, 2, yang).frame(), 10);
}

// The last argument clears the current lesson's target only in the tutorial style; the target was
// (6, 3) while the tile went to (1, 1), so the slot need not match it.
TEST_F(GameTest, SetBoardTileClearsTheLessonTargetOnlyInTheTutorial) {
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 2;
    g->style = styleDragon;
    g->setBoardTile(6, 3, yang, kindWood, 1, 1);
    EXPECT_EQ(g->tuTGameText[2].c, 6);
    EXPECT_EQ(g->tuTGameText[2].r, 3);
    g->style = styleTutorial;
    g->setBoardTile(1, 1, yang, kindWood, 1, 0);
    EXPECT_EQ(g->tuTGameText[2].c, 6);
    g->setBoardTile(1, 1, yang, kindWood, 1, 1);
    EXPECT_EQ(g->tuTGameText[2].c, 0);
    EXPECT_EQ(g->tuTGameText[2].r, 0);
}

// Column 3 of odd row 3 sits at 151 + 2 * 103 = 357; setBoardTile leaves position, valid mark and
// fade as they were.
TEST_F(GameTest, SetBoardTileKeepsPositionMarksAndFade) {
    TTile& t = g->tiles[3][3];
    t.valid = 1;
    t.alpha = 0.5f;
    g->setBoardTile(3, 3, yin, kindFire, 2, 0);
    EXPECT_EQ(t.plr, yin);
    EXPECT_EQ(t.element, kindFire);
    EXPECT_EQ(t.score, 2);
    EXPECT_EQ(t.x, 357);
    EXPECT_EQ(t.valid, 1);
    EXPECT_FLOAT_EQ(t.alpha, 0.5f);
}

// The start lies 100 ms after the first reading, so nothing fades yet; INT32_MAX - 100 plus 500
// wraps to INT32_MIN + 399, where alpha has gone from 0.98 to 0.5, so the elapsed time must be
// taken across the wrap.
TEST_F(GameTest, FadeWaitsForItsStartTime) {
    TTile& t = g->tiles[2][2];
    put(2, 2, yang, kindFire);
    t.alpha = 0.98f;
    t.alphaDelay = INT32_MAX - 100; // the start lies beyond the clock's wrap
    t.updateFade(INT32_MAX - 200);
    EXPECT_FLOAT_EQ(t.alpha, 0.98f);
    t.updateFade(INT32_MIN + 399); // 500 ms after the start
    EXPECT_NEAR(t.alpha, 0.5f, 1e-3);
    t.alpha = 1.0f; // a settled tile never fades
    t.updateFade(INT32_MIN + 900);
    EXPECT_EQ(t.alpha, 1.0f);
    EXPECT_EQ(t.plr, yang);
}

// With no images loaded, draw returns 0 both for a placed tile drawn at -1, -1 and for a default
// tile.
TEST_F(GameTest, DrawingWithoutImagesIsHarmless) {
    put(1, 1, yang, kindWood);
    EXPECT_EQ(at(1, 1).draw(-1, -1), 0);
    EXPECT_EQ(TTile().draw(10, 10), 0);
}

} // namespace
} // namespace orvalis::testing
