// The quick save: a game written and continued comes back the same; every
// kind of damaged file is refused whole; and the saves that happen in the
// middle of a turn (a flight, a held lift, the frame after a landing) store a
// game that continues correctly.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "game/quick_save.hpp"
#include "game/tutorial.hpp"
#include "game_fixture.hpp"
#include "kit/dialog.hpp"
#include "kit/timer.hpp"
#include "platform/stream.hpp"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh WorkFolder, where quickSaveFile is written and read. A timer supplies
// the seconds that a save stores as the clock.
class QuickSaveTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // folder_ is an optional so that the folder is made here and removed in TearDown, before
        // the timer and the base fixture are torn down.
        folder_.emplace();
        timer = TTimer::create(60.0f);
        system->playerPrompt = 0;
    }
    void TearDown() override {
        folder_.reset();
        timer.reset();
        GameTest::TearDown();
    }

    // Builds a game with the given style, deck size, levels and network type, then runs setUpGame
    // on it. Index 0 of plrLevel is left unused.
    static std::shared_ptr<TGame> setUp(int style, int size, int level1, int level2,
                                        int mpType = 0) {
        auto n = std::make_shared<TGame>();
        n->style = style;
        n->size = size;
        n->mpType = mpType;
        n->plrLevel[1] = level1;
        n->plrLevel[2] = level2;
        n->setUpGame();
        return n;
    }
    // styleContinue makes setUpGame read the quick save. With no readable file the result is a new
    // Dragon game, as the missing-file and damaged-file tests check.
    static std::shared_ptr<TGame> continued() { return setUp(styleContinue, 0, 0, 0); }

    static bool fileExists() { return fs::exists(quickSaveFile); }
    // Reads the whole file as bytes. A missing file leaves the stream failed, which gives an empty
    // Bank.
    static platform::Bank fileBytes() {
        std::ifstream in(quickSaveFile, std::ios::binary);
        return platform::Bank(std::istreambuf_iterator<char>(in), {});
    }
    // Truncates and rewrites the file; used to plant old or damaged contents.
    static void writeBytes(const platform::Bank& b) {
        std::ofstream out(quickSaveFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

    // A Dragon game some turns in: tiles of both sides (one of them fading
    // out), points for both, drawn-down decks, a clock past its fade-in.
    void playSomeTurns(int mover) {
        // Yang is human and Yin a level 3 computer, on a large deck.
        g = setUp(styleDragon, deckLarge, levelHuman, 3);
        put(4, 3, yang, kindWood, 2);
        put(5, 3, yin, kindFire);
        put(4, 4, yang, kindOrvalis, 0);
        put(8, 5, yin, kindWater);
        put(2, 2, yin, kindEarth);
        g->tiles[2][2].alpha = 0.4f; // fading: stored as an empty slot
        // Yang's deck loses 4 tiles and Yin's loses 7, so the two deck blocks of the file have
        // different lengths. deckSize is then set to match, with index 0 unused.
        for (int i = 0; i < 4; ++i)
            g->deck[yang].erase(g->deck[yang].begin());
        for (int i = 0; i < 7; ++i)
            g->deck[yin].erase(g->deck[yin].begin());
        g->deckSize = {0, int(g->deck[yang].size()), int(g->deck[yin].size())};
        for (int p = 1; p <= 2; ++p) {
            for (int slot = 1; slot <= 3; ++slot) {
                // Elements cycle through the five kinds starting at kindWood. For example, slot 1
                // of player 1 gets kindWood + 2 and slot 3 of player 2 gets kindWood + 0. Slot 3
                // tiles score 2 and the others score 1.
                g->hand[slot][p] = TTile::create(kindWood + (slot + p) % 5, slot == 3 ? 2 : 1, p);
                g->hand[slot][p].x = g->handX + 106 * (slot - 1);
                g->hand[slot][p].y = g->handY;
            }
        }
        g->hand[2][mover] = TTile(); // the mover's empty slot is dealt on continuing
        // score is indexed [element][Seng or Ko][player]. The bonuses are computed from it, so the
        // round trip can compare both tables.
        g->score[kindFire][kindSeng][yang] = 3;
        g->score[kindWater][kindKo][yang] = 1;
        g->score[kindMetal][kindKo][yin] = 2;
        g->score[kindMetal][kindSeng][yin] = 1;
        g->calculateBonuses();
        g->lastC = 8;
        g->lastR = 5;
        g->turnNum = 6;
        g->plr = mover;
        // nextTurn 0 stands for a save in the middle of the mover's turn. With fadeInDelay 0 the
        // stored clock comes from timer->seconds, here 187.
        g->nextTurn = 0;
        g->fadeInDelay = 0;
        timer->seconds = 187;
    }

    std::optional<WorkFolder> folder_;
};

// ---- a game left and continued ----

class RoundTripTest : public QuickSaveTest, public ::testing::WithParamInterface<int> {};

// Runs once with each side to move.
TEST_P(RoundTripTest, AContinuedGameHasTheSameBoardHandsDecksScoresTurnAndClock) {
    playSomeTurns(GetParam());
    g->save();
    ASSERT_TRUE(fileExists());
    // The file is 231 fixed bytes plus three per deck tile. The 231 bytes are 23 header and tag
    // bytes, 144 board bytes from byte 23, and a 32-byte block for each side in front of its deck
    // tiles.
    EXPECT_EQ(fileBytes().size(), 231u + 3 * (g->deck[yang].size() + g->deck[yin].size()));
    EXPECT_TRUE(quickSaveReadable());

    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->style, styleDragon);
    EXPECT_EQ(n->size, deckLarge);
    EXPECT_EQ(n->plrLevel, g->plrLevel);
    EXPECT_EQ(n->plr, g->plr);
    EXPECT_EQ(n->lastC, 8);
    EXPECT_EQ(n->lastR, 5);
    EXPECT_EQ(n->turnNum, g->turnNum + (g->plr == yang ? 1 : 0)) << "the deal counts a Yang turn";
    EXPECT_EQ(n->duration, 187) << "the clock the game screen restores";
    // A fading tile is stored as empty and so returns empty. Every loaded tile is fully shown and
    // keeps the board's own screen position.
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            const TTile& was = at(c, r);
            const TTile& now = n->tiles[c][r];
            const bool gone = was.alpha != 1.0f;
            EXPECT_EQ(now.plr, gone ? 0 : was.plr) << c << "," << r;
            EXPECT_EQ(now.element, gone ? 0 : was.element) << c << "," << r;
            EXPECT_EQ(now.score, gone ? 0 : was.score) << c << "," << r;
            EXPECT_FLOAT_EQ(now.alpha, 1.0f);
            EXPECT_EQ(now.x, was.x) << "positions are the board's own";
        }
    }
    for (int p = 1; p <= 2; ++p) {
        for (int s = 1; s <= 3; ++s) {
            const TTile& was = g->hand[s][p];
            const TTile& now = n->hand[s][p];
            // The mover's emptied slot is dealt from its deck on continuing. Its contents are
            // therefore not compared, and that deck comes back one tile shorter.
            if (was.plr == 0 && p == g->plr) {
                EXPECT_NE(now.plr, 0) << "the mover's empty slot is dealt";
                continue;
            }
            EXPECT_EQ(now.plr, was.plr) << p << "/" << s;
            EXPECT_EQ(now.element, was.element) << p << "/" << s;
            EXPECT_EQ(now.score, was.score) << p << "/" << s;
            // Hand positions are rebuilt: slot s sits at handX + 106 * (s - 1).
            EXPECT_EQ(now.x, g->handX + 106 * (s - 1));
            EXPECT_EQ(now.y, g->handY);
        }
        const size_t dealt = p == g->plr && g->hand[2][p].plr == 0 ? 1 : 0;
        ASSERT_EQ(n->deck[p].size() + dealt, g->deck[p].size()) << p;
        EXPECT_EQ(n->deckSize[p], int(n->deck[p].size()));
        // The deck's tile-by-tile order is checked only when nothing was dealt from it.
        if (dealt == 0) {
            for (size_t i = 0; i < g->deck[p].size(); ++i) {
                EXPECT_EQ(n->deck[p][i].element, g->deck[p][i].element);
                EXPECT_EQ(n->deck[p][i].score, g->deck[p][i].score);
                EXPECT_EQ(n->deck[p][i].plr, g->deck[p][i].plr);
            }
        }
        EXPECT_EQ(n->getScore(p, 1), g->getScore(p, 1)) << "points and bonuses";
    }
    EXPECT_EQ(n->score, g->score);
    EXPECT_EQ(n->bonus, g->bonus);
    EXPECT_TRUE(fileExists()) << "continuing keeps the file until the game ends";
}

INSTANTIATE_TEST_SUITE_P(Movers, RoundTripTest, ::testing::Values(yang, yin), [](const auto& info) {
    return info.param == yang ? "YangToMove" : "YinToMove";
});

// Each side's block holds its scores from byte 17, two bytes per element in order from kindWood.
// Yang's pair is Seng then Ko, and Yin's is Ko then Seng. For example, Yang's Fire Seng of 3 sits
// at byte 184 + 2 * (kindFire - kindWood).
TEST_F(QuickSaveTest, ScoreBytesAreOwnKindFirstAndReadBackTheSameTable) {
    playSomeTurns(yang);
    g->save();
    const platform::Bank b = fileBytes();
    const size_t yangScores = 167 + 17, yinScores = 199 + 3 * g->deck[yang].size() + 17;
    const int fire = 2 * (kindFire - kindWood), metal = 2 * (kindMetal - kindWood);
    EXPECT_EQ(b[yangScores + fire], 3) << "Yang: Seng first";
    EXPECT_EQ(b[yangScores + 2 * (kindWater - kindWood) + 1], 1) << "then Ko";
    EXPECT_EQ(b[yinScores + metal], 2) << "Yin: Ko first";
    EXPECT_EQ(b[yinScores + metal + 1], 1) << "then Seng";
}

// With nextTurn 1 the turn is over, so byte 8 of the file names the following player while the
// game in memory keeps Yang.
TEST_F(QuickSaveTest, ThePlayerToMoveAfterAFinishedTurnIsTheNextOne) {
    playSomeTurns(yang);
    g->nextTurn = 1; // the frame after a quiet landing: no effect runs any more
    g->save();
    EXPECT_EQ(fileBytes()[8], yin);
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->plr, yin);
    EXPECT_EQ(g->plr, yang) << "the game in memory is not changed";
}

// As after any finished Yang turn, byte 8 holds Yin, yet the continued solitaire game opens with
// Yang.
TEST_F(QuickSaveTest, SolitaireIgnoresTheStoredPlayer) {
    g = setUp(styleSolitaire, deckSmall, levelHuman, 0);
    g->nextTurn = 1;
    g->fadeInDelay = 0;
    g->save();
    EXPECT_EQ(fileBytes()[8], yin);
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->style, styleSolitaire);
    EXPECT_EQ(n->plr, yang);
    EXPECT_EQ(n->yinCount, 12);
}

// With an empty Yang deck only its count byte at 198 remains, so the file shrinks to 231 bytes
// plus Yin's tiles.
TEST_F(QuickSaveTest, AnEmptyDeckStoresOnlyItsCount) {
    playSomeTurns(yin);
    g->deck[yang].clear();
    g->deckSize[yang] = 0;
    g->save();
    const platform::Bank b = fileBytes();
    EXPECT_EQ(b.size(), 231u + 3 * g->deck[yin].size());
    EXPECT_EQ(b[167 + 31], 0);
    std::shared_ptr<TGame> n = continued();
    EXPECT_TRUE(n->deck[yang].empty());
    EXPECT_EQ(n->deckSize[yang], 0);
}

// While a continued game is still fading in, the save keeps the game's duration of 640 instead of
// the timer's 2 seconds.
TEST_F(QuickSaveTest, LeavingDuringTheFadeInKeepsTheContinuedClock) {
    playSomeTurns(yang);
    g->fadeInDelay = 2; // a continued game, still in its fade-in
    g->duration = 640;
    timer->seconds = 2;
    g->save();
    EXPECT_EQ(continued()->duration, 640);
}

// A network game (mpType 1) and a game showing its score (scoreMode 1) write nothing, so the three
// planted bytes survive both saves.
TEST_F(QuickSaveTest, NetworkAndFinishedGamesLeaveTheFileAlone) {
    writeBytes({1, 2, 3});
    playSomeTurns(yang);
    g->mpType = 1;
    g->save();
    EXPECT_EQ(fileBytes(), (platform::Bank{1, 2, 3}));
    g->mpType = 0;
    g->scoreMode = 1;
    g->save();
    EXPECT_EQ(fileBytes(), (platform::Bank{1, 2, 3}));
}

// A 500-byte old file is replaced by a readable save, and afterwards the folder holds that one
// file only.
TEST_F(QuickSaveTest, ASaveReplacesTheOldFileAndLeavesNothingElse) {
    writeBytes(platform::Bank(500, 7));
    playSomeTurns(yang);
    g->save();
    EXPECT_TRUE(quickSaveReadable());
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder_->path())) {
        EXPECT_EQ(e.path().filename(), quickSaveFile);
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Two calls of getLesson(1) bring the tutorial to lesson 3. Continuing restores that index and the
// tile index, and reopens the dialog with lesson 3's text.
TEST_F(QuickSaveTest, ATutorialContinuedOnTheHumansTurnShowsItsLessonAgain) {
    g = setUp(styleTutorial, deckLarge, 0, 0);
    g->getLesson(1);
    g->getLesson(1); // lesson 3
    g->fadeInDelay = 0;
    g->save();
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->style, styleTutorial);
    EXPECT_EQ(n->tuTGameTextIndex, 3);
    EXPECT_EQ(n->tutTileIndex, g->tutTileIndex);
    ASSERT_TRUE(n->tutDialog);
    EXPECT_EQ(n->tutDialog->bodyTxt, tutorialLessons[3].txt);
}

// ---- the first turn of a continued game ----

// A file as save writes it, for a continued game's first turn: the given
// style and mover, empty hands and decks unless a case fills them.
struct Resume {
    // arrange edits the base file, ends and passes give what resumeTurn must then do, and yinCount
    // is the count right after loading.
    const char* name;
    void (*arrange)(QuickSave& q);
    bool ends;
    bool passes;
    int yinCount; // after loading
    friend void PrintTo(const Resume& r, std::ostream* os) { *os << r.name; }
};

// A Dragon file with Yang human against a level 2 computer and Yang to move on turn 12. The board
// holds one Yang Wood and one Yin Fire, Yin has 3 points under Fire, and all hands and decks are
// empty.
QuickSave resumeBase(int style) {
    QuickSave q;
    q.plrLevel = {0, levelHuman, 2};
    q.style = style;
    q.plr = yang;
    q.turnNum = 12;
    q.tutTileIndex = 1;
    q.yinCount = 1;
    q.clock = 300;
    q.board[4][3] = {yang, kindWood, 1};
    q.board[5][3] = {yin, kindFire, 1};
    q.side[yin].points[kindFire - kindWood] = {0, 3};
    return q;
}

// In the two Solitaire cases the loaded yinCount follows the Yin tiles on the board (0 and 2), not
// the stored 1 and 7. The Dragon cases keep 1, even where no Yin tile is left.
const Resume resumes[] = {
    {"YangWithNothingLeftEnds", [](QuickSave&) {}, true, false, 1},
    {"YinWithNothingLeftPasses", [](QuickSave& q) { q.plr = yin; }, false, true, 1},
    {"YangWithATileGoesOn",
     [](QuickSave& q) {
         q.side[yang].hand[2] = {yang, kindEarth, 1};
     },
     false, false, 1},
    {"YinWithOnlyAMoveTileAndNoOwnTilePasses",
     [](QuickSave& q) {
         q.plr = yin;
         q.board[5][3] = {};
         q.side[yin].hand[1] = {yin, kindMove, 0};
     },
     false, true, 1},
    {"SolitaireWithItsLastYinTileGoneEnds",
     [](QuickSave& q) {
         q.style = styleSolitaire;
         q.plrLevel = {0, levelHuman, levelHuman};
         q.board[5][3] = {};
         q.side[yang].hand[1] = {yang, kindWater, 1};
         q.side[yang].deck.assign(3, QuickSaveTile{yang, kindWood, 1});
     },
     true, false, 0},
    {"SolitaireWithYinTilesLeftGoesOn",
     [](QuickSave& q) {
         q.style = styleSolitaire;
         q.plrLevel = {0, levelHuman, levelHuman};
         q.yinCount = 7;
         q.board[3][4] = {yin, kindMetal, 1};
         q.board[7][6] = {yin, kindWood, 2};
         q.side[yang].hand[1] = {yang, kindWater, 1};
     },
     false, false, 2},
};

class ResumeTest : public QuickSaveTest, public ::testing::WithParamInterface<Resume> {};

// Loading alone ends nothing and sets resumed. The end and pass checks of a new turn run only in
// resumeTurn, which clears resumed. An end switches to the score screen and deletes the save; a
// pass sets nextTurn and passing and queues the player's pass line.
TEST_P(ResumeTest, TheContinuedTurnOpensWithTheEndAndPassTestsOfANewTurn) {
    const Resume& k = GetParam();
    QuickSave q = resumeBase(styleDragon);
    k.arrange(q);
    writeBytes(encodeQuickSave(q));
    std::shared_ptr<TGame> n = continued();
    ASSERT_EQ(n->style, q.style);
    EXPECT_EQ(n->yinCount, k.yinCount) << "the count shown from the first frame";
    EXPECT_EQ(n->scoreMode, 0) << "the set-up itself ends nothing";
    EXPECT_EQ(n->resumed, 1);

    n->resumeTurn();
    EXPECT_EQ(n->resumed, 0);
    EXPECT_EQ(n->scoreMode, k.ends ? 1 : 0);
    EXPECT_EQ(system->transStatus, k.ends ? statusScoreScreen : statusGameScreen)
        << "the score screen is asked for";
    EXPECT_EQ(n->nextTurn, k.passes ? 1 : 0);
    EXPECT_EQ(n->passing, k.passes ? 1 : 0);
    EXPECT_EQ(fileExists(), !k.ends) << "an ended game removes its save";
    if (k.passes) {
        ASSERT_EQ(n->messageQ->messageList.size(), 1u);
        EXPECT_EQ(n->messageQ->messageList.front().txt, TGame::passLine(n->plr));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeTest, ::testing::ValuesIn(resumes),
                         [](const auto& info) { return std::string(info.param.name); });

// The kind >= kindWood test gives the three element tiles score 1 and the five special tiles score
// 0.
TEST_F(QuickSaveTest, AGameLeftDuringYangsFirstTurnDealsYinAFirstHandWithoutSpecialTiles) {
    g = setUp(styleDragon, deckSmall, levelHuman, 2);
    ASSERT_EQ(g->turnNum, 1);
    // A deck that a draw allowing special tiles would hardly leave without one.
    g->deck[yin].clear();
    for (int kind :
         {kindOrvalis, kindYinYang, kindYinYang, kindMove, kindMove, kindWood, kindFire, kindEarth})
        g->deck[yin].push_back(TTile::create(kind, kind >= kindWood ? 1 : 0, yin));
    g->deckSize[yin] = int(g->deck[yin].size());
    g->fadeInDelay = 0;
    g->save();

    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->turnNum, 1) << "Yang's first turn is not counted twice";
    n->resumeTurn();
    // Yang's first placement is faked by emptying slot 1 and ending the turn. Yin's dealt first
    // hand must then hold only the three element tiles.
    n->setHandTile(1, yang, noPlayer, kindNone, 0); // Yang's first tile placed
    n->nextTurn = 1;
    n->newTurn();
    ASSERT_EQ(n->plr, yin);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_GE(n->hand[s][yin].element, kindWood) << "slot " << s;
        EXPECT_EQ(n->hand[s][yin].plr, yin);
    }
    EXPECT_EQ(n->deck[yin].size(), 5u) << "the five special tiles stay in the deck";
}

// ---- saves in the middle of a turn ----

TEST_F(QuickSaveTest, AHumansHeldLiftIsPutBackInTheGameAndTheFile) {
    // Yang lifts its Wood at (4, 3) with a move tile from slot 1 and is still holding it when the
    // game is left.
    playSomeTurns(yang);
    g->setHandTile(1, yang, yang, kindMove, 0);
    ASSERT_EQ(g->placeTileMove(4, 3, 1, 0), 1);
    g->curTile = 1;
    // The save undoes the held lift in memory as well: the Wood returns to (4, 3), the move tile
    // returns to slot 1, and moveC is cleared. The file stores that undone state.
    g->save();
    EXPECT_EQ(at(4, 3).plr, yang);
    EXPECT_EQ(at(4, 3).element, kindWood);
    EXPECT_EQ(g->hand[1][yang].element, kindMove);
    EXPECT_EQ(g->moveC, 0);
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->tiles[4][3].element, kindWood);
    EXPECT_EQ(n->tiles[4][3].score, 2);
    EXPECT_EQ(n->hand[1][yang].element, kindMove);
}

// Once the lifted tile is placed the turn is over: nothing is held, and no
// second move tile may come back into the hand.
TEST_F(QuickSaveTest, ARelocationAlreadyPlacedIsNotUndone) {
    // Yang lifts, places the lifted Wood at (3, 4), empties the used slot and marks the turn
    // finished.
    playSomeTurns(yang);
    g->setHandTile(1, yang, yang, kindMove, 0);
    g->placeTileMove(4, 3, 1, 0);
    g->curTile = 1;
    ASSERT_EQ(g->placeTileElement(3, 4, 1), 1);
    g->setHandTile(1, yang, 0, 0, 0);
    g->nextTurn = 1;
    g->save();
    // The save keeps the finished relocation: (4, 3) stays empty, the Wood stays at (3, 4), and
    // Yin moves next.
    EXPECT_EQ(at(4, 3).plr, noPlayer);
    EXPECT_EQ(at(3, 4).element, kindWood);
    EXPECT_EQ(g->hand[1][yang].plr, noPlayer);
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->tiles[4][3].plr, noPlayer);
    EXPECT_EQ(n->tiles[3][4].element, kindWood);
    EXPECT_EQ(n->plr, yin);
    for (int s = 1; s <= 3; ++s)
        EXPECT_NE(n->hand[s][yang].element, kindMove);
}

// Yin, a computer, flies its Fire from (5, 3) to (7, 4) using the move tile from slot 2. A
// timer->delta of 1 drives each flight step.
TEST_F(QuickSaveTest, ASaveDuringAComputersRelocationStoresItUndoneButLetsTheFlightLand) {
    playSomeTurns(yin);
    g->setHandTile(2, yin, yin, kindMove, 0);
    g->curTile = 2;
    timer->delta = 1.0f;
    g->setTileMovement(7, 4, 5, 3, 0, 0); // Yin's Fire at (5, 3) flies to (7, 4)
    ASSERT_EQ(g->moveCpuTile, 1);
    ASSERT_EQ(g->hand[2][yin].element, kindFire);
    // Unlike the human's held lift, the game in memory is not touched: the flight carries the
    // Fire, (5, 3) is empty and moveC still holds 5.
    g->save();
    EXPECT_EQ(g->hand[2][yin].element, kindFire) << "the flight still carries the lifted tile";
    EXPECT_EQ(at(5, 3).plr, noPlayer);
    EXPECT_EQ(g->moveC, 5);

    const platform::Bank b = fileBytes();
    // Board bytes start at 23, three per slot (owner, element, score) and eight slots per row, so
    // (5, 3) is slot 20 at byte 83.
    const size_t tile53 = 23 + 3 * ((3 - 1) * 8 + (5 - 1));
    EXPECT_EQ(b[tile53], yin);
    EXPECT_EQ(b[tile53 + 1], kindFire);
    // The Yin block starts at 199 + 3 * Yang's deck size. Its hand starts at +4 with three bytes
    // per slot, so slot 2 starts at +7.
    const size_t yinHand2 = 199 + 3 * g->deck[yang].size() + 4 + 3;
    EXPECT_EQ(b[yinHand2], yin);
    EXPECT_EQ(b[yinHand2 + 1], kindMove);
    EXPECT_EQ(b[8], yin) << "the flying side is still to move";

    // The flight lands within at most 200 steps after the save, yet the continued game still comes
    // from the undone file.
    for (int i = 0; i < 200 && g->moveCpuTile; ++i)
        g->cpuMoveTile();
    ASSERT_EQ(g->moveCpuTile, 0);
    EXPECT_EQ(at(7, 4).plr, yin);
    EXPECT_EQ(at(7, 4).element, kindFire);
    EXPECT_EQ(g->hand[2][yin].plr, noPlayer);

    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->tiles[5][3].element, kindFire);
    EXPECT_EQ(n->tiles[7][4].plr, noPlayer);
    EXPECT_EQ(n->hand[2][yin].element, kindMove);
}

// ---- damaged files ----

struct Damage {
    // name names the generated test. apply damages a valid file and is given Yang's deck size,
    // which fixes where the Yin block starts.
    const char* name;
    // Changes a valid file's bytes; a and b are the decks' tile counts.
    void (*apply)(platform::Bank& f, size_t a);
};

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

// Yang's block ends with its deck tiles, which start at byte 199.
size_t yinBlock(size_t a) {
    return 199 + 3 * a;
}

// The offsets follow the file layout. Header: levels at 4 and 5, style 6, size 7, player 8, last
// column 9 and row 10, tutorial tile 12, lesson 13, yin count 14, and the clock's sign byte at 18.
// The board starts at 23. Yang's block starts at 167, with its hand at +4, scores at +17 and the
// deck count at +31 (byte 198). Deck tiles are stored as element, score, owner, while board and
// hand tiles are stored as owner, element, score.
const Damage damages[] = {
    {"Empty", [](platform::Bank& f, size_t) { f.clear(); }},
    {"OneByteShort", [](platform::Bank& f, size_t) { f.pop_back(); }},
    {"OneByteLong", [](platform::Bank& f, size_t) { f.push_back(0); }},
    {"CutInTheBoard", [](platform::Bank& f, size_t) { f.resize(100); }},
    {"DeckCountAboveItsTiles", [](platform::Bank& f, size_t) { f[198] += 1; }},
    {"DeckCountBelowItsTiles", [](platform::Bank& f, size_t) { f[198] -= 1; }},
    {"DeckCountOver25",
     [](platform::Bank& f, size_t a) {
         // The count and the file length agree, with 26 tiles each given a Wood element.
         const size_t more = 26 - a;
         f[198] = 26;
         f.insert(f.begin() + 199 + 3 * a, 3 * more, 0);
         for (size_t i = 0; i < more; ++i)
             f[199 + 3 * (a + i) + 0] = kindWood;
     }},
    {"HugeFile", [](platform::Bank& f, size_t) { f.resize(1 << 20, 0); }},
    {"GameTag", [](platform::Bank& f, size_t) { f[3] = 'F'; }},
    {"TileTag", [](platform::Bank& f, size_t) { f[19] = 't'; }},
    {"YangPlayerTag", [](platform::Bank& f, size_t) { f[167 + 3] = '2'; }},
    {"YinPlayerTag", [](platform::Bank& f, size_t a) { f[yinBlock(a) + 3] = '1'; }},
    {"ScoreTag", [](platform::Bank& f, size_t) { f[167 + 13] = 'X'; }},
    {"YinScoreTag", [](platform::Bank& f, size_t a) { f[yinBlock(a) + 13] = 'X'; }},
    {"DeckTag", [](platform::Bank& f, size_t) { f[167 + 27] = 'd'; }},
    {"YinDeckTag", [](platform::Bank& f, size_t a) { f[yinBlock(a) + 30] = 'C'; }},
    {"YangLevel5", [](platform::Bank& f, size_t) { f[4] = 5; }},
    {"YinLevel255", [](platform::Bank& f, size_t) { f[5] = 255; }},
    {"Style5", [](platform::Bank& f, size_t) { f[6] = 5; }},
    {"Size2", [](platform::Bank& f, size_t) { f[7] = 2; }},
    {"Player0", [](platform::Bank& f, size_t) { f[8] = 0; }},
    {"Player3", [](platform::Bank& f, size_t) { f[8] = 3; }},
    {"LastColumn9", [](platform::Bank& f, size_t) { f[9] = 9; }},
    {"LastRow7", [](platform::Bank& f, size_t) { f[10] = 7; }},
    {"TutorialTile0", [](platform::Bank& f, size_t) { f[12] = 0; }},
    {"TutorialTile21", [](platform::Bank& f, size_t) { f[12] = 21; }},
    {"Lesson20", [](platform::Bank& f, size_t) { f[13] = 20; }},
    {"YinCount13", [](platform::Bank& f, size_t) { f[14] = 13; }},
    {"NegativeClock", [](platform::Bank& f, size_t) { f[18] = 0x80; }},
    {"BoardOwner3", [](platform::Bank& f, size_t) { f[23] = 3; }},
    {"BoardElement1", [](platform::Bank& f, size_t) { f[23] = 1, f[24] = 1; }},
    {"BoardElement10", [](platform::Bank& f, size_t) { f[24] = 10; }},
    {"BoardScore3", [](platform::Bank& f, size_t) { f[25] = 3; }},
    {"TileOffTheBoardInRow2", [](platform::Bank& f, size_t) { f[23 + 3 * (8 + 7)] = yang; }},
    {"TileOffTheBoardInRow6",
     [](platform::Bank& f, size_t) { f[23 + 3 * (5 * 8 + 7) + 1] = kindFire; }},
    {"HandOwner3", [](platform::Bank& f, size_t) { f[167 + 4] = 3; }},
    {"YinHandScore9", [](platform::Bank& f, size_t a) { f[yinBlock(a) + 4 + 2] = 9; }},
    {"DeckElement1", [](platform::Bank& f, size_t) { f[167 + 32] = 1; }},
    {"DeckScore3", [](platform::Bank& f, size_t) { f[167 + 33] = 3; }},
    {"LastDeckTileOwner3", [](platform::Bank& f, size_t) { f.back() = 3; }},
};

class DamagedQuickSaveTest : public QuickSaveTest, public ::testing::WithParamInterface<Damage> {};

// The undamaged file decodes first, so the refusal comes from the one change. After it nothing
// reads, the continued game is a new one, and the file stays in place unchanged.
TEST_P(DamagedQuickSaveTest, IsRefusedWholeAndLeftWhereItIs) {
    playSomeTurns(yang);
    g->save();
    platform::Bank bytes = fileBytes();
    ASSERT_TRUE(decodeQuickSave(bytes)) << "the undamaged file reads";
    GetParam().apply(bytes, g->deck[yang].size());
    writeBytes(bytes);

    EXPECT_FALSE(decodeQuickSave(bytes));
    EXPECT_FALSE(readQuickSave());
    EXPECT_FALSE(quickSaveReadable()) << "the main menu offers no CONTINUE GAME";
    std::shared_ptr<TGame> n = continued();
    EXPECT_EQ(n->duration, 0) << "nothing of the file reached the game";
    EXPECT_EQ(n->deckSize[yang], 17) << "a new small Dragon deck, three tiles dealt";
    EXPECT_EQ(n->tiles[4][3].plr, noPlayer);
    EXPECT_EQ(fileBytes(), bytes) << "the file stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedQuickSaveTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuickSaveTest, AMissingFileIsNotReadable) {
    EXPECT_FALSE(quickSaveReadable());
    EXPECT_EQ(continued()->style, styleDragon);
}

// Every value at the ends of its range reads back.
TEST_F(QuickSaveTest, ValuesAtTheEdgesOfTheirRangesAreAccepted) {
    // Each field is set to an accepted extreme, one step short of a value the damaged-file cases
    // refuse. The encoded file must decode to an equal QuickSave.
    QuickSave q;
    q.plrLevel = {0, 4, 0};
    q.style = styleSolitaire;
    q.size = deckLarge;
    q.plr = yin;
    q.lastC = boardColumns;
    q.lastR = boardRows;
    q.turnNum = 255;
    q.tutTileIndex = tutorialTileCount;
    q.tutTextIndex = tutorialLessonCount;
    q.yinCount = 12;
    q.clock = INT32_MAX;
    q.board[7][6] = {yin, kindWater, 2};
    q.board[1][1] = {yang, kindOrvalis, 0};
    q.side[1].hand[3] = {yang, kindMove, 0};
    q.side[1].points[4] = {255, 0};
    q.side[2].deck.assign(25, QuickSaveTile{yin, kindYinYang, 0});
    const platform::Bank b = encodeQuickSave(q);
    // 25 deck tiles at three bytes each give 75 bytes.
    EXPECT_EQ(b.size(), 231u + 75);
    std::optional<QuickSave> back = decodeQuickSave(b);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, q);
}

} // namespace
} // namespace orvalis::testing
