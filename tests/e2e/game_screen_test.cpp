// The game screen and the score screen as a player meets them: the game's
// fade-in, the move tile's lift and return, a turn held back by its effects,
// the game buttons, and the result of a drawn game and of a computer's win.
#include "play_fixture.hpp"

#include <climits>

#include "game/spark.hpp"

namespace orvalis::testing {
namespace {

class GameScreenTest : public PlayTest {
  protected:
    // A Tiger game between two humans without the turn prompt, input open.
    void startTiger(int yinLevel = levelHuman) {
        // The options are style 3, deck size 0, a human Yang, Yin at the given level and no turn
        // prompt. Yang must move first for the taps below to be Yang's.
        writeOptions("gameStyle:\t3\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t" +
                     std::to_string(yinLevel) + "\r\nplayerPrompt:\t0\r\n");
        toMainMenu();
        startGameFromMenu();
        ASSERT_EQ(game->plr, yang);
    }
    // Alpha is forced to 1 so that the placed tile counts as fully shown at once, without fading
    // in.
    void put(int c, int r, int owner, int element) {
        game->setBoardTile(c, r, owner, element, 1, 0);
        game->tiles[c][r].alpha = 1.0f;
    }
    void tapTile(const TTile& t) { clickAndRun(t.x, t.y); }
    // Buttons stand in one column at x 993, 34 pixels apart; for example, button 2 is clicked at y
    // 15 + 68 + 15 = 98.
    void tapButton(int i) { clickAndRun(978 + 15, 15 + 34 * i + 15); }
};

TEST_F(GameScreenTest, ANewGameShowsItsBackgroundThenHoldsThenFadesIn) {
    writeOptions("gameStyle:\t1\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\n");
    toMainMenu();
    clickOption(u"NEW GAME", TSystem::menuX, TSystem::menuY + 15, true);
    runUntilStatus(statusGameSetup);
    clickOption(u"PLAY GAME", 530, 480, false);
    runUntilStatus(statusGameScreen);
    int heldFrames = 0, fadeFrames = 0;
    bool lockedThroughout = true;
    // The 400-frame cap ends the loop if the delay never runs out. The frame on which the delay
    // reaches 0 is not counted.
    while (game->fadeInDelay != 0 && heldFrames + fadeFrames < 400) {
        runFrame();
        if (game->fadeInDelay == 0) break;
        lockedThroughout = lockedThroughout && system->lockInput == 1;
        // timer->seconds marks the phases: below 2 only the background shows, at 2 the board is
        // held, and above 2 it fades in.
        if (timer->seconds < 2) {
            EXPECT_EQ(system->transition, 0.0f) << "only the background shows";
        }
        if (timer->seconds == 2) {
            ++heldFrames;
            EXPECT_GT(system->transition, 0.9f) << "the board is held fully faded";
        }
        if (timer->seconds > 2) ++fadeFrames;
    }
    EXPECT_TRUE(lockedThroughout);
    EXPECT_NEAR(heldFrames, 20, 2) << "one second of three-frame steps";
    EXPECT_NEAR(fadeFrames, 13, 2) << "about 40 frame units";
    EXPECT_EQ(system->transition, 0.0f);
    EXPECT_EQ(system->lockInput, 0);
    EXPECT_EQ(timer->seconds, 0) << "the game clock restarts from the game's duration";
}

TEST_F(GameScreenTest, AMoveTileLiftsAnOwnTileWhichAClickOnTheHandPutsBack) {
    startTiger();
    TGame& g = *game;
    put(4, 3, yang, kindEarth);
    g.setHandTile(1, yang, yang, kindMove, 0);
    // Selecting slot 1's move tile and then Yang's own tile at (4,3) lifts that tile into slot 1
    // and leaves the square empty.
    tapTile(g.hand[1][yang]);
    ASSERT_EQ(g.curTile, 1);
    tapTile(g.tiles[4][3]);
    EXPECT_EQ(g.moveC, 4);
    EXPECT_EQ(g.moveR, 3);
    EXPECT_EQ(g.tiles[4][3].plr, noPlayer);
    EXPECT_EQ(g.hand[1][yang].element, kindEarth) << "the lifted tile is held";
    EXPECT_EQ(g.nextTurn, 0) << "the turn goes on";
    EXPECT_EQ(g.plr, yang);

    tapTile(g.hand[2][yang]); // no swap while a lifted tile is held: it goes back
    // Putting the tile back clears the selection and the lift origin, and restores both the square
    // and the move tile in slot 1.
    EXPECT_EQ(g.curTile, 0);
    EXPECT_EQ(g.moveC, 0);
    EXPECT_EQ(g.tiles[4][3].plr, yang);
    EXPECT_EQ(g.tiles[4][3].element, kindEarth);
    EXPECT_EQ(g.hand[1][yang].element, kindMove);
}

TEST_F(GameScreenTest, TheNextTurnWaitsForTheEffectsOfACreation) {
    startTiger();
    TGame& g = *game;
    // Two Wood tiles beside (4,4) make a Fire placed there a creation: it scores 1 for Yang and
    // starts sparks.
    put(4, 3, yang, kindWood);
    put(5, 3, yang, kindWood);
    g.setHandTile(1, yang, yang, kindFire, 1);
    g.setValidTiles();
    tapTile(g.hand[1][yang]);
    tapTile(g.tiles[4][4]);
    EXPECT_EQ(g.score[kindFire][kindSeng][yang], 1);
    EXPECT_FALSE(sparkList.empty());
    int framesWithEffects = 0;
    // Every frame while the effects run must keep Yang's turn pending. The 500-frame cap stops a
    // run that never finishes.
    while (system->effectsInProgress && framesWithEffects < 500) {
        EXPECT_EQ(g.plr, yang) << "no new turn while the sparks run";
        EXPECT_EQ(g.nextTurn, 1);
        runFrame();
        ++framesWithEffects;
    }
    EXPECT_GT(framesWithEffects, 40);
    // The turn passes to Yin within two frames of the effects ending, with the last move recorded
    // at (4,4).
    frames(2);
    EXPECT_EQ(g.plr, yin);
    EXPECT_EQ(g.lastC, 4);
    EXPECT_EQ(g.lastR, 4);
}

// The parameter is Yin's level: a human or a novice computer.
class PassTest : public GameScreenTest, public ::testing::WithParamInterface<int> {};

// Yin holds only a move tile and has no tile of its own on the board to lift.
TEST_P(PassTest, APassIsToldInTheMessagesAndTheNextTurnWaitsUntilItsLineIsShown) {
    startTiger(GetParam());
    TGame& g = *game;
    // With a move tile alone in hand, an empty deck and no own tile on the board, Yin has nothing
    // it can place.
    g.setHandTile(1, yin, yin, kindMove, 0);
    g.setHandTile(2, yin, noPlayer, kindNone, 0);
    g.setHandTile(3, yin, noPlayer, kindNone, 0);
    g.deck[yin].clear();
    g.deckSize[yin] = 0;
    // Yang plays its first hand tile on (4,3), so the turn reaches Yin, who must pass.
    tapTile(g.hand[1][yang]);
    tapTile(g.tiles[4][3]);
    ASSERT_TRUE(runUntil([&] { return g.passing != 0; }, 10))
        << "Yin passes at the start of its turn";
    ASSERT_EQ(g.plr, yin);
    const Text line = u"Yin passes: no tile can be placed.";

    // The turn must pass back to Yang within 200 frames, and only after more than 5 frames, so
    // that the pass line has time to show.
    int waited = 0;
    while (g.plr == yin && waited < 200) {
        runFrame();
        ++waited;
    }
    ASSERT_EQ(g.plr, yang) << "the turn moves on";
    EXPECT_GT(waited, 5) << "after a pause";
    ASSERT_TRUE(g.messageQ->curMessage);
    EXPECT_EQ(g.messageQ->curMessage->txt, line);
    EXPECT_EQ(g.messageQ->curMessage->plr, yin) << "in Yin's style";
    EXPECT_FLOAT_EQ(g.messageQ->alpha, 1.0f) << "the line is fully shown when Yang's turn begins";
    EXPECT_EQ(g.nextTurn, 0);
    EXPECT_EQ(g.scoreMode, 0) << "one pass does not end the game";
}

INSTANTIATE_TEST_SUITE_P(Sides, PassTest, ::testing::Values(levelHuman, levelNovice),
                         [](const auto& info) {
                             return info.param == levelHuman ? "Human" : "Computer";
                         });

TEST_F(GameScreenTest, TheButtonsToggleTheMarkersAndLeadToTheMenuAndBack) {
    startTiger();
    std::shared_ptr<TGame> played = game;
    EXPECT_EQ(played->showSlots, 0) << "Tiger starts without the markers";
    // Each tap is one frame run after a click; a second tap on the last-move button turns the
    // marker off again.
    tapButton(TGame::slotsButton);
    EXPECT_EQ(played->showSlots, 1);
    tapButton(TGame::lastMoveButton);
    EXPECT_EQ(played->showLast, 1);
    tapButton(TGame::lastMoveButton);
    EXPECT_EQ(played->showLast, 0);
    tapButton(TGame::mainMenuButton);
    runUntilStatus(statusMainMenu);
    // The menu items are 40 pixels apart, so CONTINUE GAME sits one item below NEW GAME at menuY +
    // 15.
    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 55, true);
    runUntilStatus(statusGameScreen);
    EXPECT_EQ(game, played) << "the game in memory is taken up again";
    // A game taken up again gets no fade-in and no input lock.
    EXPECT_EQ(game->fadeInDelay, 0);
    EXPECT_EQ(system->lockInput, 0);
}

struct Ending {
    const char* name;
    int yinLevel;
    int yangFire, yinFire;
    bool yinWins; // the result line is black for Yin and for a draw
};

void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class EndingTest : public GameScreenTest, public ::testing::WithParamInterface<Ending> {};

// In both cases Yang does not win (3 to 3, or 1 to 4), so the result line is black and no high
// score is entered.
TEST_P(EndingTest, TheScoreScreenShowsTheResultAndEntersNothing) {
    const Ending& e = GetParam();
    startTiger(e.yinLevel);
    TGame& g = *game;
    g.score[kindFire][kindSeng][yang] = e.yangFire;
    g.score[kindFire][kindSeng][yin] = e.yinFire;
    g.endGame();
    runUntilStatus(statusScoreScreen);
    EXPECT_EQ(system->updateScores, 0);
    const platform::Pixmap& pm = hc::presented();
    int black = 0;
    // A pixel counts as black when its red and green are both under 20, within x 300 to 723 and y
    // 570 to 591; more than 20 such pixels are required.
    for (int y = 570; y < 592; ++y)
        for (int x = 300; x < 724; ++x)
            black += platform::redOf(pm.at(x, y)) < 20 && platform::greenOf(pm.at(x, y)) < 20;
    EXPECT_GT(black, 20) << "the black result line";
    // The player label follows Yin's level: "(HUMAN)" for levelHuman, "(CPU)" for the novice
    // computer.
    EXPECT_EQ(g.getPlayerType(g.plrLevel[yin], 1),
              e.yinLevel == levelHuman ? u"(HUMAN)" : u"(CPU)");
    clickOption(u"Continue", 512, 675, true);
    runUntilStatus(statusMainMenu);
    EXPECT_FALSE(game) << "the main menu releases the finished game";
}

INSTANTIATE_TEST_SUITE_P(Results, EndingTest,
                         ::testing::Values(Ending{"Draw", levelHuman, 3, 3, false},
                                           Ending{"ComputerWins", levelNovice, 1, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ownId is the counter before Play Again is pressed and sentId the value it must hold afterwards.
struct PlayAgain {
    const char* name;
    bool client;
    int ownId, sentId;
};

void PrintTo(const PlayAgain& c, std::ostream* os) {
    *os << c.name;
}

class PlayAgainTest : public GameScreenTest, public ::testing::WithParamInterface<PlayAgain> {};

// The client forgets the host's sides, or the set-up screen would start the
// old game again at once; the counter never reaches a value the peer refuses.
TEST_P(PlayAgainTest, PlayAgainRaisesTheCounterAndLeadsToTheNetworkScreen) {
    const PlayAgain& p = GetParam();
    startTiger();
    std::shared_ptr<TGame> played = game;
    // mpType 1 together with a remote plr1 makes the ended game a network game, so the score
    // screen offers Play Again.
    played->mpType = 1;
    if (p.client) multiplayer->startClient();
    system->plr1 = levelRemote;
    system->plr2 = levelHuman;
    system->sysMessageID = p.ownId;
    played->endGame();
    runUntilStatus(statusScoreScreen);
    clickOption(u"Play Again", 512, 655, true);
    // Worked cases: 0 becomes 1 and 6 becomes 7, while a client at INT_MAX - 1 and a host at
    // INT_MAX keep their values.
    EXPECT_EQ(system->sysMessageID, p.sentId);
    // The same counter must be in the local object's field 10, with field 11 set to 1.
    EXPECT_EQ(multiplayer->localObj->GetInt(10), p.sentId);
    EXPECT_EQ(multiplayer->localObj->GetInt(11), 1);
    // Only the client puts plr1 back to human; the host keeps the remote side.
    EXPECT_EQ(system->plr1, p.client ? levelHuman : levelRemote);
    EXPECT_EQ(system->plr2, levelHuman);
    runUntilStatus(statusNetworkSetup);
    EXPECT_FALSE(game);
}

// The four cases cover a client and a host counter in the normal range and at the top of int.
INSTANTIATE_TEST_SUITE_P(
    Counters, PlayAgainTest,
    ::testing::Values(PlayAgain{"Client", true, 0, 1}, PlayAgain{"NotClient", false, 6, 7},
                      PlayAgain{"ClientAtTheTop", true, INT_MAX - 1, INT_MAX - 1},
                      PlayAgain{"AtTheVeryTop", false, INT_MAX, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
