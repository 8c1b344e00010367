// Solitaire to its result, and the quick save as a player meets it: a game
// left for the main menu and continued from "quicksave.dat", and a damaged
// file that the main menu refuses.
#include <algorithm>
#include <iterator>
#include <tuple>

#include "game/quick_save.hpp"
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
            if (platform::redOf(p) > 235 && platform::greenOf(p) > 235 && platform::blueOf(p) > 235) {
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
    ASSERT_TRUE(runUntil([&] {
        player.step();
        return system->status == 11;
    }, 20000)) << "the Solitaire game ends: " << state();
    runUntilStatus(11);
    frames(2);

    const TGame& g = *game;
    EXPECT_EQ(g.scoreMode, 1);
    EXPECT_GT(player.placements, 5);
    EXPECT_EQ(player.prompts, 0) << "Solitaire shows no turn prompt";
    EXPECT_LE(g.yinCount, yinAtStart);
    EXPECT_FALSE(platform::fileKind("quicksave.dat") == platform::FileKind::file) << "a finished game leaves no save";

    // The result line is the one its yin count calls for: its drawn width is that text's.
    const Text result = g.yinCount == 0
                            ? Text(u"Congratulations, you have removed all yin tiles")
                            : u"Game over, you removed " + platform::fromUtf8(std::to_string(12 - g.yinCount)) +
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
            for (int c = 1; c <= boardColumns; ++c) s.board.push_back(tile(g.tiles[c][r]));
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= 3; ++i) s.hands.push_back(tile(g.hand[i][p]));
            for (const TTile& t : g.deck[p]) s.decks[p].push_back(tile(t));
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
    ASSERT_TRUE(runUntil([&] {
        player.step();
        const TGame& g = *game;
        return player.placements >= 7 && timer->seconds >= 3 && g.nextTurn == 0 && g.curTile == 0 && !g.moveCpuTile &&
               !system->effectsInProgress && system->transInc == 0.0f;
    }, 4000)) << state();
    const Snapshot before = Snapshot::of(*game);
    const int clockBefore = timer->seconds;
    ASSERT_GT(before.turnNum, 3);

    clickAndRun(985, 22);   // the game screen's menu button
    runUntilStatus(1);
    ASSERT_EQ(platform::fileKind("quicksave.dat"), platform::FileKind::file);
    game.reset();   // nothing of the old game is left in memory
    ASSERT_EQ(system->savedGame, 1);

    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    ASSERT_TRUE(game) << "CONTINUE GAME creates the game from the file";
    runUntilStatus(10);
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
    ASSERT_TRUE(runUntil([&] {
        player.step();
        return player.placements > placed + 1;
    }, 1000)) << state();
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
        QuickSave q;
        q.plrLevel = {0, 0, 0};
        q.style = styleDragon;
        q.plr = yang;
        q.turnNum = 4;
        q.tutTileIndex = 1;
        q.clock = 30;
        q.board[3][2] = {yang, kindWood, 1};
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= 3; ++i) q.side[p].hand[i] = {p, kindFire, 1};
            q.side[p].deck.assign(5, QuickSaveTile{p, kindWater, 1});
        }
        return encodeQuickSave(q);
    }
};

TEST_P(DamagedSaveTest, IsRefusedByTheMainMenuAndLeftWhereItIs) {
    platform::Bank bytes = validSave();
    ASSERT_TRUE(decodeQuickSave(bytes).has_value()) << "the undamaged file is a valid save";
    GetParam().apply(bytes);
    {
        std::ofstream out("quicksave.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    writeOptions("");
    toMainMenu();
    EXPECT_EQ(system->savedGame, 0) << "CONTINUE GAME is disabled";

    clickOption(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40, true);
    frames(10);
    EXPECT_FALSE(game) << "no game is created";
    EXPECT_EQ(system->status, 1) << "the main menu stays";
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
                      Damage{"StyleOutOfRange", [](platform::Bank& b) {
                                 QuickSave q = *decodeQuickSave(b);
                                 q.style = 7;
                                 b = encodeQuickSave(q);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
