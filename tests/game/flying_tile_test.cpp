// The flight of a tile that this computer's human does not place: its path,
// its length in frames, and the landing without a validity test.
#include "game_fixture.hpp"

#include <cmath>

#include "game/turn_data.hpp"
#include "kit/timer.hpp"
#include "kit/utils.hpp"

namespace orvalis::testing {
namespace {

// Fixture for a flight started by setTileMovement and stepped by cpuMoveTile. Yin is to move and
// holds three distinct tiles, and every step counts as exactly one frame, so frame counts and
// curve positions come out exact.
class FlightTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        timer->delta = 1.0f; // each step one frame at the target rate
        g->plr = yin;
        g->plrLevel[yin] = levelNovice;
        // Slots 1 to 3 get kinds kindWood + 1 to kindWood + 3 of value 1, laid 106 pixels apart
        // from handX, so a test can tell which slot's tile landed.
        for (int s = 1; s <= 3; ++s) {
            g->hand[s][yin] = TTile::create(kindWood + s, 1, yin);
            g->hand[s][yin].x = g->handX + 106 * (s - 1);
            g->hand[s][yin].y = g->handY;
        }
        // Cleared so that a test can see the landing set it to 1.
        g->nextTurn = 0;
    }

    // Frames drawn in flight, then the landing call.
    int fly() {
        int drawn = 0;
        // Only calls made while cpuBezPos is below 1 are counted. The call after the last of them
        // is the landing, which clears moveCpuTile and ends the loop. The cap of 1000 keeps a
        // flight that never ends from hanging the test.
        while (g->moveCpuTile && drawn < 1000) {
            bool inFlight = g->cpuBezPos < 1.0f;
            g->cpuMoveTile();
            drawn += inFlight ? 1 : 0;
        }
        return drawn;
    }
};

TEST_F(FlightTest, TakesSixtySevenFramesWhateverItsLength) {
    for (auto [c, r] : {std::pair{1, 1}, std::pair{7, 6}, std::pair{8, 5}}) {
        SetUp();
        g->curTile = 2;
        g->setTileMovement(c, r, 0, 0, 0, 0);
        // The curve parameter rises by 0.015 per frame from 0 and first reaches or passes 1 at 67
        // × 0.015 = 1.005. So 67 frames are drawn and the 68th call lands, whatever the distance.
        EXPECT_EQ(fly(), 67) << c << "," << r;
        EXPECT_EQ(at(c, r).plr, yin);
    }
}

TEST_F(FlightTest, ControlPointLiesHalfTheDistanceRightAndDownJitteredByAQuarter) {
    for (auto [c, r] : {std::pair{1, 1}, std::pair{4, 3}, std::pair{7, 6}, std::pair{8, 1}}) {
        for (int seed = 1; seed <= 20; ++seed) {
            SetUp();
            platform::seedRandom(uint32_t(seed));
            g->curTile = 1;
            g->setTileMovement(c, r, 0, 0, 0, 0);
            // With d = 400, h = 200 and q = 100, the control point must fall within 330..530 on x
            // and 194..394 on y.
            const int d = getDistance(at(c, r).x, at(c, r).y, 230, 94);
            const int h = d / 2, q = h / 2;
            EXPECT_EQ(g->cpuStartX, 230);
            EXPECT_EQ(g->cpuStartY, 94);
            EXPECT_GE(g->cpuBezX, 230 + h - q);
            EXPECT_LE(g->cpuBezX, 230 + h + q);
            EXPECT_GE(g->cpuBezY, 94 + h - q);
            EXPECT_LE(g->cpuBezY, 94 + h + q);
        }
    }
}

TEST_F(FlightTest, FollowsTheCurveFromTheHandToTheSlot) {
    g->curTile = 3;
    g->setTileMovement(6, 4, 0, 0, 0, 0);
    EXPECT_EQ(g->cpuX, g->hand[3][yin].x);
    EXPECT_EQ(g->cpuY, g->hand[3][yin].y);
    // After 34 calls the test expects the point for t = 33 × 0.015 = 0.495. Each call places the
    // tile at the current parameter before raising it, so the first call draws t = 0.
    for (int i = 0; i < 34; ++i)
        g->cpuMoveTile();
    const float t = 33 * 0.015f;
    EXPECT_EQ(g->cpuX, int(curvePointX(g->cpuStartX, g->cpuBezX, at(6, 4).x, g->cpuBezX, t)));
    EXPECT_EQ(g->cpuY, int(curvePointY(g->cpuStartY, g->cpuBezY, at(6, 4).y, g->cpuBezY, t)));
    EXPECT_NE(g->cpuX, g->cpuStartX) << "half way it has left the hand";
}

TEST_F(FlightTest, ARelocationOntoItsOwnSlotRestsThereUntilItLands) {
    put(5, 3, yin, kindFire, 2);
    g->setHandTile(1, yin, yin, kindMove, 0);
    g->curTile = 1;
    // Lift and target are the same slot. The fire of value 2 replaces the move tile in hand slot
    // 1, and the control point is the slot itself, so the whole curve stays on that slot.
    g->setTileMovement(5, 3, 5, 3, 0, 0);
    EXPECT_EQ(at(5, 3).plr, noPlayer) << "lifted at the start of the flight";
    EXPECT_EQ(g->hand[1][yin].element, kindFire);
    EXPECT_EQ(g->moveC, 5);
    EXPECT_EQ(g->cpuBezX, at(5, 3).x);
    EXPECT_EQ(g->cpuBezY, at(5, 3).y);
    for (int i = 0; i < 67; ++i) {
        g->cpuMoveTile();
        // Truncating the curve's sum of weights, just under 1, may lose a pixel.
        ASSERT_NEAR(g->cpuX, at(5, 3).x, 1);
        ASSERT_NEAR(g->cpuY, at(5, 3).y, 1);
    }
    // The 68th call lands the tile back with the element and value it was lifted with.
    g->cpuMoveTile();
    EXPECT_EQ(g->moveCpuTile, 0);
    EXPECT_EQ(at(5, 3).plr, yin);
    EXPECT_EQ(at(5, 3).element, kindFire);
    EXPECT_EQ(at(5, 3).score, 2);
}

TEST_F(FlightTest, ANetworkMoveBringsItsOwnTileAndAPlainOneFliesTheSlotsTile) {
    g->curTile = 3;
    // A network move passes element and score, and these overwrite hand slot 3 before the flight,
    // with the mover as owner.
    g->setTileMovement(4, 3, 0, 0, kindFire, 2);
    EXPECT_EQ(g->hand[3][yin].element, kindFire);
    EXPECT_EQ(g->hand[3][yin].score, 2);
    EXPECT_EQ(g->hand[3][yin].plr, yin);

    SetUp();
    g->curTile = 3;
    // With zeros the slot keeps the kindWood + 3 of value 1 that SetUp dealt it.
    g->setTileMovement(4, 3, 0, 0, 0, 0);
    EXPECT_EQ(g->hand[3][yin].element, kindWood + 3);
    EXPECT_EQ(g->hand[3][yin].score, 1);
}

TEST_F(FlightTest, LocksInputWhileItFliesAndEndsTheTurnOnLanding) {
    g->curTile = 2;
    g->hand[2][yin].plr = yang; // the mover owns what lands, whatever the record says
    g->setTileMovement(4, 3, 0, 0, 0, 0);
    EXPECT_EQ(g->moveCpuTile, 1);
    // Input stays locked for the whole flight.
    EXPECT_EQ(system->lockInput, 1);
    fly();
    // Landing undoes the lock, requests the next turn, clears the hand index, empties the hand
    // slot and records the target as the last move.
    EXPECT_EQ(system->lockInput, 0);
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->hand[2][yin].plr, noPlayer);
    EXPECT_EQ(g->hand[2][yin].element, kindNone);
    EXPECT_EQ(g->lastC, 4);
    EXPECT_EQ(g->lastR, 3);
    EXPECT_EQ(at(4, 3).plr, yin);
    EXPECT_EQ(at(4, 3).element, kindWood + 2);
}

TEST_F(FlightTest, AnElementTileLandsEvenOnASlotNotMarkedValid) {
    g->setValidTiles();
    // Only (2, 2) is unmarked, after the valid slots are set, yet the landing still places the
    // tile there.
    g->tiles[2][2].valid = 0;
    g->curTile = 1;
    g->setTileMovement(2, 2, 0, 0, 0, 0);
    fly();
    EXPECT_EQ(at(2, 2).plr, yin);
}

TEST_F(FlightTest, AYinYangTileFlipsTheTargetAndLeavesItsElementAndScore) {
    put(4, 3, yang, kindMetal, 2);
    g->setHandTile(1, yin, yin, kindYinYang, 0);
    g->curTile = 1;
    // The yin-yang changes only the owner of the Yang metal and posts one message.
    g->setTileMovement(4, 3, 0, 0, 0, 0);
    fly();
    EXPECT_EQ(at(4, 3).plr, yin);
    EXPECT_EQ(at(4, 3).element, kindMetal);
    EXPECT_EQ(at(4, 3).score, 2);
    EXPECT_EQ(messages().size(), 1u) << "the flip is announced";
}

TEST_F(FlightTest, TheLandingIsResolvedWithItsEffects) {
    // Two Yin woods touching an empty slot: a fire landing there creates fire.
    put(4, 3, yin, kindWood);
    put(5, 3, yin, kindWood);
    g->setHandTile(1, yin, yin, kindFire, 1);
    g->curTile = 1;
    g->setTileMovement(4, 4, 0, 0, 0, 0); // touches (4, 3) and (5, 3)
    fly();
    // The created fire is scored for Yin under kindSeng, and its sparks start the effect phase.
    EXPECT_EQ(g->score[kindFire][kindSeng][yin], 1);
    EXPECT_FALSE(sparkList.empty()) << "the created tile bursts into sparks";
    EXPECT_EQ(system->effectsInProgress, 1);
}

// One received turn: the TTurnData fed to networkTurn, whether it must fly, the game style, and a
// hand slot to empty first, where 0 means none.
struct Received {
    const char* name;
    TTurnData turn;
    bool flies;
    int style = styleTiger;
    int emptyHandSlot = 0;
};

// Lets gtest name a failing parameter by its name field.
void PrintTo(const Received& k, std::ostream* os) {
    *os << k.name;
}

class ReceivedTurnTest : public FlightTest, public ::testing::WithParamInterface<Received> {};

// Yin, the remote side, owns wood at (2, 2); Yang owns a fire of value 2 at
// (6, 2). A received turn is taken only when Yin's own clicks could make it;
// one that could not is refused with a hang-up, never flown.
TEST_P(ReceivedTurnTest, StartsOneFlightOnlyForATurnItsSenderCouldPlay) {
    const Received& k = GetParam();
    g->style = k.style;
    g->plrLevel[yin] = levelRemote;
    put(2, 2, yin, kindWood);
    put(6, 2, yang, kindFire, 2);
    // Only the FromAnEmptyHandSlot case empties a slot, leaving its turn with no tile to play.
    if (k.emptyHandSlot != 0) g->setHandTile(k.emptyHandSlot, yin, noPlayer, kindNone, 0);
    g->setValidTiles();
    *g->turnData = k.turn;
    g->networkTurn();
    EXPECT_EQ(g->moveCpuTile, k.flies ? 1 : 0);
    EXPECT_EQ(g->turnData->curTile, 0) << "each received turn is taken once";
    if (!k.flies) {
        EXPECT_EQ(at(2, 2).plr, yin) << "a refused turn changes nothing";
        EXPECT_EQ(at(6, 2).plr, yang);
        EXPECT_EQ(g->moveC, 0);
        return;
    }
    EXPECT_EQ(g->cpuC, k.turn.hc);
    EXPECT_EQ(g->cpuR, k.turn.hr);
    EXPECT_EQ(g->curTile, k.turn.curTile);
    fly();
    EXPECT_EQ(at(k.turn.hc, k.turn.hr).plr, yin);
    // A yin-yang keeps the target's element, here Yang's fire, so only ownership is compared.
    if (k.turn.e != kindYinYang) {
        EXPECT_EQ(at(k.turn.hc, k.turn.hr).element, k.turn.e);
    }
    if (k.turn.mc != 0) {
        EXPECT_EQ(at(k.turn.mc, k.turn.mr).plr, noPlayer) << "the lifted tile has left its slot";
    }
}

// Each turn lists counter, hand slot, target column and row, lift column and row, element and
// value, and a lift of 0, 0 means none. The refusals cover occupied or empty targets, lifts of the
// wrong tile, owner or element, Dragon adjacency, and fields out of range.
INSTANTIATE_TEST_SUITE_P(
    Turns, ReceivedTurnTest,
    ::testing::Values(
        Received{"WithItsTile", {1, 3, 8, 5, 0, 0, kindWater, 2}, true},
        Received{"YinYangOnTheOpponentsTile", {1, 1, 6, 2, 0, 0, kindYinYang, 0}, true},
        Received{"MoveTileLiftingItsOwnTile", {1, 1, 4, 3, 2, 2, kindWood, 1}, true},
        Received{"NextToATileInDragon", {1, 2, 3, 2, 0, 0, kindEarth, 1}, true, styleDragon},
        Received{"WithoutItsTile", {1, 2, 4, 3, 0, 0, 0, 0}, false},
        Received{"OntoAnOccupiedSlot", {1, 1, 6, 2, 0, 0, kindWater, 1}, false},
        Received{"YinYangOnAnEmptySlot", {1, 1, 4, 3, 0, 0, kindYinYang, 0}, false},
        Received{"MoveTileWithoutALift", {1, 1, 4, 3, 0, 0, kindMove, 0}, false},
        Received{"LiftingTheOpponentsTile", {1, 1, 4, 3, 6, 2, kindFire, 2}, false},
        Received{"LiftNamingAnotherTile", {1, 1, 4, 3, 2, 2, kindWater, 2}, false},
        Received{"LiftWithABadElement", {1, 1, 4, 3, 2, 2, 1, 7}, false},
        Received{"LiftOntoAnOccupiedSlot", {1, 1, 6, 2, 2, 2, kindWood, 1}, false},
        Received{"AwayFromEveryTileInDragon", {1, 1, 7, 6, 0, 0, kindFire, 1}, false, styleDragon},
        Received{
            "NextOnlyToTheLiftedTileInDragon", {1, 1, 3, 2, 2, 2, kindWood, 1}, false, styleDragon},
        Received{"FromAnEmptyHandSlot", {1, 2, 4, 3, 0, 0, kindFire, 1}, false, styleTiger, 2},
        Received{"HandSlotFour", {1, 4, 4, 3, 0, 0, kindFire, 1}, false},
        Received{"ColumnNine", {1, 1, 9, 3, 0, 0, kindFire, 1}, false},
        Received{"NoSlotInAnEvenRow", {1, 1, 8, 4, 0, 0, kindFire, 1}, false},
        Received{"LiftOffTheBoard", {1, 1, 4, 3, 0, 7, kindWood, 1}, false},
        Received{"UnknownTile", {1, 1, 4, 3, 0, 0, 12, 1}, false},
        Received{"NegativeScore", {1, 1, 4, 3, 0, 0, kindFire, -1}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A modified copy could play wild tiles for ever: the peer plays no more of a
// kind and value than its deck holds, a lift using up a move tile.
TEST_F(FlightTest, ThePeerPlaysNoMoreOfATileThanItsDeckHolds) {
    struct Case {
        const char* name;
        TTurnData turn;
        int kind, value, inDeck;
    };
    const Case cases[] = {
        {"Orvalis", {1, 1, 4, 3, 0, 0, kindOrvalis, 0}, kindOrvalis, 0, 1},
        {"YinYang", {1, 1, 6, 2, 0, 0, kindYinYang, 0}, kindYinYang, 0, 2},
        {"Move", {1, 1, 4, 3, 2, 2, kindWood, 1}, kindMove, 0, 2},
        {"FireOfTwo", {1, 1, 4, 3, 0, 0, kindFire, 2}, kindFire, 2, 1},
        {"WaterOfOne", {1, 1, 4, 3, 0, 0, kindWater, 1}, kindWater, 1, 2}, // a small deck
    };
    for (const Case& k : cases) {
        for (bool oneLeft : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (oneLeft ? ": the last one" : ": one more"));
            SetUp();
            g->style = styleTiger;
            g->size = 0;
            g->plrLevel[yin] = levelRemote;
            put(2, 2, yin, kindWood);
            put(6, 2, yang, kindFire, 2);
            ASSERT_EQ(g->deckCount(k.kind, k.value), k.inDeck);
            // Take FireOfTwo, with one in the deck. Played 0 leaves the last copy, so the turn
            // flies and the count rises to 1; played 1 leaves none, so the turn is refused. The
            // Move case counts kindMove although the turn's element is wood, since the lift uses
            // up a move tile.
            g->remoteTilesPlayed[size_t(k.kind)][size_t(k.value)] = k.inDeck - (oneLeft ? 1 : 0);
            *g->turnData = k.turn;
            g->networkTurn();
            EXPECT_EQ(g->moveCpuTile, oneLeft ? 1 : 0);
            if (oneLeft) {
                EXPECT_EQ(g->remoteTilesPlayed[size_t(k.kind)][size_t(k.value)], k.inDeck)
                    << "counted";
            }
        }
    }
}

} // namespace
} // namespace orvalis::testing
