#pragma once
// The shell's side of the network: the host's start values and the system
// message write the system object's own state, so the shell reads them, then
// hands the object on to the game for its turn and chat (game/game_slots.hpp).
namespace orvalis {

class ReplixObject;
class TMultiplayer;

// Applies the peer's object to the shell, then to the game; link is the link
// that received it. Returns 0.
int readPeerObject(TMultiplayer& link, const ReplixObject& object);
// Registers readPeerObject as the link's slot reader.
void attachPeerReader(TMultiplayer& link);

} // namespace orvalis
