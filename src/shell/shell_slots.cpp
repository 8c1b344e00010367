#include "shell/shell_slots.hpp"

#include <climits>

#include "game/game.hpp"
#include "game/game_slots.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace {

// The host's start values, taken by a client that has no game yet.
// False when they were unusable and the connection has been ended.
bool readSetUp(TMultiplayer& link, const ReplixObject& o) {
    if (link.getConnectionType() != conClient || o.GetInt(netind_start) == 0 || game) return true;
    const int style = o.GetInt(netind_style), deck = o.GetInt(netind_deck);
    const int yang = o.GetInt(netind_yang), yin = o.GetInt(netind_yin);
    if (!validSetUp(style, deck, yang, yin)) {
        link.messageQ.add(u"Connect failed");
        link.disconnect();
        return false;
    }
    if (system) {
        system->gs = style;
        system->ds = deck;
        system->plr1 = yang;
        system->plr2 = yin;
    }
    return true;
}

void readSystemMessage(const ReplixObject& o) {
    if (!system) return;
    // sysMessageID is also this copy's own count, which "Play Again" raises,
    // so the largest integer is never taken from the peer.
    const int id = o.GetInt(netind_sysMessage);
    if (id > system->sysMessageID && id < INT_MAX) {
        system->sysMessageID = id;
        if (o.GetInt(netind_toNetScreen) != 0) system->setStatus(statusNetworkSetup);
    }
}

} // namespace

int readPeerObject(TMultiplayer& link, const ReplixObject& object) {
    if (!readSetUp(link, object)) return 0;
    readSystemMessage(object);
    return readNetObject(link, object);
}

void attachPeerReader(TMultiplayer& link) {
    link.slotReader = readPeerObject;
}

} // namespace orvalis
