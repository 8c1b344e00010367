// The network link between copies on loopback: handshake, ping, time-out,
// disconnects and rebuilds, one opponent per host, a stranger's junk and
// unfinished attempts, and the address look-ups.
// The link reads the headless backend's fake clock, which the tests advance.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "loopback_link.hpp"
#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"

namespace orvalis::test {
namespace {

// The slots of a chat line, as the game's panel sends it.
constexpr int netind_chatId = 30;
constexpr int netind_chatText = 31;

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
    ASSERT_TRUE(framesUntil({&hostLink, &client},
                            [&] { return hostLink.isConnected() && client.isConnected(); }));
    EXPECT_EQ(hostLink.getConnectionType(), 1);
    EXPECT_EQ(client.getConnectionType(), -1);
    EXPECT_EQ(hostLink.localObj->GetInt(TMultiplayer::netind_connect), 1);
    EXPECT_EQ(client.localObj->GetInt(TMultiplayer::netind_connect), 1);
    ASSERT_TRUE(hostLink.remoteObj && client.remoteObj);
    EXPECT_TRUE(hostLink.remoteObj->isRemote());
}

TEST_F(Link, PeerSlotsReachTheRegisteredReaderOfTheOtherSideOnly) {
    handshake();
    std::vector<Text> heardByHost, heardByClient; // a line for each change with a new chat counter
    for (auto [link, heard] :
         {std::pair{&hostLink, &heardByHost}, std::pair{&client, &heardByClient}}) {
        link->slotReader = [heard, last = 0](TMultiplayer&, const ReplixObject& o) mutable {
            if (o.GetInt(netind_chatId) > last) {
                last = o.GetInt(netind_chatId);
                heard->push_back(o.GetString(netind_chatText));
            }
            return 0;
        };
    }
    hostLink.setInt(netind_chatId, 1);
    hostLink.setString(netind_chatText, u"hello");
    ASSERT_TRUE(framesUntil({&hostLink, &client}, [&] { return !heardByClient.empty(); }));
    for (int i = 0; i < 5; ++i)
        frame({&hostLink, &client}); // long enough for a second reading, were there one
    EXPECT_EQ(heardByClient, std::vector<Text>{u"hello"});
    EXPECT_TRUE(heardByHost.empty()) << "a link never reads its own object";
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
            frame({&hostLink}, 150); // the client's program has stopped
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
        ASSERT_TRUE(framesUntil(
            {&other}, [&] { return other.getConnectionType() == 0; }, 200));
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

TEST_F(Link, BrokenPeerEndsTheConnectionAtOnce) {
    handshake();
    client.setString(31, Text(70000, u'x')); // more than one message may carry
    ASSERT_TRUE(framesUntil(
        {&hostLink, &client},
        [&] { return hostLink.getConnectionType() == 0 && client.getConnectionType() == 0; }, 50));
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
    ASSERT_TRUE(framesUntil({&hostLink, &client, &third},
                            [&] { return hostLink.isConnected() && client.isConnected(); }));
    EXPECT_EQ(hostLink.host->peerCount(), 1);
    ASSERT_TRUE(framesUntil(
        {&hostLink, &client, &third}, [&] { return third.getConnectionType() == 0; }, 100));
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

TEST_F(Link, RawJunkFromAThirdAddressKeepsTheOpponent) {
    handshake();
    const int sock = strangerSocket();
    ASSERT_GE(sock, 0);
    uint32_t seed = 7;
    for (bool atJoiner : {false, true}) {
        SCOPED_TRACE(atJoiner ? "joiningCopy" : "host");
        const int port = atJoiner ? client.host->localPort() : hostLink.host->boundPort();
        ASSERT_NE(port, 0);
        for (int i = 0; i < 150; ++i) {
            sendJunk(sock, port, 1000, seed); // more than one ENet service reads
            frame({&hostLink, &client});
        }
        EXPECT_TRUE(hostLink.isConnected() && client.isConnected());
    }
    close(sock);
}

TEST_F(Link, HalfOpenAttemptsDoNotKeepAnHonestJoinerOut) {
    hostLink.startHost();
    HalfOpenAttempts storm(hostLink.host->boundPort());
    storm.send(enetListenPeers + 300);
    for (int i = 0; i < 5; ++i)
        frame({&hostLink});
    std::atomic<bool> joined{false};
    std::thread stranger([&] {
        while (!joined) {
            storm.send(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    join(hostLink, client);
    joined = true;
    stranger.join();
    ASSERT_EQ(client.getConnectionType(), -1) << "connected";
    ASSERT_TRUE(framesUntil({&hostLink, &client},
                            [&] { return hostLink.isConnected() && client.isConnected(); }));
    EXPECT_EQ(hostLink.host->peerCount(), 1);
}

// A relay on loopback between a joining copy and its host, stepped by the
// test: the host hears the joiner from the relay's address, and what either
// sends goes on only when passed, so that the test can put other datagrams
// before it.
class Relay {
  public:
    explicit Relay(int hostPort) : host_(addressOf(hostPort)) {}
    ~Relay() {
        for (int sock : {joinerSide_, hostSide_})
            if (sock >= 0) close(sock);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    bool ready() const { return joinerSide_ >= 0 && hostSide_ >= 0; }
    // Where the joiner finds its host.
    int port() const { return portOf(joinerSide_); }
    // The next datagram from either side, once it comes (within 2 s).
    bool passFromJoiner() { return pass(joinerSide_, 2000); }
    bool passFromHost() { return pass(hostSide_, 2000); }
    // The last datagram passed is the host's answer to a connect.
    bool passedAnAnswer() const {
        const bool sentTime =
            !last_.empty() && ((last_[0] << 8) & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
        const size_t at =
            sentTime ? sizeof(ENetProtocolHeader) : offsetof(ENetProtocolHeader, sentTime);
        return last_.size() > at &&
               (last_[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_VERIFY_CONNECT;
    }
    // Whatever waits, both ways.
    void pump() {
        while (pass(joinerSide_, 0) || pass(hostSide_, 0)) {
        }
    }

  private:
    static sockaddr_in addressOf(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        return a;
    }
    static int portOf(int sock) {
        sockaddr_in a{};
        socklen_t size = sizeof a;
        return getsockname(sock, reinterpret_cast<sockaddr*>(&a), &size) == 0 ? ntohs(a.sin_port)
                                                                              : 0;
    }
    bool pass(int from, int waitMs) {
        pollfd p{from, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        uint8_t data[4096];
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t n =
            recvfrom(from, data, sizeof data, 0, reinterpret_cast<sockaddr*>(&sender), &size);
        if (n < 0) return false;
        last_.assign(data, data + n);
        if (from == joinerSide_) joiner_ = sender; // a new attempt may come from a new port
        const int to = from == joinerSide_ ? hostSide_ : joinerSide_;
        const sockaddr_in& at = from == joinerSide_ ? host_ : joiner_;
        sendto(to, data, size_t(n), 0, reinterpret_cast<const sockaddr*>(&at), sizeof at);
        return true;
    }

    int joinerSide_ = socketAt("127.0.0.1"), hostSide_ = socketAt("127.0.0.1");
    sockaddr_in host_, joiner_{};
    std::vector<uint8_t> last_;
};

// A listening host and a joiner that finds it through a relay, with attempts
// in the joiner's name (its address, another port) at hand.
class RelayedJoin : public Link {
  protected:
    void SetUp() override {
        hostLink.startHost();
        frame({&hostLink});
        relay = std::make_unique<Relay>(hostLink.host->boundPort());
        inItsName = std::make_unique<HalfOpenAttempts>(hostLink.host->boundPort(), "127.0.0.1");
        ASSERT_TRUE(relay->ready());
        client.setPort(relay->port());
        client.startClient();
        frame({&client});
    }
    // Attempts in the joiner's name, each read by a frame of the host's.
    void attemptsOneAFrame(int count) {
        for (int i = 0; i < count; ++i) {
            inItsName->send(1);
            hostLink.update();
        }
    }
    // The host, served by a thread, and the joiner, in frames, through the
    // relay until both have finished the handshake (true) or the joiner gave up.
    bool joinerGetsIn() {
        std::atomic<bool> done{false}, hostIn{false};
        std::thread serving([&] {
            while (!done) {
                relay->pump();
                hostLink.update();
                hostIn = hostLink.isConnected() != 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        framesUntil(
            {&client},
            [&] { return (hostIn && client.isConnected()) || client.getConnectionType() == 0; },
            3000);
        done = true;
        serving.join();
        return hostIn && client.isConnected();
    }

    std::unique_ptr<Relay> relay;
    std::unique_ptr<HalfOpenAttempts> inItsName;
};

// Attempts in the joiner's name come between the host's answer and the
// joiner's acknowledgement, one a frame, as many as the frames of a slow
// round trip, and its attempt gives way to them: the joiner is told, tries
// again and finishes its handshake, where it once waited for a connection
// that was no more.
TEST_F(RelayedJoin, AJoinerWhoseAnsweredAttemptGivesWayTriesAgainAndGetsIn) {
    std::thread joining([&] { client.connectToHost(u"127.0.0.1"); });
    const bool connectPassed = relay->passFromJoiner();
    hostLink.update(); // the host answers
    const bool answerPassed = relay->passFromHost();
    attemptsOneAFrame(enetAttemptsPerAddress);
    const bool acknowledgementPassed = relay->passFromJoiner(); // behind them
    joining.join();
    ASSERT_TRUE(connectPassed && answerPassed && acknowledgementPassed);
    ASSERT_EQ(client.getConnectionType(), -1) << "it believes itself connected";
    EXPECT_TRUE(joinerGetsIn());
}

// The share of the joiner's address is full of attempts in its name, all
// answered; a burst in its name comes behind its connect, and another before
// its acknowledgement: its attempt is answered and outlives both, since one
// newcomer a service is answered and the rest are turned away, where the
// burst once pushed it out before its answer left.
TEST_F(RelayedJoin, ABurstInTheJoinersNameIsTurnedAwayWhileItsAttemptWaitsForItsAnswer) {
    attemptsOneAFrame(enetAttemptsPerAddress);
    constexpr int burst = 16;
    std::thread joining([&] { client.connectToHost(u"127.0.0.1"); });
    const bool connectPassed = relay->passFromJoiner();
    inItsName->send(burst);
    hostLink.update();
    const bool answered = relay->passFromHost() && relay->passedAnAnswer();
    inItsName->send(burst);
    hostLink.update();
    const bool acknowledgementPassed = relay->passFromJoiner();
    joining.join();
    ASSERT_TRUE(connectPassed);
    EXPECT_TRUE(answered) << "the first answer";
    ASSERT_TRUE(acknowledgementPassed);
    EXPECT_TRUE(joinerGetsIn());
}

TEST_F(Link, FailuresAreQueuedForTheSetUpScreen) {
    hostLink.startHost();
    third.startHost();
    EXPECT_EQ(third.getConnectionType(), 0);
    EXPECT_EQ(third.getMessage(), u"Listen failed");
    EXPECT_EQ(third.getMessage(), u"");

    client.setPort(freePort());
    client.setTimeout(100);
    client.connectToHost(u"127.0.0.1"); // not a client yet: ignored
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
    link.lookupHost = "127.0.0.1"; // too late: the answer stays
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
