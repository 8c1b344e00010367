// Putting the held tile on the board: element and Orvalis tiles, the
// yin-yang flip, the move tile's lift, and undoing a lift.
#include "game/game.hpp"
#include "kit/message_queue.hpp"
#include "kit/sfx.hpp"
#include "kit/text_tables.hpp"

namespace orvalis {

// Copies the mover's tile from the given hand slot onto (c, r) and returns 1. It returns 0 when
// nothing is held (slot 0) or when mayPlaceElement refuses.
int TGame::placeTileElement(int c, int r, int slot) {
    if (!mayPlaceElement(c, r) || slot == 0) return 0;
    const TTile& h = hand[slot][plr];
    setBoardTile(c, r, h.plr, h.element, h.score, 1);
    tiles[c][r].alpha = 1.0f; // a tile still fading there is replaced
    return 1;
}

int TGame::placeTileYinyang(int c, int r, int visual) {
    TTile& t = tiles[c][r];
    if (!mayFlip(c, r)) return 0;
    if (style == styleTutorial && !isTutorialTarget(c, r)) return 0;
    // The flip hands the tile to the other side. In the tutorial it then clears the lesson's
    // target to (0, 0).
    t.plr = nextPlayer(t.plr);
    if (visual) {
        messageQ->add(tileTypeNames[t.element] + u" Transformed to " + sideNames[t.plr], plr);
        showEffect(t, actionTransformed);
    }
    if (style == styleTutorial) {
        TTutorial* lesson = currentLesson();
        lesson->c = 0;
        lesson->r = 0;
    }
    return 1;
}

int TGame::placeTileMove(int c, int r, int slot, int sound) {
    const TTile& t = tiles[c][r];
    if (!mayLift(c, r) || slot == 0) return 0;
    if (style == styleTutorial && !isTutorialTarget(c, r)) return 0;
    // The lift's origin is remembered so that restoreTileMove can put the tile back.
    moveC = c;
    moveR = r;
    if (sound) playClick(clickTileSwap);
    // The tile goes to the hand before the slot is emptied, because t refers to that board slot.
    setHandTile(slot, plr, t.plr, t.element, t.score);
    setBoardTile(c, r, noPlayer, kindNone, 0, 1);
    setValidTiles();
    return 1;
}

int TGame::restoreTileMove(int slot) {
    // A moveC of 0 means no lift is pending. Restoring puts the held tile back on its slot and the
    // move tile back in the hand.
    if (moveC == 0 || slot == 0) return 0;
    const TTile& h = hand[slot][plr];
    setBoardTile(moveC, moveR, h.plr, h.element, h.score, 1);
    moveC = 0;
    moveR = 0;
    setHandTile(slot, plr, plr, kindMove, 0);
    setValidTiles();
    return 1;
}

int TGame::returnToHand() {
    if (curTile != 0) {
        playClick(clickTilePlace);
        restoreTileMove(curTile);
        curTile = 0;
    }
    return 0;
}

} // namespace orvalis
