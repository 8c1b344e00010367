// Checking a turn received from the peer. The receiver cannot see the tiles
// the sender drew (each copy draws the other's hand from its own generator),
// but both copies deal the same hand slots and keep the same board; so the
// tile's kind is checked against the decks' kinds and against how many of it
// the sender's deck holds, a lifted tile against the board, and the slot
// against this copy's own valid-slot rules for the sender's side, the same
// ones a click here obeys.
#include "game/remote_turn.hpp"

#include <utility>

#include "game/codes.hpp"
#include "game/game.hpp"
#include "kit/utils.hpp"
#include "net/multiplayer.hpp"

namespace orvalis {

namespace {

// A tile of the decks: an element of value 1 or 2, or a special tile of value 0.
bool isDeckTile(int kind, int value) {
    return isElement(kind) ? inRange(value, 1, 2) : isSpecial(kind) && value == 0;
}

// What can stand on the board, and so be lifted: an element or an Orvalis tile.
bool isBoardTile(int kind, int value) {
    return isDeckTile(kind, value) && (isElement(kind) || kind == kindOrvalis);
}

// The tile a turn takes from its sender's hand: a lift uses up a move tile.
std::pair<int, int> tileFromHand(const TTurnData& t) {
    return t.mc != 0 ? std::pair(int(kindMove), 0) : std::pair(t.e, t.s);
}

} // namespace

bool remoteTurnInRange(const TTurnData& t) {
    if (!inRange(t.curTile, 1, 3) || !isBoardSlot(t.hc, t.hr)) return false;
    if (t.mc != 0 || t.mr != 0) return isBoardSlot(t.mc, t.mr) && isBoardTile(t.e, t.s);
    return t.e != kindMove && isDeckTile(t.e, t.s);
}

bool TGame::remoteTurnInOrder(int counter) const {
    if (!turnData) return false;
    // Yang moves first: the peer's k-th turn comes after this side's (k-1)-th
    // turn when the peer plays Yang, after its k-th when the peer plays Yin.
    // Anything else was sent before this side had placed its own tile.
    const long long k = counter;
    const long long ownTurns = dataID;
    return k == turnData->dataID + 1LL && k == ownTurns + (plrMe == yin ? 1 : 0);
}

bool TGame::remoteTurnLegal(const TTurnData& t) {
    if (!remoteTurnInRange(t) || plrLevel[plr] != levelRemote || moveCpuTile) return false;
    // Both copies fill and empty the sender's hand slots alike, whatever tiles they hold.
    if (hand[t.curTile][plr].plr == noPlayer) return false;
    const auto [kind, value] = tileFromHand(t);
    if (remoteTilesPlayed[size_t(kind)][size_t(value)] >= deckCount(kind, value)) return false;
    setValidTiles();
    if (t.mc == 0) return t.e == kindYinYang ? mayFlip(t.hc, t.hr) : mayPlaceElement(t.hc, t.hr);
    const TTile& lifted = tiles[t.mc][t.mr];
    if (!mayLift(t.mc, t.mr) || lifted.element != t.e || lifted.score != t.s) return false;
    return validAfterLift(t.hc, t.hr, t.mc, t.mr);
}

bool TGame::validAfterLift(int c, int r, int mc, int mr) {
    // The lift empties its slot and excludes it, which changes what is valid.
    const TTile kept = tiles[mc][mr];
    moveC = mc;
    moveR = mr;
    setBoardTile(mc, mr, noPlayer, kindNone, 0, 0);
    setValidTiles();
    const bool valid = mayPlaceElement(c, r);
    tiles[mc][mr] = kept;
    moveC = 0;
    moveR = 0;
    setValidTiles();
    return valid;
}

void TGame::countRemoteTile(const TTurnData& t) {
    const auto [kind, value] = tileFromHand(t);
    ++remoteTilesPlayed[size_t(kind)][size_t(value)];
}

bool TGame::remoteTurnUnplayed() const {
    if (turnData && turnData->curTile != 0) return true;
    // Landed, its effects run until the turn passes on.
    return inRange(plr, yang, yin) && plrLevel[size_t(plr)] == levelRemote &&
           (moveCpuTile || nextTurn);
}

int TGame::refuseRemoteTurn() {
    if (turnData) turnData->curTile = 0;
    // The hang-up reaches the peer, whose copy then ends the game as this one does.
    multiplayer->disconnect();
    return 0;
}

} // namespace orvalis
