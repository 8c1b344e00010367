#include "game/game_slots.hpp"

#include <climits>

#include "game/chat.hpp"
#include "game/codes.hpp"
#include "game/game.hpp"
#include "game/game_shell_link.hpp"
#include "game/remote_turn.hpp"
#include "game/turn_data.hpp"
#include "kit/utils.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"

namespace orvalis {

namespace {

TurnSlots turnSlots(const ReplixObject& o) {
    TurnSlots t{};
    for (int i = 0; i < int(t.size()); ++i)
        t[size_t(i)] = o.GetInt(netind_turnData + i);
    return t;
}

// The host's start values, taken by a client that has no game yet.
// False when they were unusable and the connection has been ended.
bool readSetUp(TMultiplayer& link, const ReplixObject& o) {
    if (link.getConnectionType() != -1 || o.GetInt(netind_start) == 0 || game)
        return true;
    const int style = o.GetInt(netind_style), deck = o.GetInt(netind_deck);
    const int yang = o.GetInt(netind_yang), yin = o.GetInt(netind_yin);
    if (!validSetUp(style, deck, yang, yin)) {
        link.messageQ.add(u"Connect failed");
        link.disconnect();
        return false;
    }
    if (gameShell) {
        gameShell->setGs(style);
        gameShell->setDs(deck);
        gameShell->setPlr1(yang);
        gameShell->setPlr2(yin);
    }
    return true;
}

void readSystemMessage(const ReplixObject& o) {
    if (!gameShell)
        return;
    // sysMessageID is also this copy's own count, which "Play Again" raises,
    // so the largest integer is never taken from the peer.
    const int id = o.GetInt(netind_sysMessage);
    if (id > gameShell->sysMessageID() && id < INT_MAX) {
        gameShell->setSysMessageID(id);
        if (o.GetInt(netind_toNetScreen) != 0)
            gameShell->setStatus(14);
    }
}

bool readTurn(TMultiplayer& link, const ReplixObject& o, TGame& g) {
    TTurnData& turn = *g.turnData;
    const TurnSlots t = turnSlots(o);
    if (t[0] <= turn.dataID)
        return true;
    if (!validTurn(t) || !g.remoteTurnInOrder(t[0])) {
        link.disconnect();
        return false;
    }
    turn.dataID = t[0];
    turn.curTile = t[1];
    turn.hc = t[2];
    turn.hr = t[3];
    turn.mc = t[4];
    turn.mr = t[5];
    turn.e = t[6];
    turn.s = t[7];
    return true;
}

void readChat(const ReplixObject& o, TGame& g) {
    TChat& chat = *g.chat;
    const int id = o.GetInt(netind_chatId);
    if (id <= chat.lastMessageID)
        return;
    chat.lastMessageID = id;
    const Text line = TChat::fitLine(o.GetString(netind_chatText));
    if (!line.empty())
        chat.add(line, TGame::nextPlayer(g.plrMe));
}

} // namespace

bool validSetUp(int style, int deck, int yang, int yin) {
    const bool sides = (yang == levelHuman && yin == levelRemote) || (yang == levelRemote && yin == levelHuman);
    return inRange(style, styleDragon, styleTiger) && inRange(deck, 0, 1) && sides;
}

bool validTurn(const TurnSlots& turn) {
    return remoteTurnInRange({turn[0], turn[1], turn[2], turn[3], turn[4], turn[5], turn[6], turn[7]});
}

int readNetObject(TMultiplayer& link, const ReplixObject& object) {
    if (!readSetUp(link, object))
        return 0;
    readSystemMessage(object);
    if (!game)
        return 0;
    if (game->turnData && !readTurn(link, object, *game))
        return 0;
    if (game->chat)
        readChat(object, *game);
    return 0;
}

void attachGameSlots(TMultiplayer& link) {
    link.slotReader = readNetObject;
}

} // namespace orvalis
