// The main loop frame by frame: first frames, fades, keys, pause, close,
// the maximise switch and screenshots.
#include <algorithm>
#include <csignal>

#include "shell_fixture.hpp"
#include "support/stop_signals.hpp"

namespace orvalis::testing {
namespace {

using MainLoopTest = ShellTest;

TEST_F(MainLoopTest, TheFirstFourFramesDrawAtAlphaZeroAndOnlyUpdateTheTimer) {
    // A black logo, so the red channel tells it apart from the white screen around it.
    writeImage("gfx/logo_tarnwick.png", 64, 64, 0xff000000);
    start();
    // For four frames the transition stays at 1 and the centre shows white, yet every frame
    // advances the timer.
    for (int f = 1; f <= 4; ++f) {
        int32_t before = timer->currentTicks;
        runFrame();
        EXPECT_FLOAT_EQ(system->transition, 1.0f) << "frame " << f;
        EXPECT_NE(timer->currentTicks, before) << "frame " << f << " updates the timer";
        EXPECT_EQ(platform::redOf(hc::presented().at(512, 384)), 255) << "frame " << f;
    }
    int32_t ticks = timer->currentTicks;
    // The fifth frame starts the fade, and while it runs the timer is not advanced.
    runFrame();
    EXPECT_LT(system->transition, 1.0f) << "the fade starts in the fifth frame";
    EXPECT_EQ(timer->currentTicks, ticks) << "a fading frame leaves the timer alone";
    // 30 frames let the fade finish: transInc is back to 0 and the logo is drawn on white.
    frames(30);
    EXPECT_EQ(system->transInc, 0.0f);
    EXPECT_EQ(platform::redOf(hc::presented().at(512, 384)), 0) << "the logo is fully shown";
    EXPECT_EQ(platform::redOf(hc::presented().at(100, 100)), 255) << "on white";
}

TEST_F(MainLoopTest, TheIntroductionLeadsToTheMenuAfterThreeSeconds) {
    start();
    // Up to 400 frames for the intro's three seconds and its fade to the menu.
    runUntilStatus(statusMainMenu, 400);
    EXPECT_GT(timer->seconds, 3);
    // Entering the menu releases the logo image.
    EXPECT_FALSE(gfx->tarnwickImg) << "the intro logo is released";
}

TEST_F(MainLoopTest, EscapeIsIgnoredOnTheIntroductionAndFlushedOnEnteringTheMenu) {
    start();
    frames(5);
    // Escape on the intro neither quits nor starts a screen change.
    tapKey(platform::vk::escape);
    frames(3);
    EXPECT_EQ(system->status, statusIntro);
    EXPECT_EQ(system->transStatus, statusIntro);
    // A click ends the intro; the earlier Escape must not reach the menu and quit from it.
    clickAndRun(10, 10);
    runUntilStatus(statusMainMenu);
    settle();
    frames(3);
    EXPECT_EQ(system->exitgame, 0);
    EXPECT_EQ(system->transStatus, statusMainMenu);
}

TEST_F(MainLoopTest, EscapeQuitsFromTheMenuAndReturnsToItFromOtherScreens) {
    toMainMenu();
    system->setStatus(statusCredits);
    runUntilStatus(statusCredits);
    settle();
    // Escape on another screen returns to the menu; on the menu it asks to quit.
    tapKey(platform::vk::escape);
    frames(2);
    EXPECT_EQ(system->transStatus, statusMainMenu);
    runUntilStatus(statusMainMenu);
    settle();
    tapKey(platform::vk::escape);
    frames(2);
    EXPECT_EQ(system->transStatus, statusQuit);
    // runFrame returns false once the loop has ended; 100 frames bound the wait.
    for (int i = 0; i < 100 && runFrame(); ++i) {
    }
    EXPECT_EQ(system->exitgame, 1);
    EXPECT_EQ(system->status, statusQuit);
}

TEST_F(MainLoopTest, AHeldEscapeIsOnePress) {
    toMainMenu();
    system->setStatus(statusCredits);
    runUntilStatus(statusCredits);
    settle();
    // Held well past the fade back to the menu, the keyboard repeating every frame.
    schedule(hc::EventKind::keyDown, 0, 0, platform::vk::escape);
    // Each frame adds a repeat key-down at the current frame number, as a held key would.
    for (int i = 0; i < 150; ++i) {
        runFrame();
        hc::ScriptedEvent repeat{hc::frameNumber(), hc::EventKind::keyDown};
        repeat.vk = platform::vk::escape;
        repeat.repeat = true;
        hc::schedule(repeat);
    }
    schedule(hc::EventKind::keyUp, 0, 0, platform::vk::escape);
    frames(2);
    // Only the first press acts; its repeats neither act again on the menu nor quit.
    EXPECT_EQ(system->status, statusMainMenu);
    EXPECT_EQ(system->transStatus, statusMainMenu) << "the repeats do not quit from the menu";
    EXPECT_EQ(system->exitgame, 0);
}

TEST_F(MainLoopTest, KeysThatDoNotActAreUsedUp) {
    writeMediaPack();
    toMainMenu();
    system->setStatus(statusOptions);
    runUntilStatus(statusOptions);
    settle();
    // With input locked, keys are read and thrown away rather than kept for later.
    system->lockInput = 1;
    tapKey(platform::vk::escape);
    tapKey('F');
    tapKey('P');
    frames(2);
    EXPECT_EQ(system->transStatus, statusOptions);
    EXPECT_EQ(system->debugMode, 0);
    // After unlocking, nothing held back acts: no return to the menu and no frame-rate toggle.
    system->lockInput = 0;
    frames(2);
    EXPECT_EQ(system->transStatus, statusOptions) << "the Escape press was used up";
    EXPECT_EQ(system->debugMode, 0) << "the F press was used up";
    // Input is unlocked again after the change to the game screen, before P is checked.
    game = TGame::create(1, 0, 0, 2, 0);
    runUntilStatus(statusGameScreen);
    settle();
    system->lockInput = 0;
    hc::setFlipBudget(50); // a pause screen would never end and run out of flips
    frames(3);
    EXPECT_EQ(system->status, statusGameScreen) << "no pause screen from the P pressed elsewhere";
    // F still works on the game screen, so the earlier F was dropped, not the key disabled.
    tapKey('F');
    frames(2);
    EXPECT_EQ(system->debugMode, 1);
}

TEST_F(MainLoopTest, AScreenChangeFadesOutQuickSavesAndFadesIn) {
    writeMediaPack();
    toMainMenu();
    game = TGame::create(1, 0, 0, 2, 0);
    runUntilStatus(statusGameScreen);
    settle();
    system->lockInput = 0;
    ASSERT_FALSE(fs::exists("quicksave.dat"));
    // Escape on the game screen asks for the menu.
    tapKey(platform::vk::escape);
    frames(2);
    EXPECT_EQ(system->transStatus, statusMainMenu);
    EXPECT_EQ(system->status, statusGameScreen) << "the game screen stays while it fades out";
    // The fade out steps 0.04 per frame, so 1 / 0.04 = 25 frames, the count checked below.
    EXPECT_FLOAT_EQ(system->transInc, 0.04f);
    EXPECT_TRUE(fs::exists("quicksave.dat")) << "quick-saved when the fade out begins";
    // Removed so that a second save on entering the menu would show up.
    fs::remove("quicksave.dat");
    int fadeOut = 0;
    while (system->status == statusGameScreen && fadeOut < 100) {
        runFrame();
        ++fadeOut;
    }
    EXPECT_NEAR(fadeOut, 25, 2);
    EXPECT_EQ(system->status, statusMainMenu);
    // The fade in runs the other way at −0.04 per frame, again about 25 frames.
    EXPECT_FLOAT_EQ(system->transInc, -0.04f);
    int fadeIn = 0;
    while (system->transInc != 0 && fadeIn < 100) {
        runFrame();
        ++fadeIn;
    }
    EXPECT_NEAR(fadeIn, 25, 2);
    EXPECT_TRUE(game) << "the game stays in memory for CONTINUE GAME";
    EXPECT_FALSE(fs::exists("quicksave.dat")) << "saved once, not again on entering the menu";
}

TEST_F(MainLoopTest, LeavingTheScoreScreenForTheMenuReleasesTheGame) {
    writeMediaPack();
    toMainMenu();
    game = TGame::create(1, 0, 0, 2, 0);
    runUntilStatus(statusGameScreen);
    system->setStatus(statusScoreScreen);
    runUntilStatus(statusScoreScreen);
    settle();
    EXPECT_TRUE(game);
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    // Unlike leaving the game screen, leaving the score screen for the menu drops the game.
    EXPECT_FALSE(game);
}

class PauseTest : public ShellTest {
  protected:
    // Starts a game, waits until it settles and allows 400 flips so a pause screen can run its
    // course.
    void onGameScreen() {
        writeMediaPack();
        toMainMenu();
        game = TGame::create(1, 0, 0, 2, 0);
        runUntilStatus(statusGameScreen);
        ASSERT_TRUE(settle());
        hc::setFlipBudget(400);
    }
    // P, then the frame that shows the pause screen; the pause ends by `resume`.
    int64_t pauseUntil(const std::function<void()>& resume) {
        // Returns how many flips the pause screen took inside a single runFrame.
        tapKey('P');
        frames(1); // P is delivered at this frame's flip
        // resume runs after P has been delivered, so its events are timed from the last frame
        // before the pause.
        resume();
        int64_t before = hc::frameNumber();
        runFrame(); // the pause screen runs inside this frame
        return hc::frameNumber() - before;
    }
};

TEST_F(PauseTest, AClickEndsThePauseAndNothingRunsMeanwhile) {
    onGameScreen();
    // The click is due five flips into the pause, so at least 5 and well under 20 flips pass.
    int64_t flips = pauseUntil([] {
        hc::ScriptedEvent e;
        e.frame = hc::frameNumber() + 5;
        e.kind = hc::EventKind::press;
        e.x = 1;
        hc::schedule(e);
    });
    EXPECT_GE(flips, 5);
    EXPECT_LT(flips, 20);
    EXPECT_EQ(system->status, statusGameScreen);
    // The click that ends the pause is used up, not passed to the game screen.
    EXPECT_EQ(platform::mouseHits(1), 0) << "the ending click reaches no screen";
    runFrame();
    // The next delta is measured from the pause's end, so the paused time is not counted.
    EXPECT_LT(timer->delta, 3.0f) << "delta measures only the time since the pause";
}

TEST_F(PauseTest, TheGameClockStandsStillWhilePaused) {
    onGameScreen();
    int s0 = timer->seconds;
    // Waits until a second has just ticked, so the pause starts early in a second.
    for (int i = 0; i < 100 && timer->seconds == s0; ++i)
        runFrame(); // a second was just counted
    int seconds = timer->seconds;
    pauseUntil([] {
        hc::ScriptedEvent e;
        e.frame = hc::frameNumber() + 180; // three seconds of pause
        e.kind = hc::EventKind::press;
        e.x = 1;
        hc::schedule(e);
    });
    // Had the 180 paused frames counted, seconds would have moved on by three.
    frames(30);
    EXPECT_EQ(timer->seconds, seconds);
}

TEST_F(PauseTest, ATypedCharacterEndsThePauseButAKeyWithoutOneDoesNot) {
    onGameScreen();
    int64_t flips = pauseUntil([] {
        // A Shift key-down at +3 gives no character and must not end the pause; the text at +10
        // does.
        hc::ScriptedEvent shift;
        shift.frame = hc::frameNumber() + 3;
        shift.kind = hc::EventKind::keyDown;
        shift.vk = platform::vk::shift;
        hc::schedule(shift);
        hc::ScriptedEvent text;
        text.frame = hc::frameNumber() + 10;
        text.kind = hc::EventKind::text;
        text.text = "q";
        hc::schedule(text);
    });
    EXPECT_GE(flips, 10) << "the key without a character did not end the pause";
    EXPECT_LT(flips, 20);
}

TEST_F(PauseTest, PDuringAFadeDoesNothingAndTheFrameIsNotFlipped) {
    onGameScreen();
    // A fade already halfway through.
    system->transInc = -0.04f;
    system->transition = 0.5f;
    tapKey('P');
    frames(1);
    int64_t before = hc::frameNumber();
    runFrame();
    // P during a fade opens no pause, and that frame goes by without a flip.
    EXPECT_EQ(hc::frameNumber(), before) << "that frame is never shown";
    runFrame();
    EXPECT_EQ(hc::frameNumber(), before + 1);
}

TEST_F(PauseTest, PInANetworkGameIsUsedUpAndIgnored) {
    onGameScreen();
    // With disableKeys set, P is used up without a pause; a budget of 10 flips would run out if a
    // pause screen opened.
    system->disableKeys = 1;
    hc::setFlipBudget(10);
    tapKey('P');
    frames(3);
    EXPECT_EQ(system->status, statusGameScreen);
}

TEST_F(MainLoopTest, TheCloseRequestQuitsUnlessInputIsLocked) {
    start();
    frames(2);
    // A close request while input is locked is dropped, not kept until the lock ends.
    system->lockInput = 1;
    hc::requestClose();
    frames(3);
    EXPECT_EQ(system->transStatus, statusIntro) << "dropped while input is locked";
    system->lockInput = 0;
    frames(3);
    EXPECT_EQ(system->transStatus, statusIntro) << "and it does not come back";
    // Once unlocked, a close request quits even from the intro.
    hc::requestClose();
    frames(2);
    EXPECT_EQ(system->transStatus, statusQuit) << "on the introduction too";
    for (int i = 0; i < 100 && runFrame(); ++i) {
    }
    EXPECT_EQ(system->exitgame, 1);
}

// Past its 3 s the introduction asks for the main menu in every frame, also
// while it fades out toward it: a quit asked for meanwhile must stand.
TEST_F(MainLoopTest, AQuitAskedForDuringTheIntroductionsFadeOutStands) {
    // Handlers replace the default stop-signal action, so a raised SIGTERM reaches the loop
    // instead of ending the test.
    test::catchStopSignalsFromDefault();
    // A signal and a close request, each raised the moment the intro asks for the menu and again
    // 12 frames into the fade.
    for (bool signal : {false, true})
        for (int intoFade : {0, 12}) {
            const std::string what =
                std::string(signal ? "SIGTERM " : "close ") + std::to_string(intoFade);
            resetWorld();
            start();
            // Runs until the intro has asked for the menu, at most 400 frames.
            for (int i = 0; i < 400 && system->transStatus != statusMainMenu; ++i)
                runFrame();
            frames(intoFade);
            ASSERT_EQ(system->status, statusIntro) << what;
            ASSERT_GT(system->transInc, 0.0f) << what << ": the fade out runs";
            ASSERT_GT(timer->seconds, 3) << what;
            if (signal)
                std::raise(SIGTERM);
            else
                hc::requestClose();
            // One frame is enough for the quit to be recorded.
            runFrame();
            EXPECT_EQ(system->transStatus, statusQuit) << what;
            // The intro keeps asking for the menu every frame, and the quit must outlast that
            // until the loop ends.
            for (int i = 0; i < 100 && runFrame(); ++i) {
            }
            EXPECT_EQ(system->transStatus, statusQuit) << what << ": not replaced by the menu";
            EXPECT_EQ(system->exitgame, 1) << what;
        }
    // Restores the default action so later tests are not affected.
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(MainLoopTest, AStopSignalQuitsAsTheCloseRequestOnceInputIsUnlockedAndSaves) {
    // Each stop signal is held while input is locked and acted on once it is unlocked, unlike the
    // close request, which is dropped.
    test::catchStopSignalsFromDefault();
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int signal : stopSignals) {
        resetWorld();
        toMainMenu();
        system->hostIp = u"10.1.2.3"; // a setting written only at exit
        system->lockInput = 1;
        std::raise(signal);
        frames(3);
        EXPECT_EQ(system->transStatus, statusMainMenu) << signal << ": held while input is locked";
        system->lockInput = 0;
        for (int i = 0; i < 100 && runFrame(); ++i) {
        }
        EXPECT_EQ(system->exitgame, 1) << signal;
        // exitProgram returns 0 and writes options.dat, which then holds the host address.
        EXPECT_EQ(exitProgram(), 0) << signal;
        const auto lines = textLines("options.dat");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "hostIp:\t10.1.2.3\r"), lines.end())
            << signal;
        // The loop takes the signal once, so nothing is left pending.
        EXPECT_FALSE(platform::takeStopSignal()) << signal << ": taken once";
    }
    // Default actions restored for all three signals.
    for (int signal : stopSignals)
        std::signal(signal, SIG_DFL);
}

// The dialog keeps input locked until a player answers; a stop signal must not wait for that.
TEST_F(PauseTest, AStopSignalEndsANetworkGameWaitingOnItsDialog) {
    test::catchStopSignalsFromDefault();
    onGameScreen();
    game->mpType = 1; // a network game whose link is down: "Opponent disconnected."
    // The disconnect dialog appears once the game notices the link is down, within 300 frames.
    for (int i = 0; i < 300 && !game->netDialog; ++i)
        runFrame();
    ASSERT_TRUE(game->netDialog);
    // The dialog locks input, and the signal must end the game anyway.
    ASSERT_EQ(system->lockInput, 1);
    std::raise(SIGTERM);
    for (int i = 0; i < 100 && runFrame(); ++i) {
    }
    EXPECT_EQ(system->exitgame, 1);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(MainLoopTest, AMaximisedWindowSwitchesToFullScreenWithoutAFlip) {
    // gfxDepth 0 is the starting depth; screenD reaching 32 marks the switch below.
    writeText("options.dat", "gfxDepth:\t0\r\nplayed:\t1\r\n");
    start();
    frames(6);
    // Only window calls made from here on are checked.
    hc::record().windowCalls.clear();
    hc::setZoomed(true);
    bool switched = false;
    for (int i = 0; i < 3 && !switched; ++i) {
        int64_t before = hc::frameNumber();
        runFrame();
        switched = system->screenD == 32;
        if (switched) {
            EXPECT_EQ(hc::frameNumber(), before) << "the switching frame is not flipped";
        }
    }
    ASSERT_TRUE(switched);
    const auto& calls = hc::record().windowCalls;
    // The switch reopens the window at 1024×768 with 32-bit depth.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open 1024x768x32"), calls.end());
    int64_t before = hc::frameNumber();
    runFrame();
    EXPECT_EQ(hc::frameNumber(), before + 1) << "the loop goes on in full screen";
}

TEST_F(MainLoopTest, F12WritesOneScreenshotPerFrame) {
    start();
    frames(5);
    // Two F12 presses delivered in the same frame give one screenshot.
    tapKey(platform::vk::f12);
    tapKey(platform::vk::f12);
    frames(2);
    int shots = 0;
    // Counts grab*.jpg files in the working directory.
    for (const auto& e : fs::directory_iterator(".")) {
        std::string name = e.path().filename().string();
        if (name.starts_with("grab") && name.ends_with(".jpg")) ++shots;
    }
    EXPECT_EQ(shots, 1);
}

TEST_F(MainLoopTest, DebugModeDrawsTheFrameRateOutsideTheMenu) {
    toMainMenu();
    system->setStatus(statusCredits);
    runUntilStatus(statusCredits);
    settle();
    // Counts bright pixels in the lower-right area where the frame rate is drawn.
    auto brightAround = [] {
        int bright = 0;
        for (int y = 735; y < 760; ++y)
            for (int x = 900; x < 990; ++x)
                bright += platform::redOf(hc::presented().at(x, y)) > 200;
        return bright;
    };
    // Debug mode is off, so nothing bright is drawn there on the credits screen.
    frames(1);
    EXPECT_EQ(brightAround(), 0);
    tapKey('F');
    frames(3);
    EXPECT_EQ(system->debugMode, 1);
    EXPECT_GT(brightAround(), 0);
}

} // namespace
} // namespace orvalis::testing
