/*
 * Builds the shared objects and the system object, then runs the program one frame at a time until
 * the system's exit flag is set, and releases everything at the end. runProgram opens the
 * platform, calls startUp, loops on runFrame and then calls exitProgram to save options and high
 * scores. A ProgramExit thrown from the loop skips that save. Each frame advances the fade, runs
 * the current screen's routine, then the effects, network, keys and pointer, and flips. A change
 * of screen asked for by setStatus takes effect in newStatus, which the fade calls once the screen
 * is fully faded out.
 */
#include "shell/start_up.hpp"

#include <cstdlib>
#include <string>

#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/image_utils.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/text_box.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "kit/window_utils.hpp"
#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "platform/screen.hpp"
#include "shell/shell_slots.hpp"
#include "shell/system.hpp"
#include "shell/velomar.hpp"

namespace orvalis {

namespace {

// Frames passed since the loop began, counted up to 4: the first four draw at
// alpha 0 and update the frame timer while the fade waits.
int firstFrames = 0;

// Game and score screens run only while a game exists, and the score screen still checks the end
// tune without one. Statuses with no case, such as start-up or quit, draw nothing.
void runStatusRoutine(TSystem& s) {
    switch (s.status) {
    case statusMainMenu:
        s.menuScreen();
        break;
    case statusHelp:
        s.helpScreen();
        break;
    case statusGameSetup:
        s.gameMenuScreen();
        break;
    case statusOptions:
        s.optionsScreen();
        break;
    case statusAudioOptions:
        s.optAudioScreen();
        break;
    case statusVideoOptions:
        s.optVideoScreen();
        break;
    case statusGameOptions:
        s.optGameScreen();
        break;
    case statusHighScores:
        s.highscoreScreen();
        break;
    case statusCredits:
        s.creditsScreen();
        break;
    case statusGameScreen:
        if (game) game->gameScreen();
        break;
    case statusScoreScreen:
        if (game) game->scoreScreen();
        sfx->checkEndTune();
        break;
    case statusIntro:
        s.introScreen();
        break;
    case statusNetworkSetup:
        s.networkScreen();
        break;
    default:
        break;
    }
}

void advanceFade(TSystem& s) {
    if (firstFrames <= 3) {
        platform::setAlpha(0.0f);
        ++firstFrames;
        timer->update();
    } else if (s.transInc != 0) {
        // setStatus sets transInc to +0.04, and newStatus sets it to -0.04, so the screen fades
        // out to 1, changes, then fades in to 0, where transInc drops to 0 and the fade stops.
        // With a delta of 1, each half takes 25 frames.
        s.transition += s.transInc * timer->delta;
        if (s.transition >= 1.0f) {
            s.transition = 1.0f;
            s.newStatus();
        } else if (s.transition <= 0.0f) {
            s.transition = 0.0f;
            s.transInc = 0.0f;
        }
        platform::setAlpha(1.0f - s.transition);
    } else {
        timer->update();
    }
}

} // namespace

// netStartup runs before the TMultiplayer is built, and attachPeerReader then hooks readPeerObject
// onto that link.
void createSharedObjects() {
    sfx = std::make_shared<TSfx>();
    // sparkList with its colour and fade-rate tables and yinYangList are the
    // effects' own lists, ready before the start-up runs.
    moveList = std::make_shared<TMoveList>();
    timer = TTimer::create(60.0f);
    mouse = TMouse::Create("gfx\\mouse_pointers.png", 40, 43, 2, 21, 4);
    gfx = std::make_shared<TGfx>();
    gameText = std::make_shared<TGameText>();
    netStartup();
    multiplayer = std::make_shared<TMultiplayer>();
    attachPeerReader(*multiplayer);
}

// Loading options.dat while the system is built sets the port and timeout on multiplayer, so the
// shared objects have to exist first. Resetting firstFrames restarts the four-frame wait.
void startUp() {
    initWindowUtils();
    initImageUtils();
    platform::setAppTitle(u"Orvalis: The Veve Radorovo");
    platform::seedRandom(uint32_t(platform::clockMs()));
    createSharedObjects();
    system = std::make_shared<TSystem>();
    system->New();
    toolTip = std::make_shared<TToolTip>();
    toolTip->setBg(244, 241, 230);
    toolTip->setLook(gameText->fonts[2], 0.75f, 2);
    firstFrames = 0;
}

bool runFrame() {
    TSystem& s = *system;
    if (s.exitgame) return false;
    platform::clearScreen();
    advanceFade(s);
    // Cleared before the screen routine, so the F check below sees only a text box that took the
    // keyboard in this frame.
    TTextBox::keyboardTaken = false;
    runStatusRoutine(s);
    if (s.status != statusIntro) {
        if (sfx->music) sfx->music->update(0);
        // Cleared before the effect lists update, so it reflects only this frame. While it is set,
        // the pointer is drawn tinted red.
        s.effectsInProgress = 0;
        TSpark::updateAll();
        TYinYang::updateAll();
        multiplayer->update();
        // Escape quits from the main menu and returns to it from any other screen, but is ignored
        // while input is locked.
        if (platform::keyHits(platform::vk::escape) > 0 && !s.lockInput)
            s.setStatus(s.status == statusMainMenu ? statusQuit : statusMainMenu);
        if (s.debugMode && s.status != statusMainMenu) {
            gameText->setFont(1);
            gameText->draw(platform::fromUtf8(std::to_string(timer->FPS) + " FPS"), 944, 740, 1,
                           true, 1.0f, false);
            gameText->setFont(0);
        }
    }
    s.closeButton();
    // The pause and zoom branches end the frame early and skip the pointer, the F and F12 keys and
    // the flip. waitForInput flips its own frames.
    if (platform::keyHits('P') > 0 && !s.disableKeys && s.status == statusGameScreen) {
        s.waitForInput();
        return !s.exitgame;
    }
    // A maximised window switches to full screen at the best depth.
    if (platform::isZoomed(platform::activeWindow())) {
        s.screenD = s.bestDepth;
        s.setRes(1, platform::screenWidth, platform::screenHeight);
        return !s.exitgame;
    }
    if (s.status != statusIntro) {
        if (s.effectsInProgress) platform::setColour(255, 0, 0);
        mouse->update();
        if (s.effectsInProgress) platform::setColour(255, 255, 255);
    }
    // An F typed into a text box is a letter, not the frame-rate key.
    if (platform::keyHits('F') > 0 && !s.disableKeys && !s.lockInput && !TTextBox::keyboardTaken)
        s.debugMode = 1 - s.debugMode;
    // The file name carries the clock in milliseconds, so grabs taken in different milliseconds do
    // not overwrite each other.
    if (platform::keyHits(platform::vk::f12) > 0)
        saveScreenshot("grab" + std::to_string(platform::clockMs()) + ".jpg", 85);
    platform::sleepMs(2);
    // Only a vsync of exactly 1 turns sync on.
    platform::flip(s.vsync == 1 ? platform::Sync::on : platform::Sync::off);
    return !s.exitgame;
}

// Returns 1 when the options or the high scores could not be written. velomar is shut down only if
// it exists.
int exitProgram() {
    int unsaved = system->saveOptions();
    platform::closeGraphics();
    if (sfx->sounds) sfx->sounds->pauseAll();
    if (sfx->music) sfx->music->pause();
    if (velomar) velomar->quit();
    return unsaved ? 1 : 0;
}

// The game and the objects that draw go before the links and sound set they use, and tips is
// emptied last.
void releaseSharedObjects() {
    game.reset();
    toolTip.reset();
    system.reset();
    multiplayer.reset();
    gameText.reset();
    gfx.reset();
    mouse.reset();
    timer.reset();
    moveList.reset();
    sfx.reset();
    velomar.reset();
    tips.clear();
}

int runProgram(int, char**) {
    // ORVALIS_HEADLESS=1 runs the program without a display, as the tests do.
    const char* headless = std::getenv("ORVALIS_HEADLESS");
    // Only the exact value "1" selects headless mode.
    bool useHeadless = headless && std::string(headless) == "1";
    platform::catchStopSignals();
    platform::initPlatform(useHeadless ? platform::BackendKind::headless
                                       : platform::BackendKind::window);
    // Stops with 1 before any shared object is built.
    if (!platform::displayProblem().empty()) {
        // Nothing could be seen, so nothing may run: say why and stop.
        platform::reportError(
            platform::fromUtf8("cannot open a window: " + platform::displayProblem()));
        platform::shutdownPlatform();
        return 1;
    }
    // Moves to the program's folder so that relative paths such as options.dat and the gfx images
    // resolve there.
    platform::changeDir(platform::programDir());
    int code = 0;
    try {
        startUp();
        while (runFrame()) {
        }
        code = exitProgram();
    } catch (const platform::ProgramExit& e) { // the headless backend's way of ending
        code = e.code;
    }
    releaseSharedObjects(); // images and sounds go before the layer that holds them
    netShutdown();
    platform::shutdownPlatform();
    return code;
}

} // namespace orvalis
