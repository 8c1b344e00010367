// Resolving a placement: transforms first, then Seng (creation) and Ko
// (destruction) around the placed slot and around every transformed tile,
// then the fades of the marked tiles. With visual 0 this is the computer's
// trial: it must stay free of allocation, messages, effects and bonus changes.
#include "game/game.hpp"
#include "kit/message_queue.hpp"
#include "kit/text_tables.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

constexpr int maxChanges = 10; // the tenth change of a resolution destroys instead
constexpr int maxDepth = 25;

constexpr bool isWild(int e) {
    return e == kindOrvalis;
}

} // namespace

int TGame::checkTiles(int c, int r, int visual) {
    changeCount = 0;
    checkTileSet(c, r, visual, 1, 0);
    checkTileSet(c, r, visual, 0, 0);

    for (int row = 1; row <= boardRows; ++row) {
        for (int col = 1; col <= boardColumns; ++col) {
            if (tiles[col][row].action != actionTransformed) continue;
            tiles[col][row].action = actionNone;
            checkTileSet(col, row, visual, 0, 0);
        }
    }

    int32_t now = 0;
    bool clockRead = false;
    for (int row = 1; row <= boardRows; ++row) {
        for (int col = 1; col <= boardColumns; ++col) {
            TTile& t = tiles[col][row];
            if (t.action == actionNone) continue;
            if (visual) {
                messageQ->add(sideNames[t.plr] + u" " + tileTypeNames[t.element] + u" " +
                                  actionNames[t.action],
                              plr);
                showEffect(t, t.action);
            }
            if (!clockRead) {
                now = platform::clockMs();
                clockRead = true;
            }
            // Wrapping add: the fade compares clock times as signed differences.
            int32_t delay = t.action == actionCreated ? 1000 : 0;
            t.alphaDelay =
                static_cast<int32_t>(static_cast<uint32_t>(now) + static_cast<uint32_t>(delay));
            t.alpha -= 0.02f;
            t.action = actionNone;
        }
    }

    if (visual) calculateBonuses();
    checkSlots = 2;
    return 0;
}

int TGame::checkTileSet(int c, int r, int visual, int pass, int depth) {
    checkTileSet2(c, r, visual, pass, depth, 1);
    checkTileSet2(c, r, visual, pass, depth, 0);
    return 0;
}

int TGame::checkTileSet2(int c, int r, int visual, int pass, int depth, int favourMover) {
    if (pass == 0 && favourMover == 0) return 0;
    const int favoured = favourMover ? plr : nextPlayer(plr);

    // Owners and elements come from this snapshot; marks and score values
    // from the board, so changes made by earlier triangles of this call are
    // not seen by the later ones.
    TTile2 snap[7];
    {
        const TTile& centre = tiles[c][r];
        snap[0].plr = centre.plr;
        snap[0].element = centre.element;
        snap[0].score = centre.score;
        snap[0].c = c;
        snap[0].r = r;
        for (int n = 1; n <= 6; ++n)
            snap[n] = getNeighbour(c, r, n);
    }

    for (int k = 1; k <= 6; ++k) {
        const int k2 = k == 6 ? 1 : k + 1;
        const TTile2& a = snap[0];
        const TTile2& b = snap[k];
        const TTile2& d = snap[k2];
        if (a.plr == noPlayer || b.plr == noPlayer || d.plr == noPlayer) continue;
        if (pass == 1)
            transformTriangle(snap, k, k2, favoured, visual, depth);
        else if (a.plr == b.plr && b.plr == d.plr)
            sengTriangle(snap, k, k2);
        else
            koTriangle(snap, k, k2);
    }
    return 0;
}

void TGame::transformTriangle(const TTile2 (&snap)[7], int k, int k2, int favoured, int visual,
                              int depth) {
    const int idx[3] = {0, k, k2};
    const TTile2& a = snap[0];
    const TTile2& b = snap[k];
    const TTile2& d = snap[k2];
    const int e0 = a.element, ek = b.element, ek2 = d.element;
    int common = 0;
    if (e0 == ek)
        common = e0;
    else if (ek == ek2)
        common = ek;
    else if (ek2 == e0)
        common = ek2;
    else
        return;
    auto fits = [common](int e) { return e == common || isWild(e); };
    if (!fits(e0) || !fits(ek) || !fits(ek2)) return;

    int favouredCount = (a.plr == favoured) + (b.plr == favoured) + (d.plr == favoured);
    if (favouredCount != 2) return;

    int target = -1;
    for (int i : idx) {
        if (snap[i].plr != favoured && !isWild(snap[i].element)) {
            target = i;
            break;
        }
    }
    if (target < 0) return; // the odd tile is an Orvalis tile: never turned

    TTile& t = tiles[snap[target].c][snap[target].r];
    ++changeCount;
    if (changeCount < maxChanges) {
        t.plr = favoured;
        t.action = actionTransformed;
        transformCount += favoured == plr ? 1 : -1;
        if (visual) {
            messageQ->add(tileTypeNames[snap[target].element] + u" Transformed to " +
                              sideNames[favoured],
                          plr);
            showEffect(t, actionTransformed);
        }
        if (depth < maxDepth) checkTileSet(snap[target].c, snap[target].r, visual, 1, depth + 1);
    } else {
        t.plr = noPlayer;
        t.action = actionDestroyed;
        transformCount = 0;
    }
}

void TGame::sengTriangle(const TTile2 (&snap)[7], int k, int k2) {
    const TTile2& a = snap[0];
    const TTile2& b = snap[k];
    const TTile2& d = snap[k2];
    const int e0 = a.element, ek = b.element, ek2 = d.element;
    // A creator element X, the created record T, the credited owner O.
    int x = 0, target = -1, owner = 0;
    if (nextElement(e0) == ek && (ek2 == e0 || isWild(ek2))) {
        x = e0;
        target = k;
        owner = a.plr;
    }
    if (nextElement(e0) == ek2 && (ek == e0 || isWild(ek))) {
        x = e0;
        target = k2;
        owner = a.plr;
    }
    if (nextElement(ek) == e0 && (ek2 == ek || isWild(ek2))) {
        x = ek;
        target = 0;
        owner = b.plr;
    }
    if (nextElement(ek) == ek2 && (e0 == ek || isWild(e0))) {
        x = ek;
        target = k2;
        owner = b.plr;
    }
    if (nextElement(ek2) == e0 && (ek == ek2 || isWild(ek))) {
        x = ek2;
        target = 0;
        owner = d.plr;
    }
    if (nextElement(ek2) == ek && (e0 == ek2 || isWild(e0))) {
        x = ek2;
        target = k;
        owner = d.plr;
    }
    // Two wilds create whatever the third tile is.
    if (isWild(e0) && isWild(ek)) {
        x = creatorElement(ek2);
        target = k2;
        owner = d.plr;
    } else if (isWild(ek) && isWild(ek2)) {
        x = creatorElement(e0);
        target = 0;
        owner = a.plr;
    } else if (isWild(ek2) && isWild(e0)) {
        x = creatorElement(ek);
        target = k;
        owner = b.plr;
    }

    if (x == 0) return;
    const TTile2& s = snap[target];
    TTile& t = tiles[s.c][s.r];
    if (isWild(s.element) || nextElement(x) != s.element || t.action != actionNone) return;
    score[s.element][kindSeng][owner] += t.score;
    t.action = actionCreated;
}

void TGame::koTriangle(const TTile2 (&snap)[7], int k, int k2) {
    const TTile2& a = snap[0];
    const TTile2& b = snap[k];
    const TTile2& d = snap[k2];
    // The pair of one owner against the third tile.
    int p1, p2, victim;
    if (a.plr == b.plr) {
        p1 = 0;
        p2 = k;
        victim = k2;
    } else if (b.plr == d.plr) {
        p1 = k;
        p2 = k2;
        victim = 0;
    } else {
        p1 = k2;
        p2 = 0;
        victim = k;
    }
    const int owner = snap[p1].plr;
    const int pe1 = snap[p1].element, pe2 = snap[p2].element;
    int x = 0;
    if (pe1 == pe2)
        x = pe1;
    else if (isWild(pe1))
        x = pe2;
    else if (isWild(pe2))
        x = pe1;
    else
        return;

    const TTile2& v = snap[victim];
    TTile& t = tiles[v.c][v.r];
    if (v.plr == owner || t.action != actionNone) return;
    if (!(destroyedElement(x) == v.element || isWild(x) || isWild(v.element))) return;
    score[v.element][kindKo][owner] += t.score;
    if (isWild(t.element)) bonusScore = owner == plr ? plrLevel[plr] + 1 : 1 - plrLevel[plr];
    t.action = actionDestroyed;
}

int TGame::getFreeSlots(int c, int r, int n) const {
    if (n != 0) {
        TTile2 centre = getNeighbour(c, r, n);
        c = centre.c;
        r = centre.r;
    }
    // The neighbour look-up's rule without its copy (the ratings ask this
    // thousands of times): off the board is not free, column 8 of an even row is.
    int count = 0;
    for (int k = 1; k <= 6; ++k) {
        int nc, nr;
        neighbourPosition(c, r, k, nc, nr);
        if (nc >= 1 && nc <= boardColumns && nr >= 1 && nr <= boardRows &&
            tiles[nc][nr].plr == noPlayer)
            ++count;
    }
    return count;
}

} // namespace orvalis
