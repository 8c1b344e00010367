// Whole games played through the real screens: from the main menu and the
// set-up screen to the score screen, the end tune and the high-score table.
#include "play_fixture.hpp"

#include "kit/sounds.hpp"
#include "shell/high_score.hpp"

namespace orvalis::testing {
namespace {

// Counts the cells owned by any player, walking the 1-based rows and columns and indexing tiles
// column first.
int tilesOnBoard(const TGame& g) {
    int n = 0;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c)
            n += g.tiles[c][r].plr != noPlayer ? 1 : 0;
    return n;
}

// A table every win beats: score 0 against a human with the large deck.
void writeEasyHighScores() {
    // Every place from 1 to 10 of every style from 1 to 4 is filled, so a new winner must push out
    // an "Easy" entry; the hotseat test relies on place 2 still holding one afterwards.
    HighScoreTable t;
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 10; ++p) {
            THighScore& e = t[size_t(s)][size_t(p)];
            e.name = u"Easy";
            e.deck = 1;
            e.duration = 36000;
        }
    std::vector<uint8_t> bytes = high_score_file::encode(t, [] { return 7; });
    // Truncates any earlier table in the working directory; the test calls this before toMainMenu
    // so the screens meet this table.
    std::ofstream out("data.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Pixels of the presented frame in a box that are nearly white and nearly
// black; the score screen's grey holds neither.
std::pair<int, int> inkIn(int x, int y, int w, int h) {
    // A pixel counts as light only when all three channels exceed 235 and as dark only when all
    // are below 20; for example (240, 240, 240) is light, while (128, 128, 128) is neither.
    const platform::Pixmap& pm = hc::presented();
    int light = 0, dark = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            uint32_t p = pm.at(i, j);
            int r = platform::redOf(p), g = platform::greenOf(p), b = platform::blueOf(p);
            light += r > 235 && g > 235 && b > 235;
            dark += r < 20 && g < 20 && b < 20;
        }
    return {light, dark};
}

TEST_F(PlayTest, AHotseatDragonGameIsPlayedToTheScoreScreenAndItsWinnerEntersTheTable) {
    writeEasyHighScores();
    // The test's asserts confirm that these values select the Dragon style with a human on both
    // sides.
    writeOptions("gameStyle:\t1\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\n");
    toMainMenu();
    startGameFromMenu();
    ASSERT_EQ(game->style, styleDragon);
    ASSERT_EQ(game->plrLevel[yang], levelHuman);
    ASSERT_EQ(game->plrLevel[yin], levelHuman);

    Player player;
    bool tuneBeforeScores = false;
    // Each frame the scripted player acts once; any start of sound 0 before the score screen is
    // recorded, and the run fails after 20000 frames without reaching it.
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            if (system->status != statusScoreScreen && sfx->sounds->playing(0))
                tuneBeforeScores = true;
            return system->status == statusScoreScreen;
        },
        20000))
        << "the game reaches the score screen: " << state();

    const TGame& g = *game;
    EXPECT_EQ(g.scoreMode, 1);
    // Both decks at 0 show the game ran until every tile was dealt.
    EXPECT_EQ(g.deckSize[yang], 0);
    EXPECT_EQ(g.deckSize[yin], 0);
    EXPECT_GT(tilesOnBoard(g), 10);
    EXPECT_GT(player.prompts, 30) << "each hotseat turn began with the prompt";
    EXPECT_FALSE(platform::fileKind("quicksave.dat") == platform::FileKind::file);

    // The end tune waits for the music to fade, then plays on the score screen.
    EXPECT_FALSE(tuneBeforeScores);
    // Sound 0 must start within 60 frames of the score screen.
    EXPECT_TRUE(runUntil([&] { return sfx->sounds->playing(0) != 0; }, 60)) << "the end tune plays";
    // The music fades to at most 0.25, while the stored setting keeps 0.5.
    EXPECT_LE(sfx->music->getVolume(), 0.25f);
    EXPECT_FLOAT_EQ(system->musicVol, 0.5f) << "the music setting keeps the volume before the fade";

    // The side with the higher total wins; for example, a = 14 and b = 9 make Yang the winner and
    // the expected place-1 score 14.
    const int a = g.getScore(yang, 1), b = g.getScore(yin, 1);
    ASSERT_NE(a, b) << "this seeded game has a winner";
    const int winner = a > b ? yang : yin;
    runUntilStatus(statusScoreScreen);
    // Yang's win is announced in white, Yin's in black.
    auto [light, dark] = inkIn(300, 570, 424, 22);
    // More than 20 white pixels in the box for a Yang win, or black ones for a Yin win.
    EXPECT_GT(winner == yang ? light : dark, 20) << "the result line is shown";
    EXPECT_EQ(system->updateScores, 1);
    EXPECT_EQ(system->scoreStyle, styleDragon);
    EXPECT_EQ(system->hscore[styleDragon][1].score, winner == yang ? a : b);
    EXPECT_EQ(system->hscore[styleDragon][1].colour, winner);
    EXPECT_TRUE(system->hscore[styleDragon][2].name.starts_with(u"Easy"))
        << "only the winner is entered";

    // The Continue option at (512, 675) leads on to the high-score table.
    clickOption(u"Continue", 512, 675, true);
    runUntilStatus(statusHighScores);
}

// One game against each strength; the styles and deck sizes spread over them.
struct CpuGame {
    const char* name;
    int style, deck, level;
    int cpuSide;
};

// Gives gtest the case's name instead of a byte dump.
void PrintTo(const CpuGame& c, std::ostream* os) {
    *os << c.name;
}

class CpuGameTest : public PlayTest, public ::testing::WithParamInterface<CpuGame> {};

TEST_P(CpuGameTest, IsPlayedToItsEndWithNoStuckTurn) {
    const CpuGame& c = GetParam();
    const int human = c.cpuSide == yin ? yang : yin;
    // The computer's level goes on its own side's line, and 0 on the other side's line.
    writeOptions("gameStyle:\t" + std::to_string(c.style) + "\r\ndeckSize:\t" +
                 std::to_string(c.deck) + "\r\nyangPlayer:\t" +
                 std::to_string(c.cpuSide == yang ? c.level : 0) + "\r\nyinPlayer:\t" +
                 std::to_string(c.cpuSide == yin ? c.level : 0) + "\r\n");
    toMainMenu();
    startGameFromMenu();
    ASSERT_EQ(game->style, c.style);
    ASSERT_EQ(game->size, c.deck);
    ASSERT_EQ(game->plrLevel[c.cpuSide], c.level);
    ASSERT_EQ(game->plrLevel[human], levelHuman);

    Player player;
    int flights = 0, landings = 0, waiting = 0, longestWait = 0;
    int wasFlying = 0;
    bool landedOnTarget = true;
    int targetC = 0, targetR = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            player.step();
            TGame& g = *game;
            // A flight starts on the frame where moveCpuTile turns on after being off; its target
            // (cpuC, cpuR) is kept for the landing check.
            if (g.moveCpuTile && !wasFlying) {
                ++flights;
                targetC = g.cpuC;
                targetR = g.cpuR;
                EXPECT_EQ(system->lockInput, 1) << "input is locked while the tile flies";
            }
            // A landing is the frame where moveCpuTile turns off; it must leave lastC and lastR at
            // that same target.
            if (!g.moveCpuTile && wasFlying) {
                ++landings;
                landedOnTarget = landedOnTarget && g.lastC == targetC && g.lastR == targetR;
            }
            wasFlying = g.moveCpuTile;
            // The computer's side to move with nothing running: its move is due.
            bool cpuIdle = g.plr == c.cpuSide && !g.moveCpuTile && !system->effectsInProgress &&
                           system->status == statusGameScreen && g.scoreMode == 0;
            // Counts consecutive idle frames on the computer's turn and resets to 0 on any other
            // frame, so longestWait is the longest stall.
            waiting = cpuIdle ? waiting + 1 : 0;
            longestWait = std::max(longestWait, waiting);
            return system->status == statusScoreScreen;
        },
        20000))
        << "the game ends: " << state();

    EXPECT_GT(flights, 10) << "the computer's tiles fly into place";
    // Equal counts mean no flight was still in the air when the score screen came.
    EXPECT_EQ(landings, flights);
    EXPECT_TRUE(landedOnTarget) << "each flight lands on its target, which becomes the last move";
    EXPECT_LE(longestWait, 3) << "the computer moves within a frame or two of its turn";
    EXPECT_EQ(game->scoreMode, 1);
    EXPECT_EQ(system->lockInput, 0);
    EXPECT_TRUE(runUntil([&] { return !system->effectsInProgress; }, 200)) << "the effects end";
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Strengths, CpuGameTest,
    ::testing::Values(CpuGame{"NoviceDragonSmall", styleDragon, deckSmall, 1, yin},
                      CpuGame{"AcolyteSnakeLarge", styleSnake, deckLarge, 2, yin},
                      CpuGame{"AdeptTigerSmall", styleTiger, deckSmall, 3, yang},
                      CpuGame{"MasterDragonLarge", styleDragon, deckLarge, 4, yin}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
