// The computer's turn: a one-move search on the live board. Every hand tile
// is tried on every slot through the placement operations and the trial
// resolution, rated, and the board put back; the strength's filters then thin
// the candidates and one survivor is drawn at random. The strength L (1 Novice
// to 4 Master) enters the arithmetic directly, as multiplier and threshold.
// Nothing here allocates: the search runs thousands of trials in one frame.
#include "game/computer_opponent.hpp"

#include "game/game.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

constexpr int noMinimum = -100; // also calcMoves' starting best rating

constexpr bool isWild(int e) {
    return e == kindOrvalis;
}

} // namespace

int TMove::Create(int hand, int c, int r, int score, int rating, int mc, int mr) {
    TMove m;
    m.hand = hand;
    m.c = c;
    m.r = r;
    m.rating = rating;
    m.score = score;
    m.mc = mc;
    m.mr = mr;
    moveList->add(m);
    return 0;
}

int TMove::destroyAll() {
    moveList->clear();
    return 0;
}

int TGame::cpuTurn(int search) {
    // An ended game shown again gets no further move.
    if (scoreMode == 1) return 0;
    if (cpuActive == 0) {
        // The frame in which the turn begins is drawn before the search.
        cpuActive = 1;
        return 0;
    }
    int c = 0, r = 0, mc = 0, mr = 0;
    if (style == styleTutorial) {
        if (const TTutorial* lesson = currentLesson()) {
            curTile = 1;
            c = lesson->cc;
            r = lesson->cr;
        }
    } else if (search != 0) {
        if (!moveList) moveList = std::make_shared<TMoveList>();
        currentScore = getScoreDifference();
        TMove::destroyAll();
        doMoves();
        calcMoves();
        filterMoves();
        if (moveList->empty()) {
            // Nothing to play: the turn passes, and two passes end the game.
            passTurn();
            return 0;
        }
        const TMove& m =
            (*moveList)[platform::randomInt(1, static_cast<int>(moveList->size())) - 1];
        curTile = m.hand;
        c = m.c;
        r = m.r;
        mc = m.mc;
        mr = m.mr;
    }
    if (curTile > 0) setTileMovement(c, r, mc, mr, 0, 0);
    return 0;
}

int TGame::filterMoves() {
    const int level = plrLevel[plr];
    TMoveList& list = *moveList;

    if (level >= levelAdept && highestRating >= -10) {
        list.removeIf([](const TMove& m) { return m.rating < -10 && m.score < 4; });
        calcMoves();
    }

    const int bestScore = highestScore;
    list.removeIf([&](const TMove& m) {
        if (level >= levelAcolyte) return m.score < bestScore;
        return m.score <= 0 && bestScore > 0 && platform::randomInt(1, 100) <= 95;
    });
    calcMoves();

    // Every rating loser costs a draw, whatever the strength, so that the
    // generator's sequence does not depend on it.
    const int bestRating = highestRating;
    list.removeIf([&](const TMove& m) {
        const bool loser =
            (level >= levelAdept && m.rating < bestRating) || (m.rating < 0 && bestRating > 0);
        if (!loser) return false;
        const int draw = platform::randomInt(1, 100);
        return draw <= 90 || level != levelNovice;
    });
    return 0;
}

int TGame::doMoves() {
    assert(plrLevel[plr] >= levelNovice && "only a computer side searches");
    for (int slot = 1; slot <= 3; ++slot) {
        if (hand[slot][plr].element != kindMove) {
            checkMoves(slot, 0, 0, noMinimum);
            continue;
        }
        // A relocation counts only when it rates above the slot it leaves.
        for (int r = 1; r <= boardRows; ++r) {
            for (int c = 1; c <= boardColumns; ++c) {
                if (placeTileMove(c, r, slot, 0) == 0) continue;
                const int base = getTileRating(c, r, 0);
                checkMoves(slot, c, r, base);
                restoreTileMove(slot);
            }
        }
    }
    return 0;
}

int TGame::checkMoves(int slot, int mc, int mr, int minRating) {
    const int level = plrLevel[plr];
    backupBoard();
    // A slot where nothing was placed leaves the board as it was backed up,
    // so its restore would only recompute the bonuses, which once is enough.
    bool bonusesRecomputed = false;
    for (int r = 1; r <= boardRows; ++r) {
        for (int c = 1; c <= boardColumns; ++c) {
            yinYangPlaced = 0;
            transformCount = 0;
            int g = 0;
            const int before = tiles[c][r].plr;
            const int kind = hand[slot][plr].element;
            int tried = 0;
            bool placed = false;
            if (isElement(kind) || isWild(kind)) {
                tried = placeTileElement(c, r, slot);
                placed = tried != 0;
            } else if (kind == kindYinYang && placeTileYinyang(c, r, 0) != 0) {
                placed = true;
                tried = 1;
                yinYangPlaced = 1;
                const TTile& t = tiles[c][r];
                if (t.plr == plr)
                    g = style == styleSnake ? level : -level;
                else if (isWild(t.element))
                    tried = 0; // the mover's wild is never given away
                else
                    g = -2 * level;
            }
            if (tried) {
                g += getTileRating(c, r, slot);
                const int s = getScoreDifference() - currentScore + bonusScore;
                bool keep = true;
                if (s <= 0) {
                    const int after = tiles[c][r].plr;
                    if (after == before)
                        keep = false;
                    else if (after != plr && yinYangPlaced == 1)
                        g /= level;
                }
                // The minimum sees g before the transforms are counted a second time.
                if (keep && g > minRating) TMove::Create(slot, c, r, s, g + transformCount, mc, mr);
            }
            if (placed)
                restoreBoard();
            else if (!bonusesRecomputed)
                calculateBonuses();
            bonusesRecomputed = true;
        }
    }
    return 0;
}

int TGame::getTileRating(int c, int r, int slot) {
    const int level = plrLevel[plr];

    bonusScore = 0;
    checkTiles(c, r, 0);
    const TTile& t = tiles[c][r];
    int rating = placedTileRating(t) + transformCount;

    int w = 1, y = 0;
    if (level >= levelAdept && slot >= 1) handFactor(slot, w, y);
    const int f = level >= levelAcolyte ? freeSlotFactor(c, r, slot, w, rating) : 0;
    for (int k = 1; k <= 6; ++k) {
        const TTile2 nb = getNeighbour(c, r, k);
        if (nb.plr == noPlayer) continue;
        rating += neighbourRating(c, r, k, t, nb, w, y, f);
    }

    if (moveC != 0 && rating > 0) rating /= level;
    return rating;
}

int TGame::placedTileRating(const TTile& t) {
    const int level = plrLevel[plr];
    const int e = t.element;
    if (t.plr == nextPlayer(plr)) return -(level + 5) - (isWild(e) ? 10 : 0);
    if (t.plr == noPlayer) return -25;
    if (isWild(e) && (transformCount != 0 || yinYangPlaced == 1)) {
        bonusScore += level + 2;
        return 3 * level;
    }
    return 0;
}

// How much the rest of the hand is worth alongside this tile.
void TGame::handFactor(int slot, int& w, int& y) const {
    const int level = plrLevel[plr];
    const int played = hand[slot][plr].element;
    for (int j = 1; j <= 3; ++j) {
        if (j == slot) continue;
        const int other = hand[j][plr].element;
        if (isWild(played) || isWild(other))
            w += level;
        else if (other == played)
            w += level - 2;
        if (played == kindYinYang) ++y;
    }
    if (w > 4) w = 4;
    if (w < 1) w = 1;
}

int TGame::freeSlotFactor(int c, int r, int slot, int w, int& rating) const {
    const int n = getFreeSlots(c, r, 0);
    if (slot == 0 && n > 1) return 1;
    if (style == styleSnake) rating += n + w;
    if (n < 1) {
        rating += w / 2;
        return 0;
    }
    rating += n * w;
    return n * w;
}

int TGame::neighbourRating(int c, int r, int k, const TTile& t, const TTile2& nb, int w, int y,
                           int f) {
    const int level = plrLevel[plr];
    const int me = plr;
    const int opp = nextPlayer(plr);
    const int e = t.element;
    const int ne = nb.element;
    const int fs = getFreeSlots(c, r, k);
    int rating = 0;

    if (level >= levelMaster && ne == e && y != 0) rating += getFreeSlots(c, r, 0);

    if (isWild(e) && level >= levelAdept) {
        if (nb.plr == me && isWild(ne)) {
            rating += 2 * level;
            bonusScore += level + 1;
        }
        if (nb.plr == opp) rating -= level;
    }

    if (nb.plr == me) {
        if (isWild(e) || isWild(ne)) {
            rating += t.score + nb.score + f;
        } else {
            if (ne == nextElement(e)) rating += nb.score + f;
            if (e == nextElement(ne)) rating += t.score + f;
        }
        rating += fs != 0 ? fs * (level - 1) : 3 - 3 * level;
    }

    if (nb.plr == opp) {
        if (isWild(e) || ne == destroyedElement(e)) {
            rating += nb.score + f;
            if (isWild(e)) rating += level;
        }
        if (level >= levelAcolyte) {
            // destroyedElement of the wild code is Water: Water beside an
            // opponent's wild takes this penalty as well.
            if (e == destroyedElement(ne))
                rating -= t.score + f + level - 1;
            else if (level >= levelMaster && fs != 0)
                rating += 6 - fs;
            if (isWild(ne)) rating += (w < 2 || f < 1) ? -level : f + level;
        }
    }

    // Every bonus this trial opens counts again beside each occupied neighbour.
    if (level >= levelAdept) {
        for (int p = 1; p <= 2; ++p) {
            for (int i = 1; i <= 9; ++i) {
                if (bonus2[i][p] == 0 && bonus[i][p] > 0) {
                    rating += 2;
                    bonusScore += 2;
                }
            }
        }
    }
    return rating;
}

int TGame::calcMoves() {
    highestScore = -100;
    lowestScore = 100;
    highestRating = -100;
    lowestRating = 100;
    for (const TMove& m : *moveList) {
        if (m.score < lowestScore) lowestScore = m.score;
        if (m.score > highestScore) highestScore = m.score;
        if (m.rating < lowestRating) lowestRating = m.rating;
        if (m.rating > highestRating) highestRating = m.rating;
    }
    return 0;
}

} // namespace orvalis
