// The computer's trials change the live board; these save and restore what a
// trial may change. Fade start times and valid flags are deliberately left out.
#include "game/game.hpp"

namespace orvalis {

namespace {

void copyTileState(const TTile& from, TTile& to) {
    to.plr = from.plr;
    to.element = from.element;
    to.score = from.score;
    to.action = from.action;
    to.alpha = from.alpha;
}

} // namespace

int TGame::backupBoard() {
    for (int c = 1; c <= boardColumns; ++c)
        for (int r = 1; r <= boardRows; ++r)
            copyTileState(tiles[c][r], tiles2[c][r]);
    for (int e = kindWood; e <= kindWater; ++e)
        for (int k = kindSeng; k <= kindKo; ++k)
            for (int p = 1; p <= 2; ++p)
                score2[e][k][p] = score[e][k][p];
    for (int i = 1; i <= 9; ++i)
        for (int p = 1; p <= 2; ++p)
            bonus2[i][p] = bonus[i][p];
    return 0;
}

int TGame::restoreBoard() {
    for (int c = 1; c <= boardColumns; ++c)
        for (int r = 1; r <= boardRows; ++r)
            copyTileState(tiles2[c][r], tiles[c][r]);
    for (int e = kindWood; e <= kindWater; ++e)
        for (int k = kindSeng; k <= kindKo; ++k)
            for (int p = 1; p <= 2; ++p)
                score[e][k][p] = score2[e][k][p];
    calculateBonuses();
    return 0;
}

} // namespace orvalis
