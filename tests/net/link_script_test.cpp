// The network link over scripted carriers, frame by frame in one thread: who
// may talk to each side, what of it is read and in what order, how a flood is
// bounded, the errors a joining copy sees, and the ping. The link reads the
// headless backend's fake clock, which each frame advances by 16 ms.
#include <gtest/gtest.h>

#include <utility>

#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "script_transport.hpp"

namespace orvalis::test {
namespace {

// The slots of a chat line, as the game's panel sends it.
constexpr int netind_chatId = 30;
constexpr int netind_chatText = 31;

// A slot the link leaves to its reader, as it does the game's.
constexpr int readerSlot = 12;

// One copy of the program as the net sees it: its link, the carrier of its
// current host, and in place of the game a reader that takes each chat line
// whose counter rose, as the game's does.
struct Copy {
    explicit Copy(ScriptNet& net)
        : link([this, &net] {
              auto t = net.transport();
              wire = t.get();
              return t;
          }) {
        link.slotReader = [this](TMultiplayer&, const ReplixObject& o) {
            if (o.GetInt(netind_chatId) > lastChatId) {
                lastChatId = o.GetInt(netind_chatId);
                heard += o.GetString(netind_chatText) + u"|";
            }
            return 0;
        };
    }
    ScriptTransport* wire = nullptr;
    TMultiplayer link;
    int lastChatId = 0;
    Text heard; // the lines taken, each ended by "|"
};

// A modified message of the sender's object 1: the given integer slots.
Bytes modified(std::initializer_list<std::pair<int, int>> slots) {
    Bytes b{0x20, 0x01};
    for (auto [slot, value] : slots) {
        b.push_back(uint8_t(4 * 32 + slot)); // one byte each: values below 256
        b.push_back(uint8_t(value));
    }
    return b;
}
const Bytes createdObject{0x10, 0x01};

class ScriptedLink : public ::testing::Test {
  protected:
    ScriptedLink() { platform::headless_control::setClock(100000); }

    void frame(std::initializer_list<Copy*> copies) {
        for (Copy* c : copies)
            c->link.update();
        platform::sleepMs(16);
    }
    void frames(int n, std::initializer_list<Copy*> copies) {
        for (int i = 0; i < n; ++i)
            frame(copies);
    }
    void join(Copy& joiner) {
        joiner.link.startClient();
        joiner.link.update();
        joiner.link.connectToHost(u"127.0.0.1");
    }
    void handshake() {
        host.link.startHost();
        join(client);
        for (int i = 0; i < 10 && !(host.link.isConnected() && client.link.isConnected()); ++i)
            frame({&host, &client});
        ASSERT_TRUE(host.link.isConnected() && client.link.isConnected());
    }
    void say(Copy& c, int id, const Text& line) {
        c.link.setInt(netind_chatId, id);
        c.link.setString(netind_chatText, line);
    }

    ScriptNet net;
    Copy host{net}, client{net}, third{net};
};

struct Side {
    const char* name;
    bool joiningCopy;
};
const Side sides[] = {{"host", false}, {"joiningCopy", true}};

TEST_F(ScriptedLink, AThirdConnectionToEitherSideIsRefusedAndLearnsNothing) {
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        ScriptNet sideNet;
        Copy h{sideNet}, c{sideNet}, outsider{sideNet};
        h.link.startHost();
        c.link.startClient();
        c.link.update();
        c.link.connectToHost(u"127.0.0.1");
        frames(10, {&h, &c});
        ASSERT_TRUE(h.link.isConnected() && c.link.isConnected());
        Copy& target = side.joiningCopy ? c : h;

        const PeerHandle in = sideNet.join(*outsider.wire, *target.wire);
        outsider.wire->send(in, createdObject.data(), createdObject.size());
        const Bytes chat{0x20, 0x01, 4 * 32 + 30, 9, 3 * 32 + 31, 0, 4, 'e', 'v', 'i', 'l'};
        outsider.wire->send(in, chat.data(), chat.size());
        frames(5, {&h, &c});

        EXPECT_EQ(outsider.wire->liveConnections(), 0u) << "turned away";
        for (const TransportEvent& e : outsider.wire->events)
            EXPECT_NE(e.kind, TransportEvent::Kind::receive)
                << "no object of either player reached it";
        EXPECT_TRUE(target.heard.empty());
        EXPECT_TRUE(h.link.isConnected() && c.link.isConnected());
    }
}

TEST_F(ScriptedLink, AThirdPartysObjectsAreNeverReadOnEitherSide) {
    handshake();
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        Copy& target = side.joiningCopy ? client : host;
        target.link.host->setPeerLimit(8); // as if the transport had let it in
        const PeerHandle in = net.join(*third.wire, *target.wire);
        for (const Bytes& b : {createdObject, modified({{0, 1}, {1, 1}, {netind_chatId, 5}})})
            third.wire->send(in, b.data(), b.size());
        const Bytes line{0x20, 0x01, 4 * 32 + 30, 6, 3 * 32 + 31, 0, 1, 'x'};
        third.wire->send(in, line.data(), line.size());
        frames(3, {&host, &client});
        EXPECT_TRUE(target.heard.empty());
        EXPECT_EQ(target.lastChatId, 0);
        EXPECT_TRUE(host.link.isConnected() && client.link.isConnected())
            << "its slot 0 was not read either";
        target.link.host->setPeerLimit(1);
        third.wire->close();
        third.wire->events.clear();
    }
}

TEST_F(ScriptedLink, EveryChangeInOneSyncReachesTheSlotReaderInOrder) {
    handshake();
    std::vector<std::pair<int, int>> seen; // (other counter, chat counter) as each change was read
    const auto takeChat = client.link.slotReader;
    client.link.slotReader = [&](TMultiplayer& l, const ReplixObject& o) {
        seen.emplace_back(o.GetInt(readerSlot), o.GetInt(netind_chatId));
        return takeChat(l, o);
    };
    say(host, 1, u"first");
    frame({&host});
    say(host, 2, u"second");
    frame({&host});
    for (int counter : {1, 2}) {
        host.link.setInt(readerSlot, counter);
        frame({&host});
    }
    frame({&client}); // all four, and the clock values, in one Sync

    EXPECT_EQ(client.heard, u"first|second|");
    std::vector<std::pair<int, int>> changes;
    for (const auto& s : seen) {
        if (changes.empty() || changes.back() != s) changes.push_back(s);
    }
    const std::vector<std::pair<int, int>> expected{{0, 1}, {0, 2}, {1, 2}, {2, 2}};
    EXPECT_EQ(changes, expected);
}

TEST_F(ScriptedLink, AChatLineInTheSyncThatBringsTheDisconnectArrives) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the host is killed" : "the host leaves");
        ScriptNet sideNet;
        Copy h{sideNet}, c{sideNet};
        h.link.startHost();
        c.link.startClient();
        c.link.update();
        c.link.connectToHost(u"127.0.0.1");
        frames(10, {&h, &c});
        ASSERT_TRUE(c.link.isConnected());
        say(h, 1, u"bye");
        if (killed) {
            frame({&h});
            sideNet.kill(h.wire);
        } else {
            h.link.disconnect(); // the line and the request leave in one message
            frames(5, {&h});     // and the rebuild hangs up
        }
        frame({&c});
        EXPECT_EQ(c.heard, u"bye|");
        EXPECT_EQ(c.link.getConnectionType(), 0);
        EXPECT_EQ(c.link.isConnected(), 0);
    }
}

TEST_F(ScriptedLink, AReaderThatHangsUpInTheHandshakesSyncLeavesTheLinkUnconnected) {
    // As the game's reader does on start values it cannot use.
    client.link.slotReader = [](TMultiplayer& l, const ReplixObject& o) {
        if (o.GetInt(readerSlot) != 0) l.disconnect();
        return 0;
    };
    host.link.startHost();
    join(client);
    frame({&host}); // the handshake answer and, behind it, values the reader refuses
    host.link.setInt(readerSlot, 77);
    frame({&host});
    frame({&client});
    EXPECT_EQ(client.link.getConnectionType(), 0);
    EXPECT_EQ(client.link.isConnected(), 0);
    frames(6, {&client});
    EXPECT_EQ(client.link.isConnected(), 0) << "after the rebuild too";
}

TEST_F(ScriptedLink, ACopyTurnedAwayByABusyHostIsToldConnectFailed) {
    handshake();
    join(third);
    EXPECT_EQ(third.link.getConnectionType(), -1) << "the transport let it in";
    frames(3, {&host, &client, &third});
    EXPECT_EQ(third.link.getConnectionType(), 0);
    EXPECT_EQ(third.link.getMessage(), u"Connect failed");
    EXPECT_TRUE(host.link.isConnected() && client.link.isConnected());
}

TEST_F(ScriptedLink, HostingRightAfterADisconnectWorks) {
    handshake();
    host.link.disconnect();
    frame({&host, &client});
    host.link.startHost(); // well within the five updates before the rebuild
    EXPECT_EQ(host.link.getConnectionType(), 1);
    EXPECT_EQ(host.link.getMessage(), u"");
    join(third);
    frames(10, {&host, &client, &third});
    EXPECT_TRUE(host.link.isConnected() && third.link.isConnected());
}

TEST_F(ScriptedLink, PingShowsTheMeasuredRoundTripAtMostOnceASecond) {
    handshake();
    host.wire->roundTrip = 37;
    frames(70, {&host, &client});
    EXPECT_EQ(host.link.getPing(), 37);
    host.wire->roundTrip = 80;
    frame({&host, &client});
    EXPECT_EQ(host.link.getPing(), 37) << "not before a second has passed";
    frames(63, {&host, &client});
    EXPECT_EQ(host.link.getPing(), 80);
    host.link.disconnect();
    EXPECT_EQ(host.link.getPing(), 0);
}

// Small packets from one peer, far more than a frame handles.
void flood(ScriptTransport& to, PeerHandle from, int n) {
    for (int i = 0; i < n; ++i)
        to.receive(from, {0x20, 0x01, 4 * 32 + 3, uint8_t(i)});
}

TEST_F(ScriptedLink, AFloodIsTakenAFrameAtATimeAndItsSenderIsCutOff) {
    struct Case {
        const char* name;
        bool opponent; // the opponent itself, else a connection still in its handshake
    } cases[] = {{"opponent", true}, {"unfinishedHandshake", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptNet sideNet;
        Copy h{sideNet}, c{sideNet}, flooder{sideNet};
        h.link.startHost();
        PeerHandle from;
        if (k.opponent) {
            c.link.startClient();
            c.link.update();
            c.link.connectToHost(u"127.0.0.1");
            frames(10, {&h, &c});
            ASSERT_TRUE(h.link.isConnected());
            h.wire->events.clear();
            from = h.link.host->peerHandles().front();
        } else {
            flooder.wire->connect(0, 0);
            sideNet.join(*flooder.wire, *h.wire);
            frame({&h});
            h.wire->events.clear();
            ASSERT_EQ(h.link.host->peerCount(), 1);
            from = h.link.host->peerHandles().front();
        }
        const int n = 20000;
        flood(*h.wire, from, n);
        h.link.update();
        EXPECT_EQ(h.wire->events.size(), size_t(n - replixMaxEventsPerPeer - 1))
            << "one frame's share taken, and the one more that showed the flood";
        for (int i = 1; i < replixFloodSyncs; ++i)
            h.link.update();
        EXPECT_TRUE(h.wire->wasDropped(from));
        EXPECT_EQ(h.link.host->peerCount(), 0);
        EXPECT_EQ(h.link.getConnectionType(), k.opponent ? 0 : 1);
    }
}

TEST_F(ScriptedLink, AFloodFromAThirdAddressCostsTheOpponentNothing) {
    handshake();
    net.join(*third.wire, *host.wire);
    frame({&host, &client});
    ASSERT_TRUE(host.wire->wasDropped(host.wire->droppedNow.back()));
    flood(*host.wire, host.wire->droppedNow.back(), 50000); // it sends on regardless
    const size_t before = host.wire->events.size();
    frame({&host, &client});
    EXPECT_GE(host.wire->events.size(), before - replixMaxEventsPerSync)
        << "bounded work per frame";
    frames(40, {&host, &client});
    EXPECT_TRUE(host.link.isConnected() && client.link.isConnected());
}

TEST_F(ScriptedLink, RawJunkFromAThirdAddressKeepsTheOpponent) {
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        ScriptNet sideNet;
        Copy h{sideNet}, c{sideNet};
        h.link.startHost();
        join(c);
        frames(10, {&h, &c});
        ASSERT_TRUE(h.link.isConnected() && c.link.isConnected());
        for (Copy* copy : {&h, &c})
            copy->link.setTimeout(500);
        ScriptTransport& flooded = side.joiningCopy ? *c.wire : *h.wire;
        for (int i = 0; i < 100; ++i) {
            flooded.junk += 2000; // far more than one service reads
            frame({&h, &c});
        }
        EXPECT_TRUE(h.link.isConnected() && c.link.isConnected());
        EXPECT_EQ(flooded.junk, 0) << "each frame read all of it";
    }
}

} // namespace
} // namespace orvalis::test
