// The score screen, status 11: the result of the finished game (the Seng, Ko
// and bonus table with the winner, or the Solitaire result) and what leads
// on: the high-score table or the main menu for a local game, a new network
// game or the main menu for a network game, the closing lessons for the
// tutorial. It draws and acts; the game itself no longer changes.
#include <climits>
#include <string>

#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "game/game_slots.hpp"
#include "game/layout.hpp"
#include "game/tutorial.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/text_utils.hpp"
#include "kit/timer.hpp"
#include "net/multiplayer.hpp"
#include "platform/gfx.hpp"

namespace orvalis {

namespace {

using namespace layout::score_table;
using platform::screenCentreX;

constexpr int solitaireYinTiles = 12;

void centred(const Text& txt, int x, int y, int style) {
    gameText->draw(txt, x, y, style, true, 1.0f, false);
}

bool optionClicked(const Text& txt, int y) {
    return gameText->menuClicked(txt, screenCentreX, y, true);
}

} // namespace

int TGame::scoreScreen() {
    platform::drawImage(gfx->circleImg, 0, 0, 0);
    gameText->setFont(0);

    if (style == styleSolitaire) {
        centred(yinCount == 0 ? Text(u"Congratulations, you have removed all yin tiles")
                              : u"Game over, you removed " + number(solitaireYinTiles - yinCount) +
                                    u" yin tiles",
                screenCentreX, 300, 1);
        centred(u"You took " + timer->getTime(duration, false, false) + u" to play this game",
                screenCentreX, 500, 1);
    } else {
        drawScoreSheet();
    }

    if (style == styleTutorial) {
        if (tuTGameTextIndex == lastGameLesson) {
            tuTGameTextIndex = firstScoreLesson;
            getLesson(0);
        }
        tutorialTurn();
    } else if (mpType == mpNetwork) {
        updateNetworkScoreOptions();
    } else if (optionClicked(u"Continue", 675)) {
        gameShell->setStatus(gameShell->updateScores ? statusHighScores : statusMainMenu);
    }
    return 0;
}

// Both sides' Seng, Ko and bonus columns with their sums, the winner and the game's duration.
void TGame::drawScoreSheet() const {
    platform::drawImage(score_overlay, 0, 0, 0);
    for (int p = 1; p <= 2; ++p) {
        const int sengX = columnCentre(0, p), koX = columnCentre(1, p);
        const int bonusX = columnCentre(2, p);
        int sengSum = 0, koSum = 0;
        for (int e = kindWood; e <= kindWater; ++e) {
            const int y = elementRowTopOf(e);
            const int seng = score[e][kindSeng][p];
            const int ko = score[e][kindKo][p];
            sengSum += seng;
            koSum += ko;
            centred(number(seng), sengX - (seng >= 10 ? 4 : 0), y, 1);
            centred(number(ko), koX - (ko >= 10 ? 4 : 0), y, 1);
            centred(number(bonus[e][p]), bonusX, y, 1);
        }
        centred(number(sengSum), sengX, sumRowTop, 1);
        centred(number(koSum), koX, sumRowTop, 1);
        centred(number(bonus[4][p]), bonusX, sumRowTop, 1);
        centred(number(bonus[1][p]), sengX, allFiveRowTop, 1);
        centred(number(bonus[2][p]), koX, allFiveRowTop, 1);
        centred(number(bonus[3][p]), bonusX, allFiveRowTop, 1);
        centred(number(getScore(p, 1)), koX, totalRowTop, 2);
    }
    const int a = getScore(yang, 1), b = getScore(yin, 1);
    if (a > b)
        centred(u"YANG PLAYER " + getPlayerType(plrLevel[yang], 1) + u" WINS", screenCentreX, 570,
                1);
    else if (b > a)
        centred(u"YIN PLAYER " + getPlayerType(plrLevel[yin], 1) + u" WINS", screenCentreX, 570, 2);
    else
        centred(u"GAME IS A DRAW", screenCentreX, 570, 2);
    gameText->setFont(1);
    gameText->draw(u"Duration:", 412, 610, 2, false, 1.0f, false);
    gameText->draw(timer->getTime(duration, true, false), 492, 610, 1, false, 1.0f, false);
    gameText->setFont(0);
}

// A network game: play again (both copies go back to the network screen) or
// the main menu, with the chat while the link holds.
void TGame::updateNetworkScoreOptions() {
    if (optionClicked(u"Play Again", 655)) {
        if (multiplayer->getConnectionType() == conClient) {
            gameShell->plr1 = levelHuman;
            gameShell->plr2 = levelHuman;
        }
        // The peer never takes the largest value, so the count stops below it.
        if (gameShell->sysMessageID < INT_MAX - 1) ++gameShell->sysMessageID;
        multiplayer->setInt(netind_sysMessage, gameShell->sysMessageID);
        multiplayer->setInt(netind_toNetScreen, 1);
        gameShell->setStatus(statusNetworkSetup);
    }
    if (optionClicked(u"Main Menu", 695)) gameShell->setStatus(statusMainMenu);
    if (chat && multiplayer->isConnected()) {
        gameText->setFont(1);
        chat->update(65, 35, -15);
        gameText->setFont(0);
    }
}

} // namespace orvalis
