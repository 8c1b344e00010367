#pragma once
// The game's side of the network: the meanings of the game's slots of each
// copy's replicated object, and the reader that applies the peer's object to
// the game and its chat; the shell reads its own slots (5 to 11) first. The
// link's own slots (0 to 2) are TMultiplayer's and the chat line's (30, 31) the chat panel's.
// Counters in slots 10, 12 and 30 tell a new value from one already taken: a value is taken only
// when its counter exceeds the last one taken. Every value the game uses as an index is checked
// before it is stored; a peer that sends one out of range loses the connection, since ignoring it
// would leave both sides waiting.
#include <array>

namespace orvalis {

class ReplixObject;
class TMultiplayer;

inline constexpr int netind_start = 5;
inline constexpr int netind_style = 6;
inline constexpr int netind_deck = 7;
inline constexpr int netind_yang = 8;
inline constexpr int netind_yin = 9;
inline constexpr int netind_sysMessage = 10;
inline constexpr int netind_toNetScreen = 11;
inline constexpr int netind_turnData = 12; // first of the eight turn slots

// Slots 12 to 19 in order: counter, hand slot, target column and row, lifted
// column and row, element, score.
using TurnSlots = std::array<int, 8>;

// The host's start values as a client may take them: a two-player style, a
// deck size, and one side each for the host (0) and the remote player (-1).
bool validSetUp(int style, int deck, int yang, int yin);
// A turn whose values the game can use as indices, naming a tile kind the
// decks hold. Its order and its legality on the board are the game's to judge.
bool validTurn(const TurnSlots& turn);

// Applies the peer's turn and chat line to the shared game; link is the link
// that received it. Returns 0.
int readNetObject(TMultiplayer& link, const ReplixObject& object);

} // namespace orvalis
