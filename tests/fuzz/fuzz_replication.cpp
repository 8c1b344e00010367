// libFuzzer target: arbitrary packets and transport events reach a host with
// two peers and a local object. The host must survive them, and everything it
// sends on (relays, closes, its own changes) must itself be a well-formed packet.
// During each Sync the slot reader applies every change of a remote object, as
// it arrives, to a network game, as a host or as a client, and what it stored
// must be usable.
//
// The input is a run of commands; each starts with a byte whose low 3 bits choose:
//   0, 1  a packet from peer A or B: a 16-bit length, then that many bytes
//   2     Sync, the slot reader on each change: bit 3 reads as a client
//         (else as the host), bit 4 with no game in memory
//   3     a local write: slot (top 5 bits of the command), 4 value bytes
//   4, 5  a disconnect or a connect event of A (bit 3 clear) or B (set)
//   6     an event of an unknown kind from A or B
//   7     a local text write of the following length-prefixed bytes
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_slots.hpp"
#include "game/turn_data.hpp"
#include "kit/gfx.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"
#include "net/wire_reader.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "script_transport.hpp"
#include "shell/shell_slots.hpp"
#include "shell/system.hpp"

using namespace orvalis;
using namespace orvalis::test;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// Everything the host sent since the last check is a packet a peer could decode.
void checkSent(ScriptTransport& wire) {
    for (const auto& s : wire.sent) {
        require(s.data.size() >= 2 && s.data.size() <= 2 + replixMaxData);
        const int state = s.data[0] >> 4;
        require(state == 1 || state == 2 || state == 3 || state == 5);
        std::vector<ReplixRecord> records;
        require(unpackSlots(s.data.data() + 2, s.data.size() - 2, records));
    }
    wire.sent.clear();
}

void newNetworkGame() {
    orvalis::game = std::make_shared<TGame>();
    orvalis::game->mpType = 1;
    orvalis::game->plrMe = 1;
    orvalis::game->chat = std::make_shared<TChat>();
}

// The shell's and the game's state as the reader may leave it.
void checkApplied() {
    require(validSetUp(orvalis::system->gs, orvalis::system->ds, orvalis::system->plr1,
                       orvalis::system->plr2));
    if (!orvalis::game) return;
    const TTurnData& t = *orvalis::game->turnData;
    if (t.dataID != 0) require(validTurn({t.dataID, t.curTile, t.hc, t.hr, t.mc, t.mr, t.e, t.s}));
    for (const TMessage& line : orvalis::game->chat->messageList) {
        require(!line.txt.empty());
        for (char16_t c : line.txt)
            require(c >= 32 && c <= 255);
    }
}

// One Sync, its changes read one by one as the link reads them; the command
// says as which side and whether a game exists meanwhile.
void syncAndRead(TMultiplayer& link, ReplixHost& host, uint8_t command) {
    const bool client = (command >> 3) & 1;
    std::shared_ptr<TGame> held;
    if ((command >> 4) & 1) held = std::move(orvalis::game);
    host.setChangeHandler([&](const ReplixObjectRef& o) {
        link.conType = client ? -1 : 1;
        link.connected = 1;
        readPeerObject(link, *o);
    });
    host.Sync();
    host.setChangeHandler(nullptr);
    checkApplied();
    if (held) orvalis::game = std::move(held);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::initPlatform(platform::BackendKind::headless);
    platform::openGraphics(1024, 768, 0, 60);
    gfx = std::make_shared<TGfx>(); // a game made with the system object finds the image set
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PeerHandle peers[2] = {peerHandle(1), peerHandle(2)};
    auto owned = std::make_unique<ScriptTransport>();
    ScriptTransport& wire = *owned;
    ReplixHost host(std::move(owned));
    host.setRelay(true);
    host.Listen(8086);
    auto mine = host.CreateObject();
    for (int i = 0; i < replixSlotCount; ++i)
        mine->SetInt(i, 0);
    wire.connectPeer(peers[0]);
    wire.connectPeer(peers[1]);
    host.Sync();

    orvalis::system = std::make_shared<TSystem>();
    orvalis::system->status = statusScoreScreen;
    orvalis::system->gs = 1;
    orvalis::system->ds = 0;
    orvalis::system->plr1 = 0;
    orvalis::system->plr2 = -1;
    newNetworkGame();
    TMultiplayer link;

    WireReader in(data, size);
    while (!in.atEnd()) {
        const uint8_t command = in.u8();
        const PeerHandle peer = peers[(command >> 3) & 1];
        switch (command & 7) {
        case 0:
        case 1: {
            const uint16_t n = in.u16();
            const size_t take = n < in.remaining() ? n : in.remaining();
            const uint8_t* bytes = in.bytes(take);
            wire.receive(peers[command & 1], Bytes(bytes, bytes + take));
            break;
        }
        case 2:
            syncAndRead(link, host, command);
            checkSent(wire);
            require(host.peerCount() <= 2);
            break;
        case 3:
            mine->SetInt(command >> 3, static_cast<int32_t>(in.u32()));
            break;
        case 4:
            wire.hangUp(peer);
            break;
        case 5:
            wire.connectPeer(peer);
            break;
        case 6:
            wire.strangeEvent(peer);
            break;
        case 7: {
            const uint16_t n = in.u16();
            const size_t take = n < in.remaining() ? n : in.remaining();
            const uint8_t* bytes = in.bytes(take);
            mine->SetString(command >> 3, Text(bytes, bytes + take));
            break;
        }
        }
        if (in.failed()) break;
    }
    syncAndRead(link, host, 0);
    host.Sync();
    checkSent(wire);
    orvalis::game.reset();
    orvalis::system.reset();

    // The slot-data decoder alone, on the whole input.
    std::vector<ReplixRecord> records;
    if (unpackSlots(data, size, records)) {
        for (const ReplixRecord& r : records)
            require(r.slot >= 0 && r.slot < replixSlotCount);
    }
    return 0;
}
