// Points and bonuses: a side's Seng and Ko points per element, the bonuses
// for breadth derived from them, and the balance the computer plays for.
#include "game/game.hpp"

namespace orvalis {

int TGame::calculateBonuses() {
    for (int p = 1; p <= 2; ++p) {
        for (int row = 1; row <= 4; ++row)
            bonus[row][p] = 0;
        int sengElements = 0, koElements = 0;
        for (int e = kindWood; e <= kindWater; ++e) {
            bool seng = score[e][kindSeng][p] != 0;
            bool ko = score[e][kindKo][p] != 0;
            bonus[e][p] = seng && ko ? 1 : 0;
            bonus[4][p] += bonus[e][p];
            sengElements += seng;
            koElements += ko;
        }
        bonus[1][p] = sengElements == 5 ? 2 : 0;
        bonus[2][p] = koElements == 5 ? 2 : 0;
        bonus[3][p] = bonus[1][p] && bonus[2][p] ? 1 : 0;
    }
    return 0;
}

int TGame::getScore(int side, int withBonus) const {
    int total = 0;
    for (int e = kindWood; e <= kindWater; ++e)
        total += score[e][kindSeng][side] + score[e][kindKo][side];
    if (withBonus)
        for (int row = 1; row <= 4; ++row)
            total += bonus[row][side];
    return total;
}

int TGame::getScoreDifference() const {
    const int mover = plr;
    const int other = nextPlayer(mover);
    const int withBonus = plrLevel[mover] >= levelAcolyte ? 1 : 0;
    return getScore(mover, withBonus) - getScore(other, withBonus);
}

} // namespace orvalis
