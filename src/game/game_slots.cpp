/*
 * Applies the peer's replicated object to the game. turnSlots copies the eight turn slots;
 * readTurn stores a newer turn only after validTurn and the game's own order check pass, and drops
 * the connection otherwise. readChat takes a chat line only when its id is newer than the last one
 * taken. readNetObject reads the turn first and skips the chat when that read fails.
 */
#include "game/game_slots.hpp"

#include "game/chat.hpp"
#include "game/codes.hpp"
#include "game/game.hpp"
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

bool readTurn(TMultiplayer& link, const ReplixObject& o, TGame& g) {
    TTurnData& turn = *g.turnData;
    const TurnSlots t = turnSlots(o);
    // A counter no higher than the stored one is a turn already taken. Returning true still lets
    // the chat be read.
    if (t[0] <= turn.dataID) return true;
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
    if (id <= chat.lastMessageID) return;
    chat.lastMessageID = id;
    const Text line = TChat::fitLine(o.GetString(netind_chatText));
    // The line came from the peer, so it is shown as the other side's. A line that fits to empty
    // still uses up its id.
    if (!line.empty()) chat.add(line, TGame::nextPlayer(g.plrMe));
}

} // namespace

bool validSetUp(int style, int deck, int yang, int yin) {
    // Exactly one side may be this copy's and the other the peer's. Two humans, or two remotes,
    // fail.
    const bool sides =
        (yang == levelHuman && yin == levelRemote) || (yang == levelRemote && yin == levelHuman);
    return inRange(style, styleDragon, styleTiger) && inRange(deck, 0, 1) && sides;
}

bool validTurn(const TurnSlots& turn) {
    return remoteTurnInRange(
        {turn[0], turn[1], turn[2], turn[3], turn[4], turn[5], turn[6], turn[7]});
}

int readNetObject(TMultiplayer& link, const ReplixObject& object) {
    // Each part is read only when the game has it.
    if (!game) return 0;
    if (game->turnData && !readTurn(link, object, *game)) return 0;
    if (game->chat) readChat(object, *game);
    return 0;
}

} // namespace orvalis
