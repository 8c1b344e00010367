// The network link between copies on loopback: handshake, ping, time-out,
// disconnects and rebuilds, one opponent per host, and the address look-ups.
// The link reads the headless backend's fake clock, which the tests advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "game/game.hpp"
#include "net/chat.hpp"
#include "net/enet_transport.hpp"
#include "net/game_slots.hpp"
#include "net/multiplayer.hpp"
#include "loopback_link.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace orvalis::test {
namespace {

// One frame of each link: update, 16 ms of fake clock, a real millisecond for the packets.
void frame(std::initializer_list<TMultiplayer*> links, int fakeMs = 16) {
    for (TMultiplayer* l : links)
        l->update();
    platform::sleepMs(fakeMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool framesUntil(std::initializer_list<TMultiplayer*> links, const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        frame(links);
    }
    return done();
}

void join(TMultiplayer& hostLink, TMultiplayer& client) {
    joinOnLoopback(hostLink, client);
}

class Link : public ::testing::Test {
protected:
    Link() {
        platform::headless_control::setClock(100000);
        const int port = freePort();
        for (TMultiplayer* l : {&hostLink, &client, &third}) {
            l->setPort(port);
            l->setTimeout(2000);
        }
    }

    void handshake() {
        hostLink.startHost();
        ASSERT_EQ(hostLink.getConnectionType(), 1);
        join(hostLink, client);
        ASSERT_EQ(client.getConnectionType(), -1);
        ASSERT_TRUE(framesUntil({&hostLink, &client},
                                [&] { return hostLink.isConnected() && client.isConnected(); }));
    }

    TMultiplayer hostLink, client, third;
};

TEST_F(Link, HandshakeInBothRoles) {
    hostLink.startHost();
    for (int i = 0; i < 20; ++i)
        frame({&hostLink});
    EXPECT_EQ(hostLink.getConnectionType(), 1);
    EXPECT_EQ(hostLink.isConnected(), 0) << "no time-out applies before a client comes";

    join(hostLink, client);
    ASSERT_TRUE(framesUntil({&hostLink, &client}, [&] { return hostLink.isConnected() && client.isConnected(); }));
    EXPECT_EQ(hostLink.getConnectionType(), 1);
    EXPECT_EQ(client.getConnectionType(), -1);
    EXPECT_EQ(hostLink.localObj->GetInt(TMultiplayer::netind_connect), 1);
    EXPECT_EQ(client.localObj->GetInt(TMultiplayer::netind_connect), 1);
    ASSERT_TRUE(hostLink.remoteObj && client.remoteObj);
    EXPECT_TRUE(hostLink.remoteObj->isRemote());
}

TEST_F(Link, PeerSlotsReachTheGameThroughTheSlotReader) {
    handshake();
    game = std::make_shared<TGame>();
    game->mpType = 1;
    game->plrMe = 2;
    game->chat = std::make_shared<TChat>();
    hostLink.setInt(netind_chatId, 1);
    hostLink.setString(netind_chatText, u"hello");
    const bool arrived = framesUntil({&hostLink, &client}, [&] { return !game->chat->messageList.empty(); });
    const std::shared_ptr<TGame> g = std::move(game);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(g->chat->messageList.back().txt, u"hello");
    EXPECT_EQ(g->chat->messageList.back().plr, 1) << "the peer of a Yin copy writes as Yang";
    EXPECT_EQ(g->chat->messageList.size(), 1u) << "both links read the same game, the line comes once";
}

// A copy that connects but, never updated first, cannot finish its handshake.
void connectWithoutHandshake(TMultiplayer& hostLink, TMultiplayer& third) {
    joinOnLoopback(hostLink, third, false);
}

TEST_F(Link, ConnectBeforeAnyUpdateNeverCompletesTheHandshake) {
    hostLink.startHost();
    connectWithoutHandshake(hostLink, client);
    for (int i = 0; i < 30; ++i)
        frame({&hostLink, &client}, 10);
    EXPECT_EQ(hostLink.isConnected(), 0);
    EXPECT_EQ(client.isConnected(), 0);
}

TEST_F(Link, PeerThatStopsSendingTimesOut) {
    for (int normalFrames : {0, 30}) {
        SCOPED_TRACE(normalFrames);
        handshake();
        for (int i = 0; i < normalFrames; ++i)
            frame({&hostLink, &client});
        int frames = 0;
        for (; frames < 30 && hostLink.isConnected(); ++frames)
            frame({&hostLink}, 150);   // the client's program has stopped
        EXPECT_EQ(hostLink.isConnected(), 0);
        EXPECT_EQ(hostLink.getConnectionType(), 0);
        EXPECT_EQ(hostLink.getPing(), 0);
        EXPECT_GE(frames * 150, 2000) << "not before the time-out";
        for (int i = 0; i < 6; ++i)
            frame({&hostLink, &client});
        client.disconnect();
        for (int i = 0; i < 6; ++i)
            frame({&hostLink, &client});
    }
}

TEST_F(Link, DisconnectFromEitherSideEndsBothAndRebuildsFiveUpdatesLater) {
    for (bool fromHost : {true, false}) {
        SCOPED_TRACE(fromHost ? "host leaves" : "client leaves");
        handshake();
        TMultiplayer& leaver = fromHost ? hostLink : client;
        TMultiplayer& other = fromHost ? client : hostLink;
        ReplixHost* before = leaver.host.get();
        leaver.disconnect();
        EXPECT_EQ(leaver.getConnectionType(), 0);
        EXPECT_EQ(leaver.isConnected(), 0);
        ASSERT_TRUE(framesUntil({&other}, [&] { return other.getConnectionType() == 0; }, 200));
        EXPECT_EQ(other.isConnected(), 0);
        for (int i = 0; i < 4; ++i) {
            leaver.update();
            EXPECT_EQ(leaver.host.get(), before);
        }
        leaver.update();
        EXPECT_NE(leaver.host.get(), before);
        EXPECT_EQ(leaver.localObj->id(), 1);
        EXPECT_EQ(leaver.localObj->slotType(0), 0) << "the new object is unwritten";
        for (int i = 0; i < 5; ++i)
            other.update();
        EXPECT_EQ(other.restartHost, 0);
    }
}

TEST_F(Link, ASideThatCannotPlaceEndsTheNetworkGameAndHangsUp) {
    handshake();
    createSharedObjects();
    system = std::make_shared<TSystem>();
    multiplayer = std::shared_ptr<TMultiplayer>(&hostLink, [](TMultiplayer*) {});
    struct Release {
        ~Release() { releaseSharedObjects(); }
    } release;
    // Each side holds only a move tile and owns nothing on the board to lift.
    game = std::make_shared<TGame>();
    TGame& g = *game;
    g.style = styleDragon;
    g.mpType = 1;
    g.plrLevel = {0, levelHuman, levelRemote};
    g.plrMe = yang;
    g.hand[1][yang] = TTile::create(kindMove, 0, yang);
    g.hand[1][yin] = TTile::create(kindMove, 0, yin);

    g.plr = yang;
    g.newTurn();   // the peer's Yin: its hand is not ours to judge
    EXPECT_EQ(g.plr, yin);
    EXPECT_EQ(g.scoreMode, 0);
    for (int i = 0; i < 5; ++i)
        frame({&hostLink, &client});
    EXPECT_TRUE(hostLink.isConnected() && client.isConnected());

    g.hand[1][yin] = TTile();   // as if the peer had placed it
    g.newTurn();   // this copy's Yang
    EXPECT_EQ(g.plr, yang);
    EXPECT_EQ(g.scoreMode, 1);
    EXPECT_EQ(system->transStatus, 11);
    EXPECT_EQ(hostLink.isConnected(), 0);
    ASSERT_TRUE(framesUntil({&client}, [&] { return client.getConnectionType() == 0; }, 200));
    EXPECT_EQ(client.isConnected(), 0) << "the peer shows its disconnect dialog";
}

TEST_F(Link, BrokenPeerEndsTheConnectionAtOnce) {
    handshake();
    client.setString(31, Text(70000, u'x'));   // more than one message may carry
    ASSERT_TRUE(framesUntil({&hostLink, &client},
                            [&] { return hostLink.getConnectionType() == 0 && client.getConnectionType() == 0; },
                            50));
}

TEST_F(Link, ThirdCopyIsRefusedAndHearsNothing) {
    handshake();
    join(hostLink, third);
    bool sawRemote = false;
    for (int i = 0; i < 40; ++i) {
        frame({&hostLink, &client, &third});
        for (const auto& o : third.host->objectList(0))
            sawRemote = sawRemote || o->isRemote();
    }
    EXPECT_FALSE(sawRemote);
    EXPECT_EQ(third.isConnected(), 0);
    EXPECT_EQ(third.getConnectionType(), 0);
    EXPECT_EQ(hostLink.isConnected(), 1);
    EXPECT_EQ(hostLink.host->peerCount(), 1);
    EXPECT_EQ(client.isConnected(), 1);
}

TEST_F(Link, NewConnectionReplacesOneStuckInItsHandshake) {
    hostLink.startHost();
    connectWithoutHandshake(hostLink, third);
    frame({&hostLink, &third});
    EXPECT_EQ(hostLink.host->peerCount(), 1);

    join(hostLink, client);
    ASSERT_TRUE(framesUntil({&hostLink, &client, &third}, [&] { return hostLink.isConnected() && client.isConnected(); }));
    EXPECT_EQ(hostLink.host->peerCount(), 1);
    ASSERT_TRUE(framesUntil({&hostLink, &client, &third}, [&] { return third.getConnectionType() == 0; }, 100));
}

TEST_F(Link, UnfinishedHandshakeIsDroppedAfterTheTimeOut) {
    hostLink.startHost();
    connectWithoutHandshake(hostLink, third);
    frame({&hostLink, &third});
    ASSERT_EQ(hostLink.host->peerCount(), 1);
    for (int i = 0; i < 30 && hostLink.host->peerCount() > 0; ++i)
        frame({&hostLink, &third}, 100);
    EXPECT_EQ(hostLink.host->peerCount(), 0);
    EXPECT_EQ(hostLink.getConnectionType(), 1) << "still listening";
}

TEST_F(Link, FailuresAreQueuedForTheSetUpScreen) {
    hostLink.startHost();
    third.startHost();
    EXPECT_EQ(third.getConnectionType(), 0);
    EXPECT_EQ(third.getMessage(), u"Listen failed");
    EXPECT_EQ(third.getMessage(), u"");

    client.setPort(freePort());
    client.setTimeout(100);
    client.connectToHost(u"127.0.0.1");   // not a client yet: ignored
    EXPECT_EQ(client.getMessage(), u"");
    client.startClient();
    client.connectToHost(u"127.0.0.1");
    EXPECT_EQ(client.getConnectionType(), 0);
    EXPECT_EQ(client.getMessage(), u"Connect failed");
    client.startClient();
    client.connectToHost(u"1.2.3.400");
    EXPECT_EQ(client.getMessage(), u"Connect failed");
}

TEST(LinkLookup, AddressesAreLookedUpOnceAndUnknownWithoutAService) {
    TMultiplayer link;
    link.lookupHost.clear();
    EXPECT_EQ(link.getInternetIp(), u"Unknown");
    link.lookupHost = "127.0.0.1";   // too late: the answer stays
    EXPECT_EQ(link.getInternetIp(), u"Unknown");
    const Text local = link.getLocalIp();
    EXPECT_FALSE(local.empty());
    EXPECT_NE(local.rfind(u"127.", 0), 0u);
    EXPECT_EQ(link.getLocalIp(), local);
}

TEST(LinkLookup, PageGivesAPlausibleAddressOrUnknown) {
    struct Case {
        const char* page;
        const char16_t* address;
    };
    const Case cases[] = {
        {"<html><IP_ADDRESS>203.0.113.9</IP_ADDRESS></html>", u"203.0.113.9"},
        {"<IP_ADDRESS>\r\n203.0.\r\n113.9\r\n</IP_ADDRESS>", u"203.0.113.9"},
        {"<IP_ADDRESS> 10.1.2.3 </IP_ADDRESS>", u"10.1.2.3"},
        {"no markers here", u"Unknown"},
        {"</IP_ADDRESS><IP_ADDRESS>1.2.3.4", u"Unknown"},
        {"<IP_ADDRESS>1.2.3.4", u"Unknown"},
        {"<IP_ADDRESS></IP_ADDRESS>", u"Unknown"},
        {"<IP_ADDRESS>example.com</IP_ADDRESS>", u"Unknown"},
        {"<IP_ADDRESS>1.2.3.4\x01</IP_ADDRESS>", u"Unknown"},
        {"<IP_ADDRESS>999.2.3.4</IP_ADDRESS>", u"Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(internetIpFromPage(c.page), c.address) << c.page;
}

} // namespace
} // namespace orvalis::test
