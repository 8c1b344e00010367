// The end of a game: the final scores and duration are fixed, a local game's
// quick save is removed, the shell shows the score screen, a winning human of
// this computer is offered to the high-score table, and the music starts to
// fade toward the end tune. A game ends once: scoreMode 1 is never saved.
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "platform/stream.hpp"

namespace orvalis {

int TGame::endGame() {
    const int a = getScore(yang, 1);
    const int b = getScore(yin, 1);
    scoreMode = 1;
    quitConfirmed = 1;
    if (!onScreen()) return 0; // a tool's game: nothing to keep, show or hear
    duration = timer->seconds;
    if (gameShell->saveGame && mpType == mpLocal) platform::deleteFile("quicksave.dat");
    gameShell->setStatus(statusScoreScreen);
    // updateScore itself decides whether the result takes a place; equal totals never do.
    if (plrLevel[yang] == levelHuman && a > b)
        gameShell->updateScore(yang, plrLevel[yin], size, duration, a, style);
    if (plrLevel[yin] == levelHuman && b > a && style != styleSolitaire)
        gameShell->updateScore(yin, plrLevel[yang], size, duration, b, style);
    if (sfx->music) gameShell->musicVol = sfx->playEndTune();
    return 0;
}

Text TGame::getPlayerType(int level, int bracket) const {
    Text kind = mpType == mpNetwork ? (level == levelHuman ? u"YOU" : u"OPPONENT")
                                    : (level == levelHuman ? u"HUMAN" : u"CPU");
    return bracket ? u"(" + kind + u")" : kind;
}

} // namespace orvalis
