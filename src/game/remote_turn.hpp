#pragma once
// The one rule set for a turn received from the network peer. Both copies keep
// one board only while each turn is one its sender's own clicks could make, so
// a received turn is taken only when its values fit the hand and the board and
// name a tile kind the decks hold; when it arrives in order (TGame::
// remoteTurnInOrder); and when, at the moment the game takes it for the
// sender's side, the placement rules allow it (TGame::remoteTurnLegal). A turn
// that fails any of them ends the game on both sides as a lost connection does.
#include "game/turn_data.hpp"

namespace orvalis {

// Values the game can use as indices: a hand slot, an existing target slot,
// and either no lift and a hand tile that ends a turn (no move tile: it only
// lifts), or an existing lifted slot and a tile that can stand on the board.
bool remoteTurnInRange(const TTurnData& t);

} // namespace orvalis
