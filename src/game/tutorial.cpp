// The tutorial's lessons: the dialog of the current lesson, its "Next" and
// "Finish", the arrow of a pointing lesson, and the hand-over to the human's
// turn for the lessons in which the player places a tile.
#include "game/tutorial.hpp"

#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "kit/dialog.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"

namespace orvalis {

int TGame::tutorialTurn() {
    if (tutDialog) tutDialog->update();
    const TTutorial* lesson = currentLesson();
    if (!lesson) return 0;
    if (lesson->h >= 1) {
        humanTurn();
        return 0;
    }
    if (lesson->h == -1) {
        handPointer = -1;
        pointerX = lesson->c;
        pointerY = lesson->r;
    }
    if (!tutDialog) return 0;
    if (tuTGameTextIndex == finishLesson) {
        if (gameText->menuClicked(u"Finish", tutDialog->x + 330, tutDialog->y + 210, false))
            gameShell->setStatus(statusMainMenu);
    } else if (gameText->menuClicked(u"Next", tutDialog->x + 340, tutDialog->y + 210, false)) {
        tutDialog->lockMove();
        getLesson(1);
    }
    return 0;
}

int TGame::getLesson(int advance) {
    handPointer = 0;
    pointerX = 0;
    pointerY = 0;
    if (advance == 1) {
        if (tuTGameTextIndex == lastGameLesson) {
            // The set-up screen starts the first real game from here.
            endGame();
            gameShell->gs = styleDragon;
            gameShell->p1 = levelHuman;
        } else if (tuTGameTextIndex < tutorialLessonCount) {
            ++tuTGameTextIndex;
        }
    }
    const TTutorial* lesson = currentLesson();
    tutDialog = TDialog::Create(lessonDialogX(tuTGameTextIndex), lessonDialogY, 10, gfx->dialogImg,
                                gameText->fonts[1], lesson ? lesson->txt : Text(), 0.2f);
    tutDialog->lockMove();
    if (gameShell->status == statusGameScreen) setValidTiles();
    return 0;
}

} // namespace orvalis
