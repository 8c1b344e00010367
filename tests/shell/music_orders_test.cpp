// The music across orders of screens: each step goes through the real screens
// and checks what plays once the screen is fully shown.
#include <ostream>
#include <vector>

#include "kit/music.hpp"
#include "kit/sounds.hpp"
#include "screens_fixture.hpp"

namespace orvalis::testing {
namespace {

enum class Step {
    game,           // a new game from the main menu: song 1 or 2
    drawToScore,    // the game ends drawn: the music fades out and stays paused
    winToScore,     // the same, won by Yang, the human: a high-score entry waits
    scoreToMenu,    // "Continue" without an entry: the theme
    scoreToEntry,   // "Continue" after a won game: the entry screen, still silent
    entryToMenu,    // "Menu": the theme
    pause,          // P and a key: the same song goes on
    throughSongs,   // the game songs end one after another: the next one plays
    scoreToNetwork, // the network set-up screen after a game: still silent
    networkToGame,  // a game from there: song 1 or 2 at the set volume
};

struct MusicOrder {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const MusicOrder& o, std::ostream* os) {
    *os << o.name;
}

const MusicOrder musicOrders[] = {
    {"GameScoreMenu", {Step::game, Step::drawToScore, Step::scoreToMenu}},
    {"GameScoreEntryMenu", {Step::game, Step::winToScore, Step::scoreToEntry, Step::entryToMenu}},
    {"ThreeGamesInARow",
     {Step::game, Step::drawToScore, Step::scoreToMenu, Step::game, Step::winToScore,
      Step::scoreToEntry, Step::entryToMenu, Step::game, Step::drawToScore, Step::scoreToMenu}},
    {"PauseAndResume",
     {Step::game, Step::pause, Step::pause, Step::drawToScore, Step::scoreToMenu}},
    {"LongGame",
     {Step::game, Step::throughSongs, Step::pause, Step::winToScore, Step::scoreToEntry,
      Step::entryToMenu}},
    {"ScoreNetworkGame",
     {Step::game, Step::drawToScore, Step::scoreToNetwork, Step::networkToGame}},
};

constexpr float setVolume = 0.75f;

class MusicOrderTest : public ScreensTest, public ::testing::WithParamInterface<MusicOrder> {
  protected:
    static TMusic& music() { return *sfx->music; }
    static bool audible() {
        const auto& ch = music().songChannel;
        return platform::channelPlaying(ch) && !platform::channelPaused(ch) &&
               platform::channelVolume(ch) > 0.0f;
    }
    void expectPlaying(bool theme, const char* where) {
        EXPECT_TRUE(audible()) << where;
        EXPECT_FLOAT_EQ(music().getVolume(), setVolume) << where;
        if (theme)
            EXPECT_EQ(music().currentSong, 0) << where;
        else
            EXPECT_TRUE(music().currentSong == 1 || music().currentSong == 2) << where;
        const int64_t before = platform::channelPosition(music().songChannel);
        frames(10);
        EXPECT_GT(platform::channelPosition(music().songChannel), before)
            << where << ": it plays on";
    }
    void expectSilent(const char* where) {
        EXPECT_FALSE(audible()) << where;
        EXPECT_EQ(music().getVolume(), 0.0f) << where;
        EXPECT_EQ(system->musicVol, setVolume) << where << ": the setting is kept";
    }
    void enter(int status) {
        runUntilStatus(status);
        ASSERT_TRUE(settle());
    }

    void run(Step step) {
        switch (step) {
        case Step::game:
            system->gs = 1; // Dragon, Yang the human against the computer
            clickAndRun(TSystem::menuX, menuOptionY(0)); // NEW GAME
            enter(statusGameSetup);
            clickAndRun(535, 483); // PLAY GAME
            enter(statusGameScreen);
            expectPlaying(false, "game");
            break;
        case Step::drawToScore:
        case Step::winToScore:
            if (step == Step::winToScore) game->score[5][1][1] = 5;
            game->endGame();
            enter(statusScoreScreen);
            expectSilent("score screen");
            break;
        case Step::scoreToMenu:
            ASSERT_EQ(system->updateScores, 0);
            clickAndRun(512, 678);
            enter(statusMainMenu);
            expectPlaying(true, "main menu");
            break;
        case Step::scoreToEntry:
            ASSERT_EQ(system->updateScores, 1);
            clickAndRun(512, 678);
            enter(statusHighScores);
            expectSilent("high-score entry");
            break;
        case Step::entryToMenu:
            clickAndRun(512, 658);
            enter(statusMainMenu);
            expectPlaying(true, "main menu");
            break;
        case Step::pause: {
            const auto song = music().songSound;
            tapKey('P');
            frames(1);
            hc::ScriptedEvent key;
            key.frame = hc::frameNumber() + 5;
            key.kind = hc::EventKind::text;
            key.text = "x";
            hc::schedule(key);
            const int64_t before = hc::frameNumber();
            runFrame(); // the pause screen runs inside this frame until the key
            ASSERT_GE(hc::frameNumber() - before, 5) << "the pause screen was shown";
            EXPECT_EQ(music().songSound, song) << "not restarted";
            expectPlaying(false, "after the pause");
            break;
        }
        case Step::throughSongs: {
            // Both game songs end and the list starts over.
            int changes = 0;
            for (int last = music().currentSong, i = 0; changes < 3 && i < 20000; ++i) {
                runFrame();
                if (music().currentSong != last) ++changes;
                last = music().currentSong;
            }
            ASSERT_EQ(changes, 3);
            frames(2);
            expectPlaying(false, "after the songs ended");
            break;
        }
        case Step::scoreToNetwork:
            system->setStatus(statusNetworkSetup);
            enter(statusNetworkSetup);
            expectSilent("network set-up");
            break;
        case Step::networkToGame:
            game = TGame::create(1, 0, 0, 2, 0);
            enter(statusGameScreen);
            expectPlaying(false, "game");
            break;
        }
    }
};

TEST_P(MusicOrderTest, MusicPlaysWhereTheScreensStartIt) {
    writeMediaPack();
    writeDropDownStrip();
    writeSong("sfx/theme_loop.ogg", 2);
    writeSong("sfx/game1.ogg", 3);
    writeSong("sfx/game2.ogg", 3);
    writeText("options.dat", "played:\t1\r\nmusicVol:\t0.75\r\n");
    hc::setFlipBudget(100000);
    start();
    frames(5);
    clickAndRun(10, 10);
    enter(statusMainMenu);
    expectPlaying(true, "main menu");
    for (Step step : GetParam().steps) {
        run(step);
        if (HasFatalFailure() || HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenOrders, MusicOrderTest, ::testing::ValuesIn(musicOrders),
                         [](const ::testing::TestParamInfo<MusicOrder>& info) {
                             return std::string(info.param.name);
                         });

// The main menu entered while the music still fades (here from a game left
// in the middle of an end fade): the theme plays at the set volume.
using EndFadeTest = ScreensTest;

TEST_F(EndFadeTest, EndsWhereTheMainMenuSetsItsVolume) {
    writeMediaPack();
    writeSongs();
    writeText("options.dat", "played:\t1\r\nmusicVol:\t1.0\r\n");
    start();
    frames(5);
    clickAndRun(10, 10);
    runUntilStatus(statusMainMenu);
    ASSERT_TRUE(settle());
    game = TGame::create(1, 0, 0, 2, 0);
    runUntilStatus(statusGameScreen);
    ASSERT_TRUE(settle());
    system->lockInput = 0;
    system->musicVol = sfx->playEndTune();
    tapKey(platform::vk::escape);
    float fadeLeft = 0.0f; // the volume still to fade away in the frame before the menu
    for (int i = 0; i < 200 && system->status != statusMainMenu; ++i) {
        if (sfx->music->volumeFade < 0.0f) fadeLeft = sfx->music->getVolume();
        runFrame();
    }
    ASSERT_EQ(system->status, statusMainMenu);
    ASSERT_GT(fadeLeft, 0.1f) << "the menu is entered while the fade runs";
    frames(60);
    EXPECT_EQ(sfx->music->currentSong, 0);
    EXPECT_FLOAT_EQ(sfx->music->getVolume(), 1.0f);
    EXPECT_FALSE(platform::channelPaused(sfx->music->songChannel));
    EXPECT_EQ(system->musicVol, 1.0f);
}

} // namespace
} // namespace orvalis::testing
