// PLACEHOLDERS until their own work lands: each does only what the rules and
// the shell rely on so far, and records its call in pendingHookCalls.
#include "game/game.hpp"
#include "game/pending_hooks.hpp"
#include "shell/shared_objects.hpp"
#include "shell/system.hpp"

namespace orvalis {

// The score screen, the quick-save removal and the high scores come later.
int TGame::endGame() {
    ++pendingHookCalls.endGame;
    scoreMode = 1;
    quitConfirmed = 1;
    return 0;
}

// No quick-save reader yet: behaves as an unreadable file, which changes nothing.
int TGame::load() {
    ++pendingHookCalls.load;
    return 0;
}

int TGame::save() {
    ++pendingHookCalls.save;
    return 0;
}

// The lesson's index and valid slots; its dialog comes with the tutorial's runtime.
int TGame::getLesson(int advance) {
    pendingHookCalls.getLesson.push_back(advance);
    handPointer = 0;
    pointerX = 0;
    pointerY = 0;
    if (advance == 1) {
        if (tuTGameTextIndex == 16) {
            endGame();
            if (system) {
                system->gs = styleDragon;
                system->p1 = levelHuman;
            }
        } else {
            ++tuTGameTextIndex;
        }
    }
    if (system && system->status == 10) setValidTiles();
    return 0;
}

int TGame::gameScreen() { return 0; }

int TGame::scoreScreen() { return 0; }

// Local games may always be left; a network game's question comes with the game screen.
int TGame::quitGame(int) {
    return mpType == 0 ? 1 : quitConfirmed;
}

} // namespace orvalis
