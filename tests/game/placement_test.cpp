// Placing element, yin-yang and move tiles, and undoing a lift.
#include "game_fixture.hpp"

namespace orvalis::testing {
namespace {

// Gives Yang a score-2 Fire tile in hand slot 1 and a move tile in slot 2. The hand is indexed
// [slot][player], and the lift test checks that slot 2's x of 336 survives a lift.
class PlacementTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        g->hand[1][yang] = TTile::create(kindFire, 2, yang);
        g->hand[1][yang].x = 230;
        g->hand[1][yang].y = 94;
        g->hand[2][yang] = TTile::create(kindMove, 0, yang);
        g->hand[2][yang].x = 336;
        g->hand[2][yang].y = 94;
    }
};

TEST_F(PlacementTest, ElementTileGoesOnlyOnAValidSlot) {
    g->setValidTiles();
    // The flag is cleared by hand, so the refusal below comes from valid alone, whatever
    // setValidTiles decided for (3, 3).
    g->tiles[3][3].valid = 0;
    EXPECT_EQ(g->placeTileElement(3, 3, 1), 0);
    EXPECT_EQ(at(3, 3).plr, noPlayer);
    // The fixture does not fill hand slot 0, so placing from it is refused even on a valid slot,
    // and the board stays empty.
    EXPECT_EQ(g->placeTileElement(4, 3, 0), 0);
    EXPECT_EQ(at(4, 3).plr, noPlayer);
    // A return of 1 means the tile was placed: the board slot takes owner, element and score from
    // hand slot 1.
    EXPECT_EQ(g->placeTileElement(4, 3, 1), 1);
    EXPECT_EQ(at(4, 3).plr, yang);
    EXPECT_EQ(at(4, 3).element, kindFire);
    EXPECT_EQ(at(4, 3).score, 2);
    EXPECT_EQ(g->hand[1][yang].element, kindFire) << "the caller empties the hand slot";
}

TEST_F(PlacementTest, ElementTileReplacesAFadingTile) {
    // Yin Water with alpha 0.4 is fading out. setValidTiles must still mark its slot valid, and
    // placing over it restores full alpha.
    put(4, 3, yin, kindWater);
    g->tiles[4][3].alpha = 0.4f;
    g->setValidTiles();
    ASSERT_EQ(at(4, 3).valid, 1);
    EXPECT_EQ(g->placeTileElement(4, 3, 1), 1);
    EXPECT_EQ(at(4, 3).plr, yang);
    EXPECT_EQ(at(4, 3).alpha, 1.0f);
}

// One row per yin-yang case: the tile put at (4, 3), its alpha, the owner expected after the flip
// and the one message expected. name also names the generated test.
struct FlipCase {
    const char* name;
    int owner, element;
    float alpha;
    int newOwner;
    const char16_t* message;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FlipCase& c, std::ostream* os) {
    *os << c.name;
}

class YinYangTest : public PlacementTest, public ::testing::WithParamInterface<FlipCase> {};

// With last argument 1 the flip is announced. The owner changes side whatever it was, element and
// alpha stay, and one message and one yin-yang effect at the tile's x are queued.
TEST_P(YinYangTest, FlipsAnyOwnedTile) {
    const FlipCase& k = GetParam();
    put(4, 3, k.owner, k.element);
    g->tiles[4][3].alpha = k.alpha;
    EXPECT_EQ(g->placeTileYinyang(4, 3, 1), 1);
    EXPECT_EQ(at(4, 3).plr, k.newOwner);
    EXPECT_EQ(at(4, 3).element, k.element);
    EXPECT_FLOAT_EQ(at(4, 3).alpha, k.alpha);
    EXPECT_EQ(messages(), std::vector<Text>{k.message});
    ASSERT_EQ(yinYangList.size(), 1u);
    EXPECT_EQ(yinYangList[0].x, at(4, 3).x);
}

INSTANTIATE_TEST_SUITE_P(Tiles, YinYangTest,
                         ::testing::Values(FlipCase{"OwnTileGoesToTheOpponent", yang, kindWood,
                                                    1.0f, yin, u"Wood Transformed to Yin"},
                                           FlipCase{"OpponentsTileComesOver", yin, kindMetal, 1.0f,
                                                    yang, u"Metal Transformed to Yang"},
                                           FlipCase{"OrvalisFlips", yang, kindOrvalis, 1.0f, yin,
                                                    u"Orvalis Transformed to Yin"},
                                           FlipCase{"FadingTileFlips", yin, kindFire, 0.5f, yang,
                                                    u"Fire Transformed to Yang"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty slot is refused. With last argument 0 the flip still happens, but nothing is announced
// or queued.
TEST_F(PlacementTest, YinYangRefusesAnEmptySlotAndIsSilentInTrials) {
    EXPECT_EQ(g->placeTileYinyang(4, 3, 1), 0);
    put(4, 3, yin, kindWood);
    EXPECT_EQ(g->placeTileYinyang(4, 3, 0), 1);
    EXPECT_EQ(at(4, 3).plr, yang);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(yinYangList.empty());
}

// The move tile in slot 2 refuses the opponent's tile and leaves the hand as it was, and slot 0
// refuses even the mover's own tile. Once accepted, the lifted Orvalis takes the move tile's place
// in hand slot 2 with its owner, the board slot empties, and moveC and moveR record where the tile
// came from.
TEST_F(PlacementTest, MoveTileLiftsOnlyTheMoversTiles) {
    put(4, 3, yin, kindWood);
    EXPECT_EQ(g->placeTileMove(4, 3, 2, 0), 0);
    EXPECT_EQ(g->hand[2][yang].element, kindMove);
    put(5, 3, yang, kindOrvalis, 0);
    EXPECT_EQ(g->placeTileMove(5, 3, 0, 0), 0);
    EXPECT_EQ(g->placeTileMove(5, 3, 2, 0), 1);
    EXPECT_EQ(g->hand[2][yang].element, kindOrvalis);
    EXPECT_EQ(g->hand[2][yang].plr, yang);
    EXPECT_EQ(g->hand[2][yang].x, 336) << "the lifted tile keeps the hand slot's place";
    EXPECT_EQ(at(5, 3).plr, noPlayer);
    EXPECT_EQ(g->moveC, 5);
    EXPECT_EQ(g->moveR, 3);
    EXPECT_EQ(at(5, 3).valid, 0) << "the lifted tile may not go back where it was";
    // A neighbouring empty slot such as (6, 3) stays open for the lifted tile.
    EXPECT_EQ(at(6, 3).valid, 1);
}

// returnToHand undoes a lift through moveC and moveR. The tile goes back to its slot with its
// score, the move tile returns to slot 2 with score 0, and both the held slot and the lift origin
// are reset to 0.
TEST_F(PlacementTest, ReturnToHandPutsTheLiftedTileBack) {
    put(5, 3, yang, kindEarth, 2);
    ASSERT_EQ(g->placeTileMove(5, 3, 2, 0), 1);
    g->curTile = 2;
    g->returnToHand();
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->moveC, 0);
    EXPECT_EQ(g->moveR, 0);
    EXPECT_EQ(at(5, 3).plr, yang);
    EXPECT_EQ(at(5, 3).element, kindEarth);
    EXPECT_EQ(at(5, 3).score, 2);
    EXPECT_EQ(g->hand[2][yang].plr, yang);
    EXPECT_EQ(g->hand[2][yang].element, kindMove);
    EXPECT_EQ(g->hand[2][yang].score, 0);
}

// Without a lift, returnToHand only clears curTile, and restoreTileMove reports 0 and leaves the
// hand alone.
TEST_F(PlacementTest, ReturnToHandWithoutALiftOnlyDropsTheHeldTile) {
    g->curTile = 1;
    g->returnToHand();
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->hand[1][yang].element, kindFire);
    EXPECT_EQ(g->restoreTileMove(1), 0);
    EXPECT_EQ(g->hand[1][yang].element, kindFire);
    g->returnToHand(); // nothing held: nothing happens
    EXPECT_EQ(g->curTile, 0);
}

// In the tutorial, the lesson chosen by tuTGameTextIndex gives a target slot. Yin-yang and move
// tiles are refused elsewhere, even on the player's own tile, and accepted on the target.
TEST_F(PlacementTest, TutorialAcceptsSpecialTilesOnlyOnTheTarget) {
    g->style = styleTutorial;
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 15; // target (6, 5)
    put(6, 4, yang, kindEarth);
    put(6, 5, yang, kindEarth);
    EXPECT_EQ(g->placeTileYinyang(6, 4, 0), 0);
    EXPECT_EQ(g->placeTileMove(6, 4, 2, 0), 0);
    EXPECT_EQ(g->placeTileMove(6, 5, 2, 0), 1);
    EXPECT_EQ(g->tuTGameText[15].c, 0) << "the lift clears the lesson's target";
    EXPECT_EQ(g->tuTGameText[15].r, 0);
    // The lifted Earth now sits in hand slot 2, so the element placement below uses slot 2 and
    // puts that Earth on (5, 2).
    EXPECT_EQ(at(5, 2).valid, 1);
    EXPECT_EQ(g->placeTileElement(5, 2, 2), 1);
    EXPECT_EQ(at(5, 2).element, kindEarth);
}

// A trial-mode yin-yang on the target is accepted and, like the lift, clears the lesson's target.
TEST_F(PlacementTest, TutorialYinYangClearsTheTarget) {
    g->style = styleTutorial;
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 2; // target (6, 3)
    put(6, 3, yin, kindWood);
    EXPECT_EQ(g->placeTileYinyang(6, 3, 0), 1);
    EXPECT_EQ(g->tuTGameText[2].c, 0);
    EXPECT_EQ(g->tuTGameText[2].r, 0);
}

} // namespace
} // namespace orvalis::testing
