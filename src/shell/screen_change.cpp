// Screen changes (asked by setStatus, applied by newStatus at the end of the
// fade out), the pause screen and the window's close request.
#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_slots.hpp"
#include "game/quick_save.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "net/multiplayer.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "platform/screen.hpp"
#include "platform/stream.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

// The songs and sounds are there only once the sound set has loaded them.
TMusic* music() {
    return sfx->music.get();
}
TSounds* effectSounds() {
    return sfx->sounds.get();
}

void dropNetworkLink() {
    multiplayer->disconnect();
}

// A quick save that fails its checks counts as none, so CONTINUE GAME stays off.
int quickSaveKind() {
    return quickSaveReadable() ? 1 : 0;
}

} // namespace

int TSystem::setStatus(int n) {
    // A quit once asked for stands: a screen that goes on asking for its next
    // screen during the fade out (the introduction does, every frame) must not
    // turn it into a change of screen, and asking again changes nothing.
    if (transStatus == statusQuit) return 0;
    // Once a game has ended, its board fades to the result and the result fades
    // in: only quitting or a new network game (no board left behind) cut that short.
    const bool endFade =
        game && game->scoreMode == 1 &&
        (status == statusGameScreen || (status == statusScoreScreen && transInc < 0));
    if (endFade && n != statusScoreScreen && n != statusNetworkSetup && n != statusQuit) return 0;
    if (status == statusGameScreen && game && !game->quitGame(n)) return 0;
    transStatus = n;
    if (status == statusStartUp) {
        newStatus();
        return 0;
    }
    transInc = 0.04f;
    if (game && n != statusGameScreen && n != statusScoreScreen && saveGame) game->save();
    return 0;
}

int TSystem::continueGame() {
    // A finished game is left as its result, so that is what comes back.
    return setStatus(game && game->scoreMode == 1 ? statusScoreScreen : statusGameScreen);
}

int TSystem::newStatus() {
    transInc = -0.04f;
    gameText->setFont(0);
    mouse->setImage(0);
    tutImg.reset();
    switch (transStatus) {
    case statusIntro:
        platform::setClearColour(255, 255, 255);
        break;
    case statusMainMenu:
        if (status == statusScoreScreen) game.reset();
        platform::flushKeys();
        platform::setClearColour(0, 0, 0);
        gfx->tarnwickImg.reset();
        if (auto* s = effectSounds()) s->pauseAll();
        if (auto* m = music()) {
            m->play(songTheme, 0);
            m->setVolume(musicVol);
        }
        TSpark::destroyAll();
        TYinYang::destroyAll();
        updateScores = 0;
        savedGame = quickSaveKind();
        break;
    case statusHelp:
        setHelp(1);
        savedGame = quickSaveKind();
        break;
    case statusGameSetup:
        curTip = tipCount > 0 ? platform::randomInt(1, tipCount) : 0;
        break;
    case statusNetworkSetup:
        game.reset();
        dropNetworkLink();
        helpOpen.reset();
        break;
    case statusGameScreen:
        if (status != statusHelp) {
            if (auto* m = music()) {
                m->setVolume(musicVol);
                m->play(platform::randomInt(1, 2), 1);
            }
        }
        break;
    case statusScoreScreen:
        if (game && game->chat) game->chat->setActive(1);
        multiplayer->setInt(netind_start, 0);
        break;
    case statusQuit:
        exitgame = 1;
        break;
    default:
        break;
    }
    if (transStatus != statusGameScreen) {
        lockInput = 0;
        if (transStatus != statusScoreScreen) {
            dropNetworkLink();
            disableKeys = 0;
        }
    }
    status = transStatus;
    ddmSet.reset();
    return 0;
}

int TSystem::waitForInput() {
    if (transInc != 0) return 0;
    platform::flushKeys();
    if (auto* m = music()) m->pause();
    if (auto* s = effectSounds()) s->pauseAll();
    platform::setColour(0, 0, 0);
    platform::setAlpha(0.5f);
    platform::drawRect(0, 0, platform::screenWidth, platform::screenHeight);
    platform::setColour(255, 255, 255);
    platform::setAlpha(1.0f - transition);
    gameText->draw(u"GAME PAUSED", platform::screenCentreX, 394, 1, true, 1.0f, false);
    gameText->setFont(1);
    gameText->draw(u"Click or press a key to continue", platform::screenCentreX, 434, 1, true, 1.0f,
                   false);
    gameText->setFont(0);
    platform::ImageRef picture =
        platform::grabImage(0, 0, platform::screenWidth, platform::screenHeight);
    for (;;) {
        platform::drawImage(picture, 0, 0);
        mouse->update();
        platform::sleepMs(2);
        platform::flip(platform::Sync::standard);
        if (closeButton() || platform::mouseHits(1) > 0 || platform::nextChar() != 0) break;
    }
    platform::flushKeys();
    platform::flushMouse();
    if (auto* s = effectSounds()) s->resumeAll();
    if (auto* m = music()) m->resume();
    timer->resetDelta();
    return 0;
}

int TSystem::closeButton() {
    const bool closing = platform::takeCloseRequest() && !lockInput;
    // A stop signal is never dropped: it waits out a short lock (a fade-in, a
    // flight), but not a network game's question to the player.
    const bool question =
        status == statusGameScreen && game && (game->netDialog || game->quitDialog);
    const bool stopping = (!lockInput || question) && platform::takeStopSignal();
    if (!closing && !stopping) return 0;
    // Nobody may be there to answer: a stop takes the network game's question
    // as answered with a quit, whether it is open or would open now.
    if (stopping && status == statusGameScreen && game) game->quitConfirmed = 1;
    playClick(clickButton);
    setStatus(statusQuit);
    return 1;
}

} // namespace orvalis
