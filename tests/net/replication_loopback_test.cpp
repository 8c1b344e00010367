// The replication layer over real ENet hosts on the loopback interface.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
// a port-unreachable, which once stood before the waiting change.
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

// A stock ENet client from the copies' address whose attempt the server answers.
class HonestAttempt {
  public:
    explicit HonestAttempt(ReplixHost& server) : server_(server) {
        ENetAddress to{};
        enet_address_set_host(&to, "127.0.0.1");
        to.port = enet_uint16(server.boundPort());
        if (host_) enet_host_connect(host_, &to, 1, 0);
        if (host_) enet_host_flush(host_);
        server.Sync(); // it answers the attempt
    }
    ~HonestAttempt() {
        if (host_) enet_host_destroy(host_);
    }
    HonestAttempt(const HonestAttempt&) = delete;
    HonestAttempt& operator=(const HonestAttempt&) = delete;

    // The client reads the answer and acknowledges it; true once the server has the peer.
    bool completes() {
        ENetEvent e;
        bool up = false;
        for (int i = 0; host_ && i < 100 && !up; ++i)
            up = enet_host_service(host_, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT;
        if (!up) return false;
        enet_host_flush(host_);
        return syncUntil({&server_}, [&] { return server_.peerCount() == 1; });
    }

  private:
    ReplixHost& server_;
    ENetHost* host_ = enet_host_create(nullptr, 1, 1, 0, 0);
};

// The oldest attempt is another address's; the storm from one address goes
// far past the slots, and that attempt still completes.
TEST(ReplixLoopback, AttemptsFromOneAddressReplaceOnlyTheirOwn) {
    auto server = newHost();
    ASSERT_TRUE(server->Listen(0));
    HonestAttempt honest(*server);
    HalfOpenAttempts storm(server->boundPort());
    for (int i = 0; i < 64; ++i) { // in batches the socket's queue holds
        storm.send(enetListenPeers / 48);
        server->Sync();
    }
    EXPECT_TRUE(honest.completes());
}

// Each address makes more attempts than its share. From 64 addresses they
// would once fill every slot; from 1,100 they do, and still an honest attempt
// answered while hundreds more arrive completes.
TEST(ReplixLoopback, AttemptsSpreadOverManyAddressesLeaveRoomForAnHonestOne) {
    for (int addresses : {64, 1100}) {
        SCOPED_TRACE(addresses);
        auto server = newHost();
        ASSERT_TRUE(server->Listen(0));
        std::vector<std::unique_ptr<HalfOpenAttempts>> storm;
        for (int i = 0; i < addresses; ++i)
            storm.push_back(
                std::make_unique<HalfOpenAttempts>(server->boundPort(), strangerAddressAt(i), 8));
        const auto wave = [&](int count) {
            for (int i = 0; i < count; ++i) {
                storm[size_t(i % addresses)]->send(1);
                if (i % 32 == 31) server->Sync(); // the socket's queue holds a batch
            }
            server->Sync();
        };
        wave(addresses * (enetAttemptsPerAddress + 1));
        HonestAttempt honest(*server);
        wave(500);
        EXPECT_TRUE(honest.completes());
    }
}

// Every unreachable code, time exceeded and parameter problem, about the
// datagrams each way; fragmentation needed once stopped a copy for good.
TEST(ReplixLoopback, NoIcmpMessageCostsAGameAnything) {
    const int raw = rawSocket(IPPROTO_ICMP);
    if (raw < 0) GTEST_SKIP() << "raw sockets need root";
    // Passed or failed, the path the kernel learnt is forgotten.
    const struct Restore {
        int raw;
        ~Restore() {
            close(raw);
            forgetLearntPaths();
        }
    } restore{raw};
    Joined j;
    ASSERT_NO_FATAL_FAILURE(joinWithObject(j));
    auto& [server, client, mine, replica] = j;
    server->setPeerLimit(1); // a game: each hears only its opponent
    client->setPeerLimit(1);
    std::vector<std::pair<uint8_t, uint8_t>> kinds = {{11, 0}, {12, 0}};
    for (uint8_t code = 0; code < 16; ++code)
        kinds.emplace_back(3, code);
    int value = 0;
    for (auto [type, code] : kinds) {
        SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(code));
        mine->SetInt(12, ++value);
        const std::vector<uint8_t> eachWay[2] = {
            icmpError(type, code, server->boundPort(), client->localPort()),
            icmpError(type, code, client->localPort(), server->boundPort())};
        ASSERT_TRUE(syncUntil({server.get(), client.get()}, [&] {
            for (const std::vector<uint8_t>& m : eachWay)
                sendToLoopback(raw, m.data(), m.size());
            return replica->GetInt(12) == value;
        }));
    }
    EXPECT_EQ(server->peerCount(), 1);
    EXPECT_EQ(client->peerCount(), 1);
}

// The slots of the host's ENet peers that are in use.
int slotsInUse(ReplixHost& h) {
    const auto peers = h.peerHandles();
    if (peers.empty()) return -1;
    const ENetHost* host = static_cast<const ENetPeer*>(peers.front())->host;
    return int(std::count_if(host->peers, host->peers + host->peerCount, [](const ENetPeer& p) {
        return p.state != ENET_PEER_STATE_DISCONNECTED;
    }));
}

// A game begins while an attempt is unfinished: ENet would answer it again
// until it timed out, to whatever address it came from.
TEST(ReplixLoopback, AGameBeginsWithNoAttemptLeftUnfinished) {
    Joined j;
    ASSERT_NO_FATAL_FAILURE(joinWithObject(j));
    ReplixHost& server = *j.server;
    int stranger = -1;
    {
        std::atomic<bool> done{false};
        std::thread serve([&] {
            while (!done) {
                server.Sync();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const bool answered =
            attemptAnswered(strangerAddress, "127.0.0.1", server.boundPort(), &stranger);
        done = true;
        serve.join();
        ASSERT_TRUE(answered);
    }
    ASSERT_EQ(slotsInUse(server), 2);
    server.setPeerLimit(1);
    EXPECT_EQ(slotsInUse(server), 1);
    // Past ENet's first resend of its answer (half a second), nothing more comes.
    int heard = 0;
    uint8_t buffer[4096];
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
         std::chrono::steady_clock::now() < end;) {
        server.Sync();
        heard += recv(stranger, buffer, sizeof buffer, MSG_DONTWAIT) > 0 ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(stranger);
    EXPECT_EQ(heard, 0);
}

// The datagrams the kernel dropped for the UDP socket bound to the port.
long kernelDrops(int port) {
    return udpSocketAt(port).drops;
}

// A listening carrier, and strangers at their own addresses who send it
// datagrams, each from a port of its own: senders (address, which).
struct Lobby {
    Lobby() { carrier->listen(0); }
    ~Lobby() {
        for (const auto& [from, sock] : senders)
            close(sock);
    }
    // Services until nothing waits; the results seen.
    std::vector<Serviced> drain() {
        std::vector<Serviced> seen;
        TransportEvent e;
        for (int i = 0; i < 10000; ++i) {
            seen.push_back(carrier->service(e));
            if (seen.back() == Serviced::nothing && !carrier->unread()) break;
        }
        return seen;
    }
    bool waiting() {
        for (int i = 0; i < 1000 && !carrier->unread(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return carrier->unread();
    }
    int sender(const std::string& from, int which) {
        int& sock = senders[{from, which}];
        if (sock == 0) sock = socketAt(from);
        return sock;
    }
    // n datagrams of the size from the sender; by default of the shape ENet
    // sends, for a slot nobody holds, which ENet could not take.
    void send(const std::string& from, int n, size_t size = 0, int which = 0) {
        uint8_t shaped[12] = {0x00, 0x05, 0x86, 0x00, 0x00, 0x01};
        std::vector<uint8_t> data(size ? size : sizeof shaped);
        std::copy(shaped, shaped + std::min(sizeof shaped, data.size()), data.begin());
        send(from, n, which, [&](int) { return data; });
    }
    // n datagrams from the sender, the i-th made by datagram(i).
    void send(const std::string& from, int n, int which,
              const std::function<std::vector<uint8_t>(int)>& datagram) {
        const int sock = sender(from, which);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(carrier->boundPort()));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        for (int i = 0; sock >= 0 && i < n; ++i) {
            const std::vector<uint8_t> data = datagram(i);
            sendto(sock, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }
    // The datagrams a batch at a time, each read before the next is sent: a
    // batch is a quarter of what a socket's queue holds under the system's
    // usual cap (212,992 bytes, doubled), whatever this machine grants.
    static constexpr int batch = 128;
    void sendRead(const std::string& from, int n, int which = 0,
                  const std::function<std::vector<uint8_t>(int)>& datagram = {}) {
        for (int sent = 0; sent < n; sent += batch) {
            const int k = std::min(batch, n - sent);
            if (datagram)
                send(from, k, which, [&](int i) { return datagram(sent + i); });
            else
                send(from, k, 0, which);
            drain();
        }
    }
    // Junk spread as evenly as it goes over the sender's first `ports` ports, read.
    void spreadRead(const std::string& from, int n, int ports) {
        for (int p = 0; p < ports; ++p)
            sendRead(from, n / ports + (p < n % ports ? 1 : 0), p);
    }
    // Junk enough from the sender to shut it out, read.
    void junkEnough(const std::string& from, int which = 0) {
        sendRead(from, enetJunkToShutOut, which);
    }
    // Whether the kernel drops the sender's next datagrams before they are
    // queued (all but a sample of them: a few, `looks`, are sent).
    static constexpr int looks = 8;
    bool shutOut(const std::string& from, int which = 0) {
        const long before = kernelDrops(carrier->boundPort());
        send(from, looks, 0, which);
        bool dropped = false;
        for (int i = 0; i < 1000 && !carrier->unread() && !dropped; ++i) {
            dropped = kernelDrops(carrier->boundPort()) > before;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        dropped = dropped || kernelDrops(carrier->boundPort()) > before;
        drain();
        return dropped;
    }

    std::unique_ptr<ReplixTransport> carrier = makeEnetTransport();
    std::map<std::pair<std::string, int>, int> senders;
};

// ENet reads 4,096 bytes of a datagram at most, and reported a longer one as
// its failure, which ended the frame's reading: the kernel drops them, and an
// attempt that comes behind them is answered.
TEST(EnetCarrier, DatagramsTooLongToReadAreDroppedAndWhatFollowsIsRead) {
    Lobby lobby;
    const int port = lobby.carrier->boundPort();
    const long before = kernelDrops(port);
    for (size_t size : {size_t(4097), size_t(5000), size_t(65000)})
        lobby.send(strangerAddress, 20, size);
    auto answered = std::async(std::launch::async, [&] {
        return attemptAnswered(strangerAddressAt(0), "127.0.0.1", port);
    });
    std::vector<Serviced> seen;
    while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        const std::vector<Serviced> more = lobby.drain();
        seen.insert(seen.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Serviced::cut), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Serviced::failed), 0);
    EXPECT_EQ(kernelDrops(port) - before, 60);
}

// The first address's junk is read in batches; the second's last datagram
// before its shut-out comes with two batches more behind it, which wait
// whole before they are read; then others fill the table.
TEST(EnetCarrier, AShutOutAddressHasOneEntryAndStaysOutWhileOthersAreAdded) {
    Lobby lobby;
    const std::string first = strangerAddressAt(0), backlog = strangerAddressAt(1);
    lobby.junkEnough(first);
    ASSERT_TRUE(lobby.shutOut(first));
    lobby.sendRead(backlog, enetJunkToShutOut - 1);
    lobby.send(backlog, 1 + 2 * Lobby::batch);
    ASSERT_TRUE(lobby.waiting());
    lobby.drain();
    for (int i = 2; i < enetShutOutsKept; ++i)
        lobby.junkEnough(strangerAddressAt(i));
    EXPECT_TRUE(lobby.shutOut(first));
    EXPECT_TRUE(lobby.shutOut(backlog));
    EXPECT_TRUE(lobby.shutOut(strangerAddressAt(enetShutOutsKept - 1))) << "the last has room";
}

// The first sender shut out keeps its junk up, the others' stopped, and
// the table is full: a newcomer is shut out in place of the one heard longest
// ago, and the first stays out. An address shut out at one port is heard at
// the others.
TEST(EnetCarrier, NoTrickleHoldsTheShutOutsFull) {
    Lobby lobby;
    const std::string flood = strangerAddressAt(0);
    lobby.junkEnough(flood);
    for (int i = 1; i < enetShutOutsKept; ++i)
        lobby.junkEnough(strangerAddressAt(i));
    lobby.send(flood, 16 * enetShutOutSample); // a few of them come through
    ASSERT_TRUE(lobby.waiting());
    lobby.drain();
    const std::string newcomer = strangerAddressAt(enetShutOutsKept);
    lobby.junkEnough(newcomer);
    EXPECT_TRUE(lobby.shutOut(newcomer));
    EXPECT_TRUE(lobby.shutOut(flood));
    EXPECT_FALSE(lobby.shutOut(strangerAddressAt(1))) << "heard longest ago, it gave way";
    EXPECT_TRUE(lobby.shutOut(strangerAddressAt(2)));
    EXPECT_FALSE(lobby.shutOut(strangerAddressAt(2), 1)) << "the same address at another port";
}

// Junk from many ports of one address, each port's too little to shut it
// out: the address's together shuts all of its ports out.
TEST(EnetCarrier, JunkSpreadOverAnAddresssPortsShutsTheAddressOut) {
    Lobby lobby;
    const std::string from = strangerAddressAt(0);
    constexpr int ports = 2 * enetJunkToShutOutAddress / enetJunkToShutOut;
    lobby.spreadRead(from, ports * (enetJunkToShutOut / 2), ports);
    EXPECT_FALSE(lobby.shutOut(strangerAddressAt(1)));
    EXPECT_TRUE(lobby.shutOut(from, ports));
}

// ENet's clock moves on by ms, as though that much time had passed.
void timePasses(int ms) {
    enet_time_set(enet_time_get() + enet_uint32(ms));
}

// Junk spread over nine tenths of a shut-out's time, one datagram short of
// its count, leaves its sender heard however it came, and the last one shuts
// it out: from one port, or spread over an address's ports.
TEST(EnetCarrier, JunkShutsItsSenderOutAtItsCountOverTheShutOutsTime) {
    for (int ports : {1, 2 * enetJunkToShutOutAddress / enetJunkToShutOut}) {
        SCOPED_TRACE(ports);
        Lobby lobby;
        const std::string from = strangerAddressAt(0);
        const int count = ports == 1 ? enetJunkToShutOut : enetJunkToShutOutAddress;
        const int junk = count - Lobby::looks - 1;
        constexpr int tenths = 10;
        for (int t = 0; t < tenths; ++t) {
            if (t > 0) timePasses(enetShutOutMs / tenths);
            lobby.spreadRead(from, junk * (t + 1) / tenths - junk * t / tenths, ports);
        }
        EXPECT_FALSE(lobby.shutOut(from));
        lobby.sendRead(from, 1);
        EXPECT_TRUE(lobby.shutOut(from));
    }
}

// A flooding sender's junk, counted while a spray from more senders than
// are counted (one datagram each) comes between: its count is kept, and it
// is shut out at the count. From one port, the spray over another address's
// ports; or over an address's ports, the spray from as many addresses.
TEST(EnetCarrier, AFloodersCountOutlastsASprayOverManySenders) {
    constexpr int spray = enetStrangersKept + enetStrangersKept / 4, heardEvery = 64;
    for (bool address : {false, true}) {
        SCOPED_TRACE(address ? "over an address's ports" : "from one port");
        Lobby lobby;
        const std::string flood = strangerAddressAt(0);
        const int count = address ? enetJunkToShutOutAddress : enetJunkToShutOut;
        const int ports = address ? 2 * enetJunkToShutOutAddress / enetJunkToShutOut : 1;
        lobby.spreadRead(flood, count / 2, ports);
        int heard = count / 2;
        for (int i = 0; i < spray; ++i) {
            if (address)
                lobby.send(strangerAddressAt(1 + i), 1);
            else
                lobby.send(strangerAddressAt(1), 1, 0, i);
            if (i % heardEvery == heardEvery - 1) {
                lobby.sendRead(flood, 1);
                ++heard;
            }
        }
        lobby.drain();
        lobby.spreadRead(flood, count - heard - 1, ports);
        EXPECT_FALSE(lobby.shutOut(strangerAddressAt(1 + spray), 0)) << "nobody else is";
        lobby.sendRead(flood, 1);
        EXPECT_TRUE(lobby.shutOut(flood));
    }
}

// A sender shut out, from one port or from its address's ports, whose junk
// goes on through its shut-out's time (its datagrams that waited in the queue
// from before it, or more at a multiple of the rate that shut it out):
// whether the shut-out is renewed when its time is up.
struct Renewal {
    const char* what;
    bool address;
    int waited;
    double rate;
    bool renewed;
};

TEST(EnetCarrier, AShutOutIsRenewedOnlyByJunkAtTheRateThatStartedIt) {
    const Renewal cases[] = {
        {"one port, junk stopped", false, 0, 0, false},
        {"one port, two batches waiting from before", false, 2 * Lobby::batch, 0, false},
        {"one port, junk at 16 times its rate", false, 0, 16, true},
        {"an address, junk at half its rate", true, 0, 0.5, false},
        {"an address, junk at twice its rate", true, 0, 2, true},
    };
    for (const Renewal& c : cases) {
        SCOPED_TRACE(c.what);
        Lobby lobby;
        const std::string from = strangerAddressAt(0);
        const int count = c.address ? enetJunkToShutOutAddress : enetJunkToShutOut;
        const int ports = c.address ? 2 * enetJunkToShutOutAddress / enetJunkToShutOut : 1;
        constexpr int tenths = 10;
        lobby.spreadRead(from, count - 1, ports);
        lobby.send(from, 1 + c.waited);
        ASSERT_TRUE(lobby.waiting());
        lobby.drain();
        ASSERT_TRUE(lobby.shutOut(from));
        for (int t = 0; t < tenths; ++t) {
            lobby.sendRead(from, int(count * c.rate) / tenths);
            timePasses(enetShutOutMs / tenths);
        }
        lobby.drain();
        EXPECT_EQ(lobby.shutOut(from), c.renewed);
    }
}

// A stock ENet client's connect command with the field of its connect at
// `offset` set to the value.
std::vector<uint8_t> connectWith(std::vector<uint8_t> command, size_t offset, uint32_t value) {
    const size_t at = (command[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8))
                          ? sizeof(ENetProtocolHeader)
                          : offsetof(ENetProtocolHeader, sentTime);
    for (size_t b = 0; b < 4 && at + offset + b < command.size(); ++b)
        command[at + offset + b] = uint8_t(value >> (24 - 8 * b));
    return command;
}

// Connects the lobby refuses, from one address and port, a shut-out's count
// of them and the attempts an address may hold: each counts toward the
// sender's shut-out.
TEST(EnetCarrier, ConnectsTheLobbyRefusesShutTheirSenderOut) {
    const std::vector<uint8_t> resent = enetConnectCommand();
    ASSERT_GE(resent.size(), sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect));
    constexpr size_t channels = offsetof(ENetProtocolConnect, channelCount);
    const std::vector<uint8_t> none = connectWith(resent, channels, 0),
                               tooMany = connectWith(resent, channels,
                                                     ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT + 1);
    const std::pair<const char*, std::function<std::vector<uint8_t>(int)>> cases[] = {
        {"the same connect resent", [&](int) { return resent; }},
        {"connects for no channels", [&](int) { return none; }},
        {"connects for too many channels", [&](int) { return tooMany; }},
        {"new connects",
         [&](int i) {
             return connectWith(resent, offsetof(ENetProtocolConnect, connectID), uint32_t(i + 1));
         }},
    };
    for (const auto& [what, connect] : cases) {
        SCOPED_TRACE(what);
        Lobby lobby;
        const std::string from = strangerAddressAt(0);
        lobby.sendRead(from, enetJunkToShutOut + enetAttemptsPerAddress, 0, connect);
        EXPECT_TRUE(lobby.shutOut(from));
    }
}

// In a network of its own with loopback alone and no route out, `each`
// attempts forged from each of `addresses` addresses elsewhere (one port
// each), which no answer could reach: the exit code is the number of
// services they cut short (at most 99), 100 more if the last address is not
// shut out when it should be, or 101 when the set-up failed.
[[noreturn]] void attemptsFromNowhere(int addresses, int each, bool shutOut) {
    if (unshare(CLONE_NEWNET) != 0 || !loopbackUp() || !netStartup()) std::_Exit(101);
    Lobby lobby;
    const std::vector<uint8_t> command = enetConnectCommand();
    const int raw = rawSocket(IPPROTO_RAW);
    if (command.size() < sizeof(ENetProtocolConnect) || raw < 0) std::_Exit(101);
    std::vector<uint8_t> packet(20 + 8 + command.size());
    std::vector<Serviced> seen;
    const auto send = [&](int i, int n) {
        const std::string from =
            "10.0." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
        writeLoopbackUdp(packet.data(), 1000 + i, lobby.carrier->boundPort(), command.size(),
                         from.c_str());
        std::copy(command.begin(), command.end(), packet.begin() + 28);
        for (int k = 0; k < n; ++k) {
            sendToLoopback(raw, packet.data(), packet.size());
            if (k % Lobby::batch == Lobby::batch - 1) {
                const std::vector<Serviced> more = lobby.drain();
                seen.insert(seen.end(), more.begin(), more.end());
            }
        }
    };
    for (int i = 0; i < addresses; ++i)
        send(i, each);
    if (seen.empty() && !lobby.waiting()) std::_Exit(101);
    const std::vector<Serviced> more = lobby.drain();
    seen.insert(seen.end(), more.begin(), more.end());
    const long before = kernelDrops(lobby.carrier->boundPort());
    if (shutOut) send(addresses - 1, Lobby::looks);
    const bool out = !shutOut || kernelDrops(lobby.carrier->boundPort()) > before;
    std::_Exit(int(std::min<long>(99, std::count(seen.begin(), seen.end(), Serviced::cut))) +
               (out ? 0 : 100));
}

// From many addresses, and, shut out, from one address and port resending.
TEST(EnetCarrier, AttemptsNoAnswerCouldReachCostNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "a network of its own needs root";
    EXPECT_EXIT(attemptsFromNowhere(300, 1, false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(attemptsFromNowhere(1, enetJunkToShutOut, true), ::testing::ExitedWithCode(0), "");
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
