// A finished game, whichever way the player leaves it: its result is shown,
// a winning human's result is in the high-score table, it never comes back
// as a board waiting for a move, and the main menu plays its theme at the
// set volume. At 10 frames a second the end's music fade still runs when
// the quickest way out reaches the main menu.
#include <limits>

#include "kit/music.hpp"
#include "platform/input.hpp"
#include "play_fixture.hpp"

namespace orvalis::testing {
namespace {

enum class Leave {
    escapeDuringTheEndFade, // Escape while the board fades toward the result, then "Continue"
    escapeOnTheScore,       // Escape as the result fades in, and again once it is shown
    scoreContinue,          // the score screen's "Continue" (and the high scores' "Menu")
};

struct Ending {
    const char* name;
    const char* options;
    Leave leave;
    bool yangWins; // else a draw, which enters nothing
    float musicVol;
    double frameMs = framePeriodMs;
};

void PrintTo(const Ending& e, std::ostream* os) {
    *os << e.name;
}

constexpr const char* dragon =
    "gameStyle:\t1\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t1\r\n";
constexpr const char* snake =
    "gameStyle:\t2\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t3\r\n";
constexpr const char* tiger =
    "gameStyle:\t3\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t0\r\nplayerPrompt:\t0\r\n";
constexpr const char* solitaire = "gameStyle:\t4\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\n";

const Ending endings[] = {
    {"EscapeDuringTheEndFadeDragon", dragon, Leave::escapeDuringTheEndFade, true, 0.5f},
    {"EscapeDuringTheEndFadeSnake", snake, Leave::escapeDuringTheEndFade, true, 0.5f},
    {"EscapeDuringTheEndFadeTigerHotseat", tiger, Leave::escapeDuringTheEndFade, true, 0.5f},
    {"EscapeDuringTheEndFadeTigerDraw", tiger, Leave::escapeDuringTheEndFade, false, 0.5f},
    {"EscapeDuringTheEndFadeSolitaire", solitaire, Leave::escapeDuringTheEndFade, true, 0.5f},
    {"EscapeOnTheScoreScreenAtFullVolume", dragon, Leave::escapeOnTheScore, true, 1.0f, 100.0},
    {"EscapeOnTheScoreScreenSolitaire", solitaire, Leave::escapeOnTheScore, true, 1.0f},
    {"ScoreScreenContinueDraw", tiger, Leave::scoreContinue, false, 0.5f},
    {"ThroughTheHighScoresTiger", tiger, Leave::scoreContinue, true, 0.5f},
    {"ThroughTheHighScoresSolitaire", solitaire, Leave::scoreContinue, true, 0.75f},
};

class EndOfGameTest : public PlayTest, public ::testing::WithParamInterface<Ending> {
  protected:
    // Every frame from the game's end on: a settled game screen of a finished game is a dead board.
    void frame() {
        runFrame();
        if (system->status == statusGameScreen && game && game->scoreMode == 1 &&
            system->transInc == 0.0f)
            deadBoard = true;
    }
    void run(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    void until(int status) {
        ASSERT_TRUE(
            runUntil([&] { return system->status == status && settled(); }, 400, [&] { frame(); }))
            << "status " << system->status << " instead of " << status;
    }
    void option(const Text& txt, int x, int y) {
        gameText->setFont(0);
        click(x, y + platform::textHeight(drawableText(txt)) / 2);
        run(3);
    }
    static void tapEscape() {
        const int64_t f = hc::frameNumber();
        hc::schedule({f, hc::EventKind::keyDown, 0, 0, platform::vk::escape});
        hc::schedule({f, hc::EventKind::keyUp, 0, 0, platform::vk::escape});
    }

    // Places no stored result could keep this one out of.
    static void weakTable(int style) {
        for (int j = 1; j <= 10; ++j) {
            THighScore& e = system->hscore[size_t(style)][size_t(j)];
            e = THighScore{};
            e.deck = style == styleSolitaire ? 0 : 1;
            e.duration = std::numeric_limits<int>::max();
        }
    }

    // The result line of the score screen drawn in its own light or dark ink.
    static bool resultShown(const TGame& g) {
        const bool light = g.style == styleSolitaire || g.getScore(yang, 1) > g.getScore(yin, 1);
        const int y0 = g.style == styleSolitaire ? 300 : 570;
        const platform::Pixmap& pm = hc::presented();
        int ink = 0;
        for (int y = y0 + 4; y < y0 + 18; ++y)
            for (int x = 300; x < 724; ++x) {
                const uint32_t p = pm.at(x, y);
                const int r = platform::redOf(p), gr = platform::greenOf(p),
                          b = platform::blueOf(p);
                ink += light ? r > 235 && gr > 235 && b > 235 : r < 20 && gr < 20 && b < 20;
            }
        return ink > 20;
    }

    void expectTheme(const char* where) {
        TMusic& m = *sfx->music;
        EXPECT_EQ(m.currentSong, 0) << where;
        EXPECT_FLOAT_EQ(system->musicVol, GetParam().musicVol) << where << ": the setting is kept";
        const int64_t before = platform::channelPosition(m.songChannel);
        run(40); // longer than any fade left over from the game's end
        EXPECT_FLOAT_EQ(m.getVolume(), GetParam().musicVol) << where;
        EXPECT_FALSE(platform::channelPaused(m.songChannel)) << where;
        EXPECT_GT(platform::channelPosition(m.songChannel), before)
            << where << ": the theme plays on";
    }

    bool deadBoard = false;
};

TEST_P(EndOfGameTest, TheResultIsSeenAndEnteredAndNoBoardWaits) {
    const Ending& e = GetParam();
    writeOptions(e.options + std::string("musicVol:\t") + std::to_string(e.musicVol) + "\r\n");
    hc::setFramePeriodMs(e.frameMs - 2.0);
    toMainMenu();
    startGameFromMenu();
    std::shared_ptr<TGame> played = game;
    const int style = played->style;
    weakTable(style);
    played->score[kindFire][kindSeng][yang] = e.yangWins ? 5 : 2;
    played->score[kindFire][kindSeng][yin] = e.yangWins || style == styleSolitaire ? 0 : 2;

    played->endGame();
    EXPECT_EQ(system->updateScores, e.yangWins ? 1 : 0);
    const THighScore entered = system->hscore[size_t(style)][1];
    if (e.yangWins) {
        EXPECT_EQ(entered.colour, yang);
        EXPECT_EQ(style == styleSolitaire ? entered.duration : entered.score,
                  style == styleSolitaire ? played->duration : played->getScore(yang, 1));
    }

    switch (e.leave) {
    case Leave::escapeDuringTheEndFade:
        tapEscape();
        run(3);
        tapEscape(); // and once more, deep in the fade
        until(statusScoreScreen);
        ASSERT_TRUE(resultShown(*played)) << "the result, not the main menu";
        break;
    case Leave::escapeOnTheScore:
        ASSERT_TRUE(
            runUntil([&] { return system->status == statusScoreScreen; }, 100, [&] { frame(); }));
        tapEscape();
        until(statusScoreScreen);
        ASSERT_TRUE(resultShown(*played));
        tapEscape();
        break;
    case Leave::scoreContinue:
        until(statusScoreScreen);
        ASSERT_TRUE(resultShown(*played));
        break;
    }
    if (e.leave != Leave::escapeOnTheScore) {
        option(u"Continue", 512, 675);
        if (e.yangWins) {
            until(statusHighScores);
            option(u"Menu", 512, 655);
        }
    }
    until(statusMainMenu);
    expectTheme("the main menu after the game");

    // Taken up again, a finished game shows its result; its "Continue" then releases it.
    for (int visits = 0; game && visits < 3; ++visits) {
        EXPECT_EQ(game, played);
        option(u"CONTINUE GAME", TSystem::menuX, TSystem::menuY + 15 + 40);
        until(statusScoreScreen);
        EXPECT_TRUE(resultShown(*played)) << "CONTINUE GAME shows the result";
        option(u"Continue", 512, 675);
        until(statusMainMenu);
        expectTheme("the main menu after the result again");
    }
    EXPECT_FALSE(game) << "the finished game is released";
    EXPECT_EQ(system->savedGame, 0) << "CONTINUE GAME is off: the ended game left no save";
    EXPECT_FALSE(deadBoard) << "a finished game came back as a board";

    const THighScore& kept = system->hscore[size_t(style)][1];
    EXPECT_EQ(kept.colour, entered.colour);
    EXPECT_EQ(kept.score, entered.score);
    EXPECT_EQ(kept.duration, entered.duration);
    if (!e.yangWins) {
        EXPECT_EQ(kept.colour, 0) << "a draw enters nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, EndOfGameTest, ::testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
