// The replication layer over real ENet hosts on the loopback interface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "loopback_link.hpp"
#include "net/enet_transport.hpp"
#include "net/replication.hpp"

#include <enet/enet.h>

namespace orvalis::test {
namespace {

class EnetEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(netStartup()); }
    void TearDown() override { netShutdown(); }
};
const auto* const enetEnvironment = ::testing::AddGlobalTestEnvironment(new EnetEnvironment);

std::unique_ptr<ReplixHost> newHost() {
    return std::make_unique<ReplixHost>(makeEnetTransport());
}

// Syncs every host until the condition holds; false after two seconds.
bool syncUntil(std::initializer_list<ReplixHost*> hosts, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        for (ReplixHost* h : hosts)
            h->Sync();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A client connects to the listening server; both have handled the connection
// after it. Connect blocks, so the server answers from a thread meanwhile.
void join(ReplixHost& server, ReplixHost& client) {
    const int peers = server.peerCount();
    std::atomic<bool> joined{false};
    std::thread answer([&] {
        while (!joined && server.peerCount() == peers) {
            server.Sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const bool connected = client.Connect("127.0.0.1", server.boundPort(), 2000);
    joined = true;
    answer.join();
    ASSERT_TRUE(connected);
    ASSERT_TRUE(syncUntil({&server}, [&] { return server.peerCount() == peers + 1; }));
}

const ReplixObjectRef* findCreated(ReplixHost& h) {
    return h.ObjectsCreated().empty() ? nullptr : &h.ObjectsCreated().front();
}

// The client, with its object created before, joins; the server's replica of it.
void joinWithObject(ReplixHost& server, ReplixHost& client, ReplixObjectRef& replica) {
    client.Sync();
    join(server, client);
    ASSERT_TRUE(syncUntil({&server, &client}, [&] {
        if (auto* c = findCreated(server)) replica = *c;
        return replica != nullptr;
    }));
}

TEST(ReplixLoopback, NewPeerReceivesSyncedObjectsAtOnce) {
    auto server = newHost();
    ASSERT_TRUE(server->Listen(0));
    ASSERT_NE(server->boundPort(), 0);
    EXPECT_FALSE(server->Listen(0));
    auto o = server->CreateObject();
    o->SetInt(7, 123456);
    o->SetString(31, u"hello");
    server->Sync();

    auto client = newHost();
    join(*server, *client);
    ReplixObjectRef replica;
    ASSERT_TRUE(syncUntil({client.get()}, [&] {
        if (auto* c = findCreated(*client)) replica = *c;
        return replica != nullptr;
    }));
    EXPECT_TRUE(replica->isRemote());
    EXPECT_EQ(replica->GetInt(7), 123456);
    EXPECT_EQ(replica->GetString(31), u"hello");
    EXPECT_FALSE(client->Listen(0));
}

// A listening server and a joined client, whose object the server holds a replica of.
struct Joined {
    std::unique_ptr<ReplixHost> server = newHost(), client = newHost();
    ReplixObjectRef mine = client->CreateObject(), replica;
};

void joinWithObject(Joined& j) {
    ASSERT_TRUE(j.server->Listen(0));
    ASSERT_NO_FATAL_FAILURE(joinWithObject(*j.server, *j.client, j.replica));
}

TEST(ReplixLoopback, LargestSlotDataTravelsAndOneByteMoreDisconnects) {
    Joined j;
    ASSERT_NO_FATAL_FAILURE(joinWithObject(j));
    auto& [server, client, mine, replica] = j;

    const Text full(replixMaxData - 3, u'z');
    mine->SetString(0, full);
    ASSERT_TRUE(
        syncUntil({server.get(), client.get()}, [&] { return replica->GetString(0) == full; }));

    mine->SetString(0, full + u"z");
    bool closed = false;
    ASSERT_TRUE(syncUntil({server.get(), client.get()}, [&] {
        closed = closed || !server->ObjectsClosed().empty();
        return closed && client->peerCount() == 0;
    }));
    EXPECT_EQ(replica->GetString(0), full);
    EXPECT_EQ(server->peerCount(), 0);
}

TEST(ReplixLoopback, ThreeHostsRelayAndCloseOnDisconnect) {
    auto hub = newHost();
    hub->setRelay(true);
    ASSERT_TRUE(hub->Listen(0));
    auto a = newHost();
    auto b = newHost();
    join(*hub, *a);
    join(*hub, *b);

    auto objA = a->CreateObject();
    objA->SetInt(1, 11);
    ReplixObjectRef atHub, atB;
    ASSERT_TRUE(syncUntil({a.get(), hub.get(), b.get()}, [&] {
        if (auto* c = findCreated(*hub)) atHub = *c;
        if (auto* c = findCreated(*b)) atB = *c;
        return atHub && atB;
    }));
    EXPECT_EQ(atB->GetInt(1), 11);

    objA->SetInt(1, 70000);
    ASSERT_TRUE(syncUntil({a.get(), hub.get(), b.get()}, [&] { return atB->GetInt(1) == 70000; }));

    a->Close();
    bool hubClosed = false, bClosed = false;
    ASSERT_TRUE(syncUntil({hub.get(), b.get()}, [&] {
        for (const auto& o : hub->ObjectsClosed())
            hubClosed = hubClosed || o == atHub;
        for (const auto& o : b->ObjectsClosed())
            bClosed = bClosed || o == atB;
        return hubClosed && bClosed;
    }));
    EXPECT_EQ(hub->peerCount(), 1);
    EXPECT_EQ(atB->state(), ReplixObject::closed);
}

// A stock ENet peer sends a change, flushes, hangs up politely and flushes
// again: both datagrams wait in the server's socket when it next reads, yet
// the change is delivered before the hang-up.
TEST(ReplixLoopback, AChangeSentWithTheHangUpIsDeliveredFirst) {
    auto server = newHost();
    ASSERT_TRUE(server->Listen(0));
    auto client = newHost();
    auto mine = client->CreateObject();
    mine->SetInt(0, 1);
    ReplixObjectRef replica;
    ASSERT_NO_FATAL_FAILURE(joinWithObject(*server, *client, replica));
    // Nothing left in flight either way before the change.
    for (int i = 0; i < 20; ++i) {
        server->Sync();
        client->Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int32_t seen = 0;
    server->setChangeHandler([&](const ReplixObjectRef& o) {
        if (o == replica) seen = o->GetInt(0);
    });

    mine->SetInt(0, 42);
    client->Sync();
    const auto handles = client->peerHandles();
    ASSERT_EQ(handles.size(), 1u);
    auto* toServer = static_cast<ENetPeer*>(const_cast<void*>(handles.front()));
    enet_host_flush(toServer->host);
    enet_peer_disconnect(toServer, 0);
    enet_host_flush(toServer->host); // on loopback both are in the server's socket now

    bool closed = false;
    ASSERT_TRUE(syncUntil({server.get(), client.get()}, [&] {
        closed = closed || !server->ObjectsClosed().empty();
        return closed && server->peerCount() == 0;
    }));
    EXPECT_EQ(seen, 42) << "the change reached the slot reader before the hang-up";
}

// The peer sends a change and its socket closes: the server's next send draws
// a port-unreachable, which its socket reports before the waiting change.
TEST(ReplixLoopback, AChangeSentJustBeforeThePeersSocketClosesIsDelivered) {
    Joined j;
    ASSERT_NO_FATAL_FAILURE(joinWithObject(j));
    auto& [server, client, mine, replica] = j;
    server->setPeerLimit(1); // a game: the server's socket hears only its opponent
    auto clock = server->CreateObject();

    mine->SetInt(12, 9);
    client->Sync();
    ASSERT_TRUE(loseSocket(*client));
    int sent = 0;
    EXPECT_TRUE(syncUntil({server.get()}, [&] {
        clock->SetInt(2, ++sent); // as the link sends its clock every frame
        return replica->GetInt(12) == 9;
    }));
}

// The oldest attempt is another address's; the storm from one address goes
// far past the slots, and that attempt still completes.
TEST(ReplixLoopback, AttemptsFromOneAddressReplaceOnlyTheirOwn) {
    auto server = newHost();
    ASSERT_TRUE(server->Listen(0));
    ENetHost* honest = enet_host_create(nullptr, 1, 1, 0, 0);
    ASSERT_NE(honest, nullptr);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = enet_uint16(server->boundPort());
    ASSERT_NE(enet_host_connect(honest, &to, 1, 0), nullptr);
    enet_host_flush(honest);
    server->Sync(); // it answers the attempt

    HalfOpenAttempts storm(server->boundPort());
    for (int i = 0; i < 4; ++i) {
        storm.send(enetListenPeers);
        server->Sync();
    }
    ENetEvent e;
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i)
        up = enet_host_service(honest, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
    ASSERT_TRUE(up);
    enet_host_flush(honest); // the acknowledgement of the answer
    EXPECT_TRUE(syncUntil({server.get()}, [&] { return server->peerCount() == 1; }));
    enet_host_destroy(honest);
}

TEST(ReplixLoopback, ConnectToNobodyFailsAfterTheTimeOutAndMayBeRetried) {
    auto probe = newHost();
    ASSERT_TRUE(probe->Listen(0));
    const int port = probe->boundPort();
    probe->Close();

    auto client = newHost();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Connect("127.0.0.1", port, 150));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    EXPECT_TRUE(client->Listen(0));
}

} // namespace
} // namespace orvalis::test
