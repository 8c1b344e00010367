// Valid slots per style, dealing, the end of the game and the pass rule.
#include <set>
#include <utility>

#include "game_fixture.hpp"
#include "kit/dialog.hpp"
#include "kit/timer.hpp"

namespace orvalis::testing {
namespace {

using Slot = std::pair<int, int>;

// A tile to lay down before a case runs; an alpha below 1 makes it a fading tile.
struct Placed {
    int c, r, owner;
    float alpha = 1.0f;
};

// exactly compares with the listed slots; allEmptyBut compares with every empty board slot except
// those listed.
enum class Expect { exactly, allEmptyBut };

struct ValidCase {
    const char* name;
    int style;
    int mover;
    int moverLevel;
    std::vector<Placed> tiles;
    Slot lifted; // moveC, moveR
    Expect kind;
    std::set<Slot> slots; // exactly these, or every empty slot but these
};

void PrintTo(const ValidCase& c, std::ostream* os) {
    *os << c.name;
}

class ValidSlotsTest : public GameTest, public ::testing::WithParamInterface<ValidCase> {};

// Sets the style, mover and level, loads the tutorial lessons so tutorial rows have a target, lays
// the tiles, marks the lifted slot, and compares the valid flags with the expected set.
TEST_P(ValidSlotsTest, MarksTheStylesSlots) {
    const ValidCase& k = GetParam();
    g->style = k.style;
    g->plr = k.mover;
    g->plrLevel[k.mover] = k.moverLevel;
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 2; // target (6, 3)
    for (const Placed& p : k.tiles) {
        put(p.c, p.r, p.owner, kindWood);
        g->tiles[p.c][p.r].alpha = p.alpha;
    }
    g->moveC = k.lifted.first;
    g->moveR = k.lifted.second;
    g->setValidTiles();

    std::set<Slot> expected = k.slots;
    // Builds the set from the board itself: every cell with a nonzero x, no tile, and not listed;
    // a cell whose x is 0 is not counted as a slot.
    if (k.kind == Expect::allEmptyBut) {
        expected.clear();
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                if (at(c, r).x != 0 && at(c, r).plr == noPlayer && !k.slots.count({c, r}))
                    expected.insert({c, r});
    }
    std::set<Slot> valid;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            if (at(c, r).valid) valid.insert({c, r});
    EXPECT_EQ(valid, expected);
}

// Fills every cell with Yin except the last column on even rows and the hole; a hole of {0, 0}
// leaves the board full.
std::vector<Placed> fullBoardBut(Slot hole) {
    std::vector<Placed> out;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            if (!(c == boardColumns && r % 2 == 0) && Slot{c, r} != hole)
                out.push_back({c, r, yin});
    return out;
}

const std::set<Slot> around43{{5, 3}, {4, 4}, {3, 4}, {3, 3}, {3, 2}, {4, 2}};

// Dragon allows slots next to any tile, while Snake allows only slots next to the mover's own
// tiles (Yin's corner tile at (1, 1) has two empty neighbours). Tiger, Solitaire, an empty Dragon
// board and a Snake mover without tiles allow any empty slot. A fading tile's slot is free and the
// tile still has neighbours, yet the Snake fallback treats it as occupied. Here a lifted tile's
// slot is offered only when no other is free. The tutorial offers a human just the target, plus
// (5, 2) while a tile is lifted from (3, 3), and offers a computer nothing.
INSTANTIATE_TEST_SUITE_P(
    Styles, ValidSlotsTest,
    ::testing::Values(
        ValidCase{"DragonNextToAnyTile",
                  styleDragon,
                  yang,
                  0,
                  {{4, 3, yin}},
                  {0, 0},
                  Expect::exactly,
                  around43},
        ValidCase{"SnakeNextToOwnTiles",
                  styleSnake,
                  yang,
                  0,
                  {{4, 3, yang}, {1, 1, yin}},
                  {0, 0},
                  Expect::exactly,
                  around43},
        ValidCase{"SnakeForYin",
                  styleSnake,
                  yin,
                  0,
                  {{4, 3, yang}, {1, 1, yin}},
                  {0, 0},
                  Expect::exactly,
                  {{2, 1}, {1, 2}}},
        ValidCase{
            "TigerAnywhere", styleTiger, yang, 0, {{4, 3, yin}}, {0, 0}, Expect::allEmptyBut, {}},
        ValidCase{"SolitaireAnywhere",
                  styleSolitaire,
                  yang,
                  0,
                  {{4, 3, yin}, {2, 2, yin}},
                  {0, 0},
                  Expect::allEmptyBut,
                  {}},
        ValidCase{
            "DragonFirstMoveAnywhere", styleDragon, yang, 0, {}, {0, 0}, Expect::allEmptyBut, {}},
        ValidCase{"SnakeWithoutOwnTilesFallsBack",
                  styleSnake,
                  yang,
                  0,
                  {{4, 3, yin}},
                  {0, 0},
                  Expect::allEmptyBut,
                  {}},
        ValidCase{"FadingTileIsFreeAndStillCounts",
                  styleDragon,
                  yang,
                  0,
                  {{4, 3, yin, 0.5f}, {4, 4, yang}},
                  {0, 0},
                  Expect::exactly,
                  {{5, 3}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 4}, {5, 5}, {4, 5}, {4, 3}}},
        ValidCase{"FallbackCountsFadingTileAsOccupied",
                  styleSnake,
                  yang,
                  0,
                  {{4, 3, yin, 0.5f}, {1, 1, yin}},
                  {0, 0},
                  Expect::allEmptyBut,
                  {}},
        ValidCase{"LiftedTilesSlotIsNotValid",
                  styleTiger,
                  yang,
                  0,
                  {{1, 1, yang}},
                  {4, 3},
                  Expect::allEmptyBut,
                  {{4, 3}}},
        ValidCase{"FallbackIncludesTheLiftedSlot",
                  styleTiger,
                  yang,
                  0,
                  fullBoardBut({4, 3}),
                  {4, 3},
                  Expect::exactly,
                  {{4, 3}}},
        ValidCase{"FullBoardHasNoSlot",
                  styleDragon,
                  yang,
                  0,
                  fullBoardBut({0, 0}),
                  {0, 0},
                  Expect::exactly,
                  {}},
        ValidCase{"TutorialHumanOnlyTheTarget",
                  styleTutorial,
                  yang,
                  0,
                  {{4, 3, yin}},
                  {0, 0},
                  Expect::exactly,
                  {{6, 3}}},
        ValidCase{"TutorialLiftedTileGoesToFiveTwo",
                  styleTutorial,
                  yang,
                  0,
                  {{4, 3, yin}},
                  {3, 3},
                  Expect::exactly,
                  {{6, 3}, {5, 2}}},
        ValidCase{"TutorialComputerNever",
                  styleTutorial,
                  yin,
                  1,
                  {{4, 3, yin}},
                  {0, 0},
                  Expect::exactly,
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lesson text 1 has no target, so no slot is valid, and the tutorial does not fall back to all
// empty slots as other styles do.
TEST_F(GameTest, TutorialWithoutTargetHasNoSlotAndNoFallback) {
    g->style = styleTutorial;
    g->tuTGameText.assign(tutorialLessons.begin(), tutorialLessons.end());
    g->tuTGameTextIndex = 1; // text only
    g->setValidTiles();
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            EXPECT_EQ(at(c, r).valid, 0);
}

// validateTile gives 1 for the Yin tile at (2, 2) in Dragon even while it fades, in Snake only
// once the mover is Yin, and never in Tiger. The cells (0, 2) and (8, 2) hold no tile and give 0.
TEST_F(GameTest, ValidateTileFollowsDragonAndSnake) {
    put(2, 2, yin, kindFire);
    g->tiles[2][2].alpha = 0.3f;
    g->style = styleDragon;
    EXPECT_EQ(g->validateTile(2, 2), 1) << "a fading tile still counts";
    EXPECT_EQ(g->validateTile(0, 2), 0);
    EXPECT_EQ(g->validateTile(8, 2), 0);
    g->style = styleSnake;
    EXPECT_EQ(g->validateTile(2, 2), 0);
    g->plr = yin;
    EXPECT_EQ(g->validateTile(2, 2), 1);
    g->style = styleTiger;
    EXPECT_EQ(g->validateTile(2, 2), 0);
}

// A two-player turn set-up: the given hands, empty decks unless filled.
class TurnTest : public GameTest {
  protected:
    // Every TurnTest starts as a Dragon game with nextTurn at 1 and the hotseat prompt off;
    // HotseatShowsThePromptOnlyForTwoHumans turns the prompt back on.
    void SetUp() override {
        GameTest::SetUp();
        g->style = styleDragon;
        g->nextTurn = 1;
        system->playerPrompt = 0;
    }
    // Replaces the hand slot with a new tile owned by side; the tests give specials a value of 0.
    void give(int side, int slot, int element, int value = 1) {
        g->hand[slot][side] = TTile::create(element, value, side);
    }
    // The game has ended and asked the shell for the score screen.
    int ended() const {
        return g->scoreMode == 1 && system->transStatus == statusScoreScreen ? 1 : 0;
    }
};

// After Yin's turn, Yang begins with no tile in hand, and the game ends instead of passing.
TEST_F(TurnTest, GameEndsWhenYangStartsATurnWithoutTiles) {
    g->plr = yin;
    give(yin, 1, kindWood);
    g->newTurn();
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(ended(), 1);
    EXPECT_EQ(g->scoreMode, 1);
}

// Yin's empty hand makes it pass at once, and the following newTurn gives Yang its turn with
// nextTurn back at 0.
TEST_F(TurnTest, YinWithoutTilesPassesInsteadOfEnding) {
    g->plr = yang;
    give(yang, 1, kindWood);
    g->newTurn();
    EXPECT_EQ(g->plr, yin);
    EXPECT_EQ(ended(), 0);
    EXPECT_EQ(g->nextTurn, 1) << "the turn passes at once";
    g->newTurn();
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->nextTurn, 0);
}

// Yang holds only a Move tile and the board has only a Yin tile, so nothing of Yang's can be
// lifted and Yang passes.
TEST_F(TurnTest, SideWithOnlyAMoveTileAndNoOwnTilePasses) {
    g->plr = yin;
    give(yang, 1, kindMove, 0);
    put(4, 3, yin, kindWood);
    g->newTurn();
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(ended(), 0);
}

TEST_F(TurnTest, SideWithAPlaceableTileDoesNotPass) {
    struct Hand {
        int element;
        std::vector<Placed> board;
    };
    // Move with a Yang tile to lift, YinYang with a Yin tile on the board, Orvalis on an empty
    // board, and Fire beside a tile each give Yang a play, so the turn does not pass and the count
    // stays 0.
    for (const Hand& h : {Hand{kindMove, {{4, 3, yang}}}, Hand{kindYinYang, {{4, 3, yin}}},
                          Hand{kindOrvalis, {}}, Hand{kindFire, {{4, 3, yin}}}}) {
        SetUp();
        g->plr = yin;
        give(yang, 2, h.element);
        for (const Placed& p : h.board)
            put(p.c, p.r, p.owner, kindWood);
        g->newTurn();
        EXPECT_EQ(g->nextTurn, 0) << "kind " << h.element;
        EXPECT_EQ(g->passCount, 0);
    }
}

// Yang passes with an unusable Move tile, then Yin passes with an empty hand: two passes in a row
// end the game.
TEST_F(TurnTest, TwoPassesInARowEndTheGame) {
    g->plr = yin;
    give(yang, 1, kindMove, 0); // no Yang tile on the board to lift
    g->newTurn();
    EXPECT_EQ(g->nextTurn, 1);
    g->newTurn(); // Yin: empty hand, passes too
    EXPECT_EQ(ended(), 1);
    EXPECT_EQ(g->scoreMode, 1);
}

// Yang passes, Yin places, then Yang passes again. The count restarted at Yin's play, so this
// single pass does not end the game.
TEST_F(TurnTest, APlacementBetweenPassesStartsTheCountAgain) {
    g->plr = yin;
    give(yang, 1, kindMove, 0);
    give(yin, 1, kindWood);
    g->newTurn(); // Yang passes
    g->newTurn(); // Yin can place
    EXPECT_EQ(g->plr, yin);
    EXPECT_EQ(g->nextTurn, 0);
    g->hand[1][yin] = TTile(); // as if placed
    g->nextTurn = 1;
    EXPECT_FALSE(g->passLineWaiting()) << "Yang's line may still wait, but this turn was played";
    g->newTurn(); // Yang passes again
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(ended(), 0);
}

// A pass made through passTurn counts as well: Yang's pass, then Yin's even though Yin holds a
// Wood tile, are two in a row and end the game.
TEST_F(TurnTest, TheComputersPassCountsLikeAnyOther) {
    g->plr = yin;
    give(yang, 1, kindWood);
    g->newTurn();
    g->passTurn(); // e.g. its search found no candidate
    EXPECT_EQ(g->nextTurn, 1);
    EXPECT_EQ(ended(), 0);
    give(yin, 1, kindWood);
    g->newTurn();
    EXPECT_EQ(g->plr, yin);
    g->passTurn();
    EXPECT_EQ(ended(), 1);
}

// Each side's pass is told in its own name and style; the next turn waits
// until the line has faded in, then goes on while it is still held.
TEST_F(TurnTest, APassIsToldInTheFloatingMessagesAndHeldBackUntilItsLineIsShown) {
    for (int side : {yang, yin}) {
        SCOPED_TRACE(side == yang ? "Yang" : "Yin");
        SetUp();
        timer->delta = 1.0f; // each update one frame at the target rate
        // Starting from the other side makes newTurn hand the turn to side, which can only pass.
        g->plr = TGame::nextPlayer(side);
        give(side, 1, kindMove, 0); // no own tile on the board to lift
        g->newTurn();
        ASSERT_EQ(g->plr, side);
        ASSERT_EQ(g->nextTurn, 1) << "the side passed";
        const Text line = side == yang ? u"Yang passes: no tile can be placed."
                                       : u"Yin passes: no tile can be placed.";
        ASSERT_EQ(messages(), std::vector<Text>{line});
        EXPECT_EQ(g->messageQ->messageList.front().plr, side);
        EXPECT_TRUE(g->passLineWaiting()) << "the line is still to come";
        int frames = 0;
        // Updates one frame at a time with a 200-frame cap, so a line that never shows cannot hang
        // the test.
        while (g->passLineWaiting() && frames < 200) {
            g->messageQ->update();
            ++frames;
        }
        EXPECT_FALSE(g->passLineWaiting());
        EXPECT_GT(frames, 1) << "it waited while the line faded in";
        ASSERT_TRUE(g->messageQ->curMessage);
        EXPECT_EQ(g->messageQ->curMessage->txt, line);
        EXPECT_FLOAT_EQ(g->messageQ->alpha, 1.0f) << "and goes on once the line is fully shown";
    }
}

// After the first end, transStatus is reset and another turn and pass are driven. Neither asks for
// the score screen again, and the turn stays with Yang with nextTurn at 0.
TEST_F(TurnTest, EndedGameGetsNoFurtherTurnAndIsNotEndedTwice) {
    g->plr = yin;
    g->newTurn();
    ASSERT_EQ(ended(), 1);
    system->transStatus = statusStartUp; // forget the first request
    g->nextTurn = 1;
    g->newTurn();
    g->passTurn();
    EXPECT_EQ(system->transStatus, statusStartUp) << "no second change of screen is asked for";
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->nextTurn, 0);
}

// The wire has no pass: the peer's side is waited for whatever its hand, and
// a side of this copy that cannot place ends the game instead of passing.
TEST_F(TurnTest, NetworkGamesDoNotPass) {
    for (int yinLevel : {levelRemote, levelHuman}) {
        SCOPED_TRACE(yinLevel == levelRemote ? "peer to move" : "this copy to move");
        SetUp();
        g->mpType = 1;
        // Index 0 is unused; the peer is remote and this copy is human.
        g->plrLevel = {0, yinLevel == levelRemote ? levelHuman : levelRemote, yinLevel};
        g->plr = yang;
        give(yang, 1, kindWood);
        g->newTurn();
        EXPECT_EQ(g->plr, yin);
        EXPECT_EQ(g->nextTurn, 0);
        EXPECT_EQ(g->passCount, 0);
        // When the peer is to move, nothing is decided; when this copy's Yin cannot place, the
        // game ends with no pass counted.
        EXPECT_EQ(ended(), yinLevel == levelHuman ? 1 : 0);
    }
}

// With both sides at the default level, the prompt shows for Yang's turn; with Yin at level 2, it
// does not.
TEST_F(TurnTest, HotseatShowsThePromptOnlyForTwoHumans) {
    system->playerPrompt = 1;
    give(yang, 1, kindWood);
    g->plr = yin;
    g->newTurn();
    EXPECT_EQ(g->showPrompt, 1);
    g->showPrompt = 0;
    g->plrLevel[yin] = 2;
    g->plr = yin;
    g->newTurn();
    EXPECT_EQ(g->showPrompt, 0);
}

TEST_F(TurnTest, NewTurnResetsTheTurnState) {
    give(yang, 1, kindWood);
    g->plr = yin;
    g->curTile = 2;
    g->moveC = 3;
    g->moveR = 3;
    g->cpuActive = 1;
    g->checkSlots = 0;
    g->pointerX = 5;
    // newTurn clears the last turn's tile choice, lifted slot, computer flag and hand pointer, and
    // asks for the slots to be checked again; turnNum is still 1.
    g->newTurn();
    EXPECT_EQ(g->curTile, 0);
    EXPECT_EQ(g->moveC, 0);
    EXPECT_EQ(g->moveR, 0);
    EXPECT_EQ(g->cpuActive, 0);
    EXPECT_EQ(g->checkSlots, 1);
    EXPECT_EQ(g->pointerX, 0);
    EXPECT_EQ(g->turnNum, 1);
}

// Yang holds a Wood tile and two Yin tiles sit off the start slots, so only the tiles each test
// adds on odd columns of even rows count toward yinCount.
class SolitaireEnd : public TurnTest {
  protected:
    void SetUp() override {
        TurnTest::SetUp();
        g->style = styleSolitaire;
        give(yang, 1, kindWood);
        put(1, 1, yin, kindWood); // not a start slot
        put(2, 2, yin, kindWood); // not a start slot either (even column)
    }
};

TEST_F(SolitaireEnd, EndsWhenNoYinTileIsLeftOnTheStartSlots) {
    // A Yang tile on the start slot (3, 4) is not counted, which leaves yinCount at 0.
    put(3, 4, yang, kindFire); // a start tile turned to Yang
    g->newTurn();
    EXPECT_EQ(g->yinCount, 0);
    EXPECT_EQ(ended(), 1);
}

TEST_F(SolitaireEnd, GoesOnWhileOneYinStartTileRemains) {
    // (7, 6) is a start slot, so one Yin tile remains and play goes on.
    put(7, 6, yin, kindFire);
    g->newTurn();
    EXPECT_EQ(g->plr, yang);
    EXPECT_EQ(g->yinCount, 1);
    EXPECT_EQ(ended(), 0);
}

TEST_F(SolitaireEnd, EndsWhenYangsHandIsEmpty) {
    put(7, 6, yin, kindFire);
    // Emptying Yang's only hand slot ends the game even with a Yin start tile left.
    g->hand[1][yang] = TTile();
    g->newTurn();
    EXPECT_EQ(ended(), 1);
}

// Slot 1 is full and the deck has one tile, so slot 2 gets it at (336, 94), slot 3 stays empty and
// the deck reaches 0. dealHand returns 2 here, and turnNum goes from 3 to 4.
TEST_F(GameTest, DealingFillsEmptySlotsWhileTheDeckLasts) {
    g->style = styleDragon;
    g->plr = yang;
    g->turnNum = 3;
    g->hand[1][yang] = TTile::create(kindWood, 1, yang);
    g->deck[yang] = {TTile::create(kindFire, 2, yang)};
    g->deckSize[yang] = 1;
    EXPECT_EQ(g->dealHand(), 2);
    EXPECT_EQ(g->hand[2][yang].element, kindFire);
    EXPECT_EQ(g->hand[2][yang].x, 336);
    EXPECT_EQ(g->hand[2][yang].y, 94);
    EXPECT_EQ(g->hand[3][yang].plr, noPlayer);
    EXPECT_EQ(g->deckSize[yang], 0);
    EXPECT_EQ(g->turnNum, 4);
}

TEST_F(GameTest, PullTileWithoutSpecialsTakesElementsOnly) {
    g->style = styleDragon;
    // Repeated 50 times so that a draw able to land on a special would show itself; each time the
    // lone element, Earth, is taken and three tiles remain.
    for (int round = 0; round < 50; ++round) {
        g->deck[yin] = {TTile::create(kindMove, 0, yin), TTile::create(kindOrvalis, 0, yin),
                        TTile::create(kindEarth, 1, yin), TTile::create(kindYinYang, 0, yin)};
        TTile t = g->pullTile(yin, 0);
        EXPECT_EQ(t.element, kindEarth);
        EXPECT_EQ(t.plr, yin);
        EXPECT_EQ(g->deckSize[yin], 3);
        EXPECT_EQ(g->deck[yin].size(), 3u);
    }
}

TEST_F(GameTest, PullTileWithOnlySpecialsLeftStillDraws) {
    g->style = styleDragon;
    g->deck[yang] = {TTile::create(kindMove, 0, yang), TTile::create(kindYinYang, 0, yang)};
    // With no element left, the draw still takes one of the specials, leaving 1.
    TTile t = g->pullTile(yang, 0);
    EXPECT_TRUE(t.element == kindMove || t.element == kindYinYang);
    EXPECT_EQ(g->deckSize[yang], 1);
}

TEST_F(GameTest, PullTileFromAnEmptyDeckIsBlank) {
    // An empty deck yields a blank tile, and its count stays at 0 rather than going below.
    TTile t = g->pullTile(yang, 1);
    EXPECT_EQ(t.element, kindNone);
    EXPECT_EQ(t.plr, noPlayer);
    EXPECT_EQ(g->deckSize[yang], 0);
}

TEST_F(GameTest, TutorialDealsTheScriptAndNeverReadsPastIt) {
    g->style = styleTutorial;
    g->tutTiles.assign(tutorialTileCount + 1, TTile());
    g->tutTiles[19] = TTile::create(kindFire, 1, yang);
    g->tutTiles[20] = TTile::create(kindWater, 1, yin);
    g->tutTileIndex = 19;
    g->deck[yin] = std::vector<TTile>(3, TTile::create(kindMetal, 2, yin));
    // Tutorial draws follow the script, not the deck: Fire comes first even though Yin's deck
    // holds only Metal.
    TTile t = g->pullTile(yin, 0);
    EXPECT_EQ(t.element, kindFire);
    EXPECT_EQ(t.plr, yang) << "a scripted tile keeps its scripted owner";
    EXPECT_EQ(g->pullTile(yin, 0).element, kindWater);
    EXPECT_EQ(g->tutTileIndex, 21);
    EXPECT_EQ(g->pullTile(yin, 0).element, kindNone);
    EXPECT_EQ(g->tutTileIndex, 21);
    // Each of the two scripted draws also takes a deck tile, 3 − 2 = 1, while the blank draw past
    // the script takes none, and tutTileIndex stops at 21.
    EXPECT_EQ(g->deckSize[yin], 1);
}

// A human's first Move tile opens its help at (10, 175), marks info[kindMove] and points at slot
// 1, 54 right of its x of 230 and 64 above its y of 94. A second Move tile gets no help and the
// pointer is cleared.
TEST_F(GameTest, HelpForANewSpecialTileShowsOncePerKind) {
    g->style = styleDragon;
    g->plr = yang;
    g->turnNum = 5;
    g->deck[yang] = {TTile::create(kindMove, 0, yang)};
    g->deckSize[yang] = 1;
    g->dealHand();
    ASSERT_NE(g->tutDialog, nullptr);
    EXPECT_EQ(g->tutDialog->x, 10);
    EXPECT_EQ(g->tutDialog->y, 175);
    EXPECT_EQ(system->info[kindMove], 1);
    EXPECT_EQ(g->handPointer, 1);
    EXPECT_EQ(g->pointerX, 230 + 54);
    EXPECT_EQ(g->pointerY, 94 - 64);

    // Closes the first help and empties slot 1 so the next deal lands there again.
    g->removeDialog();
    g->hand[1][yang] = TTile();
    g->deck[yang] = {TTile::create(kindMove, 0, yang)};
    g->deckSize[yang] = 1;
    g->dealHand();
    EXPECT_EQ(g->hand[1][yang].element, kindMove);
    EXPECT_EQ(g->tutDialog, nullptr);
    EXPECT_EQ(g->pointerX, 0);
}

// A computer's new Orvalis opens no help and leaves its info entry at 0.
TEST_F(GameTest, ComputerSidesGetNoHelp) {
    g->style = styleDragon;
    g->plr = yin;
    g->plrLevel[yin] = 2;
    g->turnNum = 5;
    g->deck[yin] = {TTile::create(kindOrvalis, 0, yin)};
    g->deckSize[yin] = 1;
    g->dealHand();
    EXPECT_EQ(g->hand[1][yin].element, kindOrvalis);
    EXPECT_EQ(g->tutDialog, nullptr);
    EXPECT_EQ(system->info[kindOrvalis], 0);
}

// The same tile destroyed on both copies of a network game, its fade begun a
// flight later on the copy whose side moves next: when that side's turn
// begins, both copies hold the same board and the same valid slots.
TEST_F(TurnTest, ANetworkTurnBeginsWithTheBoardItsPeerJudgesItOn) {
    // Pins the clock so both copies measure their fades against the same now.
    const int32_t now = 200000;
    platform::headless_control::setClock(now);
    // Builds one copy in which this copy plays Yin against a remote Yang, Yang is to move, and Yin
    // holds Water. A fading Yang Wood tile at (6, 4) has its fade stepped once at now, before
    // newTurn hands the turn to Yin.
    auto copy = [&](int32_t fadeBegan, int mpType) {
        auto c = std::make_shared<TGame>();
        c->style = styleDragon;
        c->mpType = mpType;
        c->plrMe = yin;
        c->plrLevel = {0, levelRemote, levelHuman};
        c->plr = yang;
        c->hand[1][yin] = TTile::create(kindWater, 1, yin);
        c->setBoardTile(2, 2, yang, kindFire, 1, 0);
        c->tiles[2][2].alpha = 1.0f;
        c->setBoardTile(6, 4, yang, kindWood, 1, 0);
        TTile& fading = c->tiles[6][4];
        fading.alpha = 0.98f;
        fading.alphaDelay = fadeBegan;
        fading.updateFade(now); // as the board's drawing does
        c->newTurn();
        // Valid slots are worked out at the start of Yin's turn, the point at which both copies
        // must agree.
        c->setValidTiles();
        return c;
    };
    // The mover's fade began 100 before now and the judge's 1200 before.
    const auto mover = copy(now - 100, 1), judge = copy(now - 1200, 1);
    ASSERT_EQ(judge->tiles[6][4].plr, noPlayer)
        << "its fade is over on the copy that resolved first";
    // On the mover, whose fade was still running, newTurn in a network game ends it too, so both
    // boards match.
    EXPECT_EQ(mover->tiles[6][4].plr, noPlayer);
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            EXPECT_EQ(mover->tiles[c][r].valid, judge->tiles[c][r].valid)
                << "slot " << c << "," << r;
    EXPECT_EQ(copy(now - 100, 0)->tiles[6][4].plr, yang) << "a local game lets the fade run";
}

} // namespace
} // namespace orvalis::testing
