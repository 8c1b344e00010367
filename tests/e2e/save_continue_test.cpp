// Solitaire to its result, and the quick save as a player meets it: a game
// left for the main menu and continued from "quicksave.dat", and a damaged
// file that the main menu refuses.
#include <algorithm>
#include <iterator>
#include <optional>
#include <tuple>

#include "game/quick_save.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "play_fixture.hpp"

namespace orvalis::testing {
namespace {

// Light pixels of the presented frame in a band of rows: the columns of the
// first and last one, or {-1, -1} for none.
std::pair<int, int> lightExtent(int y0, int y1) {
    const platform::Pixmap& pm = hc::presented();
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint32_t p = pm.at(x, y);
            if (platform::redOf(p) > 235 && platform::greenOf(p) > 235 &&
                platform::blueOf(p) > 235) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

TEST_F(PlayTest, SolitaireIsPlayedToItsEndAndTheScoreScreenShowsItsResult) {
    writeOptions("gameStyle:\t4\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\n");
    toMainMenu();
    startGameFromMenu();
    ASSERT_EQ(game->style, styleSolitaire);
    const int yinAtStart = game->yinCount;
    ASSERT_GT(yinAtStart, 0) << "Yin's tiles start on the board";

    Player player;
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            return system->status == statusScoreScreen;
        },
        20000))
        << "the Solitaire game ends: " << state();
    runUntilStatus(statusScoreScreen);
    frames(2);

    const TGame& g = *game;
    EXPECT_EQ(g.scoreMode, 1);
    EXPECT_GT(player.placements, 5);
    EXPECT_EQ(player.prompts, 0) << "Solitaire shows no turn prompt";
    EXPECT_LE(g.yinCount, yinAtStart);
    EXPECT_FALSE(platform::fileKind("quicksave.dat") == platform::FileKind::file)
        << "a finished game leaves no save";

    // The result line is the one its yin count calls for: its drawn width is that text's.
    const Text result = g.yinCount == 0 ? Text(u"Congratulations, you have removed all yin tiles")
                                        : u"Game over, you removed " +
                                              platform::fromUtf8(std::to_string(12 - g.yinCount)) +
                                              u" yin tiles";
    gameText->setFont(0);
    const int width = platform::textWidth(drawableText(result));
    auto [first, last] = lightExtent(300, 300 + platform::textHeight(drawableText(result)));
    ASSERT_GE(first, 0) << "the result line is shown";
    EXPECT_NEAR(last - first + 1, width, 8) << platform::toUtf8(result);
    EXPECT_NEAR((first + last) / 2, 512, 6) << "centred";
    EXPECT_GE(lightExtent(500, 520).first, 0) << "the time taken is shown";
}

// What a player sees of a game and what its next turn depends on.
struct Snapshot {
    std::vector<std::tuple<int, int, int>> board, hands;
    std::array<std::vector<std::tuple<int, int, int>>, 3> decks;
    ScoreTable score;
    int plr, turnNum, lastC, lastR, yinCount;

    static Snapshot of(const TGame& g) {
        Snapshot s{};
        auto tile = [](const TTile& t) { return std::tuple(t.plr, t.element, t.score); };
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                s.board.push_back(tile(g.tiles[c][r]));
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= 3; ++i)
                s.hands.push_back(tile(g.hand[i][p]));
            for (const TTile& t : g.deck[p])
                s.decks[p].push_back(tile(t));
        }
        s.score = g.score;
        s.plr = g.plr;
        s.turnNum = g.turnNum;
        s.lastC = g.lastC;
        s.lastR = g.lastR;
        s.yinCount = g.yinCount;
        return s;
    }
};

TEST_F(PlayTest, AGameLeftForTheMainMenuContinuesFromItsQuickSaveAsItWas) {
    writeOptions("gameStyle:\t1\r\ndeckSize:\t1\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\n");
    toMainMenu();
    startGameFromMenu();

    // Some turns in, at a quiet moment of a side's own turn.
    Player player;
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            const TGame& g = *game;
            return player.placements >= 7 && timer->seconds >= 3 && g.nextTurn == 0 &&
                   g.curTile == 0 && !g.moveCpuTile && !system->effectsInProgress &&
                   system->transInc == 0.0f;
        },
        4000))
        << state();
    const Snapshot before = Snapshot::of(*game);
    const int clockBefore = timer->seconds;
    ASSERT_GT(before.turnNum, 3);

    clickAndRun(985, 22); // the game screen's menu button
    runUntilStatus(statusMainMenu);
    ASSERT_EQ(platform::fileKind("quicksave.dat"), platform::FileKind::file);
    game.reset(); // nothing of the old game is left in memory
    ASSERT_EQ(system->savedGame, 1);

    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    ASSERT_TRUE(game) << "CONTINUE GAME creates the game from the file";
    runUntilStatus(statusGameScreen);
    ASSERT_TRUE(runUntil([&] { return game->fadeInDelay == 0 && !system->lockInput; }, 400));

    const Snapshot after = Snapshot::of(*game);
    EXPECT_EQ(after.board, before.board);
    EXPECT_EQ(after.hands, before.hands);
    EXPECT_EQ(after.decks, before.decks);
    EXPECT_EQ(after.score, before.score);
    EXPECT_EQ(after.plr, before.plr) << "the same side is to move";
    EXPECT_EQ(after.turnNum, before.turnNum);
    EXPECT_EQ(after.lastC, before.lastC);
    EXPECT_EQ(after.lastR, before.lastR);
    EXPECT_EQ(game->deckSize[yang], int(before.decks[yang].size()));
    EXPECT_EQ(game->deckSize[yin], int(before.decks[yin].size()));
    EXPECT_NEAR(timer->seconds, clockBefore, 1) << "the clock runs on from where the game was left";

    // And it plays on from there.
    const int placed = player.placements;
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            return player.placements > placed + 1;
        },
        1000))
        << state();
}

// ---- a game continued in a new run, played on to its end ----

// A two-sided game's record as save writes it, before its board, hands and decks.
QuickSave savedGame(int style, int mover, int yinLevel, int32_t clock) {
    QuickSave q;
    q.plrLevel = {0, levelHuman, yinLevel};
    q.style = style;
    q.plr = mover;
    q.turnNum = 5;
    q.tutTileIndex = 1;
    q.yinCount = 1; // as every two-sided game keeps it
    q.clock = clock;
    return q;
}

void writeSave(const platform::Bank& bytes) {
    std::ofstream out("quicksave.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ContinueTest;

// One moment at which a game is left for the main menu (or a file that the
// old reader left stuck), and what its end must show.
struct Continue {
    const char* name;
    const char* options;
    // The first run: plays to the moment and leaves, so that the file is on disk.
    void (*leave)(ContinueTest& t);
    friend void PrintTo(const Continue& c, std::ostream* os) { *os << c.name; }
};

class ContinueTest : public PlayTest, public ::testing::WithParamInterface<Continue> {
  public:
    // Known at the moment of leaving when no move is left to change them.
    std::optional<std::pair<int, int>> totals;
    std::optional<int> yinCount;
    bool noMoveLeft = false; // the continued game ends without another placement
    bool firstHands = false; // Yin's first hand is still to be dealt

    TGame& g() { return *game; }

    void start() { startGameFromMenu(); }

    // A board of its own, set up in Yang's first turn: the hands and decks
    // given, every other tile gone.
    void lay(const std::vector<std::tuple<int, int, int, int>>& board, std::vector<int> yangHand,
             std::vector<int> yinHand) {
        TGame& t = g();
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c)
                t.setBoardTile(c, r, noPlayer, kindNone, 0, 0);
        for (auto [c, r, owner, element] : board) {
            t.setBoardTile(c, r, owner, element, 1, 0);
            t.tiles[c][r].alpha = 1.0f;
        }
        const std::array<std::vector<int>*, 3> hands{nullptr, &yangHand, &yinHand};
        for (int p = 1; p <= 2; ++p) {
            for (int s = 1; s <= 3; ++s) {
                const int e = s <= int(hands[p]->size()) ? (*hands[p])[s - 1] : kindNone;
                t.setHandTile(s, p, e == kindNone ? noPlayer : p, e, e >= kindWood ? 1 : 0);
            }
            t.deck[p].clear();
            t.deckSize[p] = 0;
        }
        t.setValidTiles();
    }
    void deck(int p, const std::vector<int>& kinds) {
        TGame& t = g();
        t.deck[p].clear();
        for (int k : kinds)
            t.deck[p].push_back(TTile::create(k, k >= kindWood ? 1 : 0, p));
        t.deckSize[p] = int(t.deck[p].size());
    }

    bool quietHumanTurn() {
        const TGame& t = g();
        return system->status == statusGameScreen && settled() && !system->effectsInProgress &&
               !system->lockInput && t.nextTurn == 0 && !t.moveCpuTile &&
               t.plrLevel[t.plr] == levelHuman;
    }
    // The mover places hand slot s on (c, r) with the player's clicks.
    void place(int s, int c, int r) {
        ASSERT_TRUE(runUntil([&] { return quietHumanTurn(); }, 2000)) << state();
        if (g().showPrompt && g().style != styleSolitaire) clickAndRun(40, 600);
        const TTile& h = g().hand[s][g().plr];
        clickAndRun(h.x, h.y);
        ASSERT_EQ(g().curTile, s);
        clickAndRun(g().tiles[c][r].x, g().tiles[c][r].y);
        ASSERT_EQ(std::pair(g().lastC, g().lastR), std::pair(c, r)) << "placed";
    }
    void untilEffects() {
        ASSERT_TRUE(runUntil([&] { return system->effectsInProgress != 0; }, 100))
            << "the placement's effects run";
    }
    void untilFlying() {
        ASSERT_TRUE(runUntil([&] { return g().moveCpuTile != 0; }, 400))
            << "the computer's tile flies";
    }
    void leaveForTheMenu() {
        clickAndRun(985, 22); // the game screen's menu button
        runUntilStatus(statusMainMenu);
    }
    // Leaves while the last move's effects run: no move is left, so the
    // totals now are the end's.
    void leaveDuringTheLastEffects() {
        untilEffects();
        if (g().style != styleSolitaire)
            totals = std::pair(g().getScore(yang, 1), g().getScore(yin, 1));
        noMoveLeft = true;
        leaveForTheMenu();
    }

    // The program quit and started again: nothing of the old run is left.
    void newRun() {
        releaseSharedObjects();
        TSpark::destroyAll();
        TYinYang::destroyAll();
        const int32_t now = platform::clockMs();
        hc::reset();
        hc::setClock(now + 60000);
        hc::setFramePeriodMs(framePeriodMs - 2.0);
        hc::setFlipBudget(200000);
        toMainMenu();
    }
};

// Light or dark pixels of the presented frame in rows [y0, y1) inside the
// score screen's circle: their first and last column.
std::pair<int, int> inkExtent(int y0, int y1, bool light) {
    const platform::Pixmap& pm = hc::presented();
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 262; x < 762; ++x) {
            uint32_t p = pm.at(x, y);
            const int r = platform::redOf(p), gr = platform::greenOf(p), b = platform::blueOf(p);
            if (light ? (r > 235 && gr > 235 && b > 235) : (r < 20 && gr < 20 && b < 20)) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    return {first, last};
}

// A Ko: Yang's pair of Water tiles on (4, 3) and (4, 4) destroys Yin's Fire on (5, 3).
void yangDestroysWithTheLastTile(ContinueTest& t) {
    t.start();
    t.lay({{4, 3, yang, kindWater}, {5, 3, yin, kindFire}}, {kindWater}, {});
    t.place(1, 4, 4);
    t.leaveDuringTheLastEffects();
}

const Continue continues[] = {
    {"LastMoveDragonByTheComputer", "gameStyle:\t1\r\nyangPlayer:\t0\r\nyinPlayer:\t4\r\n",
     [](ContinueTest& t) {
         // Yang plays on (3, 3); the Master's Water then destroys Yang's Fire
         // on (4, 3) with its Water on (4, 4), from (5, 3) or (3, 4).
         t.start();
         t.lay({{4, 3, yang, kindFire}, {4, 4, yin, kindWater}}, {kindEarth}, {kindWater});
         t.place(1, 3, 3);
         t.untilFlying();
         t.untilEffects();
         ASSERT_NE(t.g().tiles[4][3].alpha, 1.0f) << "the Fire is destroyed";
         t.leaveDuringTheLastEffects();
     }},
    {"LastMoveTigerHotseatYinPassesThenItEnds",
     "gameStyle:\t3\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\nplayerPrompt:\t0\r\n",
     yangDestroysWithTheLastTile},
    {"LastMoveSnakeByYinEndsAtOnce",
     "gameStyle:\t2\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\nplayerPrompt:\t1\r\n",
     [](ContinueTest& t) {
         // Yin's pair of Water tiles on (4, 3) and (4, 4) destroys Yang's Fire on (5, 3).
         t.start();
         t.lay({{4, 3, yin, kindWater}, {5, 3, yang, kindFire}}, {kindWood}, {kindWater});
         t.place(1, 4, 2);
         t.place(1, 4, 4);
         t.leaveDuringTheLastEffects();
     }},
    {"LastMoveSolitaire", "gameStyle:\t4\r\nyangPlayer:\t0\r\n",
     [](ContinueTest& t) {
         t.start();
         std::vector<std::tuple<int, int, int, int>> board{{1, 1, yang, kindWater}};
         for (int r = 2; r <= 6; r += 2)
             for (int c = 1; c <= 7; c += 2)
                 board.emplace_back(c, r, yin, c == 1 && r == 2 ? kindFire : kindEarth);
         t.lay(board, {kindWater}, {});
         t.place(1, 2, 1); // Yang's last tile destroys the Fire on (1, 2)
         t.yinCount = 11;
         t.leaveDuringTheLastEffects();
     }},
    {"DuringTheSparksOfTheLastYinTile", "gameStyle:\t4\r\nyangPlayer:\t0\r\n",
     [](ContinueTest& t) {
         t.start();
         t.lay({{1, 1, yang, kindWater}, {1, 2, yin, kindFire}}, {kindWater, kindWood}, {});
         t.deck(yang, {kindEarth, kindMetal});
         t.g().yinCount = 1; // as counted at the start of the turn
         t.place(1, 2, 1);
         t.yinCount = 0; // and Yang still holds a tile
         t.leaveDuringTheLastEffects();
     }},
    {"DuringYangsFirstTurn", "gameStyle:\t1\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t1\r\n",
     [](ContinueTest& t) {
         t.start();
         // Decks that a deal allowing special tiles would hardly leave without one.
         t.deck(yang, {kindWood, kindFire});
         t.deck(yin, {kindOrvalis, kindYinYang, kindYinYang, kindMove, kindMove, kindWood, kindFire,
                      kindEarth});
         t.firstHands = true;
         t.leaveForTheMenu();
     }},
    {"DuringAComputersFlight",
     "gameStyle:\t3\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t2\r\n",
     [](ContinueTest& t) {
         t.start();
         t.deck(yang, {kindWood});
         t.deck(yin, {kindMetal, kindWater});
         t.place(1, 4, 3);
         t.untilFlying();
         t.leaveForTheMenu();
     }},
    {"AStuckFileOfTheOldReader", "",
     [](ContinueTest& t) {
         // Yang to move with empty hands and decks, as the old reader left a game stuck.
         QuickSave q = savedGame(styleDragon, yang, levelNovice, 412);
         q.board[4][3] = {yang, kindWood, 1};
         q.board[5][3] = {yin, kindFire, 2};
         q.side[yin].points[kindFire - kindWood] = {0, 3}; // Yin's Seng
         writeSave(encodeQuickSave(q));
         t.totals = std::pair(0, 3);
         t.noMoveLeft = true;
     }},
};

TEST_P(ContinueTest, ReachesTheScoreScreenWithItsResult) {
    writeOptions(GetParam().options);
    toMainMenu();
    GetParam().leave(*this);
    if (HasFatalFailure()) return;
    ASSERT_EQ(platform::fileKind("quicksave.dat"), platform::FileKind::file);

    newRun();
    ASSERT_EQ(system->savedGame, 1);
    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    ASSERT_TRUE(game) << "CONTINUE GAME creates the game from the file";
    if (firstHands) {
        EXPECT_EQ(game->turnNum, 1) << "Yang's first turn";
    }

    Player player;
    bool yinDealt = false;
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            if (game && firstHands && !yinDealt && game->plr == yin &&
                game->hand[1][yin].plr == yin) {
                yinDealt = true;
                for (int s = 1; s <= 3; ++s)
                    EXPECT_GE(game->hand[s][yin].element, kindWood)
                        << "Yin's first hand, slot " << s;
            }
            return system->status == statusScoreScreen && settled();
        },
        6000))
        << "the continued game ends: " << state();
    frames(2);
    EXPECT_TRUE(!firstHands || yinDealt);

    const TGame& t = *game;
    EXPECT_EQ(t.scoreMode, 1);
    EXPECT_NE(platform::fileKind("quicksave.dat"), platform::FileKind::file)
        << "the ended game removes its save";
    const int a = t.getScore(yang, 1), b = t.getScore(yin, 1);
    if (totals) {
        EXPECT_EQ(std::pair(a, b), *totals) << "the totals of the game that was left";
    }
    if (yinCount) {
        EXPECT_EQ(t.yinCount, *yinCount);
    }
    if (noMoveLeft) {
        EXPECT_EQ(player.placements, 0) << "no move was left";
    }

    // The result line the scores call for, at its drawn width.
    Text result;
    int y = 570;
    bool light = true; // Yang's line and Solitaire's are white, Yin's and a draw's black
    if (t.style == styleSolitaire) {
        y = 300;
        result = t.yinCount == 0
                     ? Text(u"Congratulations, you have removed all yin tiles")
                     : u"Game over, you removed " +
                           platform::fromUtf8(std::to_string(12 - t.yinCount)) + u" yin tiles";
    } else {
        result = a > b   ? u"YANG PLAYER " + t.getPlayerType(t.plrLevel[yang], 1) + u" WINS"
                 : b > a ? u"YIN PLAYER " + t.getPlayerType(t.plrLevel[yin], 1) + u" WINS"
                         : Text(u"GAME IS A DRAW");
        light = a > b;
    }
    gameText->setFont(0);
    auto [first, last] =
        inkExtent(y + 4, y + platform::textHeight(drawableText(result)) - 4, light);
    ASSERT_GE(first, 0) << "the result line is shown";
    EXPECT_NEAR(last - first + 1, platform::textWidth(drawableText(result)), 10)
        << platform::toUtf8(result);
}

INSTANTIATE_TEST_SUITE_P(Moments, ContinueTest, ::testing::ValuesIn(continues),
                         [](const auto& info) { return std::string(info.param.name); });

// Left again before its fade-in ends, a continued game comes back from memory
// without that fade-in; its computer still gets to move, and its fade-in ends
// there: the clock taken up from the game, the input free, the clock shown.
TEST_F(PlayTest, AContinuedGameLeftDuringItsFadeInGoesOnFromMemory) {
    QuickSave q = savedGame(styleTiger, yin, levelNovice, 90);
    q.board[4][3] = {yang, kindWood, 1};
    for (int p = 1; p <= 2; ++p)
        for (int i = 1; i <= 3; ++i)
            q.side[p].hand[i] = {p, kindEarth, 1};
    writeSave(encodeQuickSave(q));
    writeOptions("");
    toMainMenu();
    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    runUntilStatus(statusGameScreen);
    ASSERT_TRUE(runUntil([] { return timer->seconds == 2; }, 200)) << "the board's hold";
    clickAndRun(985, 22);
    runUntilStatus(statusMainMenu);
    frames(60); // the clock runs on behind the menu
    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    runUntilStatus(statusGameScreen);
    ASSERT_TRUE(runUntil([] { return game->plr == yang && game->nextTurn == 0; }, 1000))
        << "the computer's move is played: " << state();
    EXPECT_EQ(game->tiles[4][3].element, kindWood);
    EXPECT_EQ(game->fadeInDelay, 0);
    EXPECT_FALSE(system->lockInput) << "Yang, a human, can play";
    EXPECT_GE(timer->seconds, 90) << "the clock goes on from the game's own";
    EXPECT_LT(timer->seconds, 100);
}

// A quick save whose bytes are right but for one damage.
struct Damage {
    const char* name;
    std::function<void(platform::Bank&)> apply;
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }
};

class DamagedSaveTest : public PlayTest, public ::testing::WithParamInterface<Damage> {
  protected:
    static platform::Bank validSave() {
        QuickSave q = savedGame(styleDragon, yang, levelHuman, 30);
        q.board[3][2] = {yang, kindWood, 1};
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= 3; ++i)
                q.side[p].hand[i] = {p, kindFire, 1};
            q.side[p].deck.assign(5, QuickSaveTile{p, kindWater, 1});
        }
        return encodeQuickSave(q);
    }
};

TEST_P(DamagedSaveTest, IsRefusedByTheMainMenuAndLeftWhereItIs) {
    platform::Bank bytes = validSave();
    ASSERT_TRUE(decodeQuickSave(bytes).has_value()) << "the undamaged file is a valid save";
    GetParam().apply(bytes);
    writeSave(bytes);
    writeOptions("");
    toMainMenu();
    EXPECT_EQ(system->savedGame, 0) << "CONTINUE GAME is disabled";

    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    frames(10);
    EXPECT_FALSE(game) << "no game is created";
    EXPECT_EQ(system->status, statusMainMenu) << "the main menu stays";
    EXPECT_EQ(system->transInc, 0.0f) << "and no screen change begins";

    std::ifstream in("quicksave.dat", std::ios::binary);
    ASSERT_TRUE(in) << "the file is left where it is";
    platform::Bank kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, bytes) << "and as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSaveTest,
    ::testing::Values(Damage{"OneByteShort", [](platform::Bank& b) { b.pop_back(); }},
                      Damage{"FirstTagWrong", [](platform::Bank& b) { b[0] ^= 0x20; }},
                      Damage{"StyleOutOfRange",
                             [](platform::Bank& b) {
                                 QuickSave q = *decodeQuickSave(b);
                                 q.style = 7;
                                 b = encodeQuickSave(q);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
