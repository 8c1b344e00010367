#pragma once
// Links over real ENet on loopback: a free port, a join in which the host
// answers from a thread while the joining copy's connectToHost blocks, frames
// of several links in one thread, and a stranger at a third address who sends
// junk or connection attempts it never finishes, or many strangers at as many
// addresses, and datagrams and ICMP messages whose headers it forges.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"
#include "platform/os.hpp"

namespace orvalis::test {

inline int freePort() {
    ReplixHost probe(makeEnetTransport());
    return probe.Listen(0) ? probe.boundPort() : 0;
}

// Without the update before connecting, the copy's object reaches the host
// already written, and the handshake never completes.
inline void joinOnLoopback(TMultiplayer& hostLink, TMultiplayer& client, bool updateFirst = true) {
    client.startClient();
    if (updateFirst) client.update();
    std::atomic<bool> done{false};
    std::thread answer([&] {
        while (!done) {
            hostLink.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    client.connectToHost(u"127.0.0.1");
    done = true;
    answer.join();
}

// One frame of each link: update, fakeMs of the headless backend's fake clock,
// realMs real milliseconds for the packets.
inline void frame(std::initializer_list<TMultiplayer*> links, int fakeMs = 16, int realMs = 1) {
    for (TMultiplayer* l : links)
        l->update();
    platform::sleepMs(fakeMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
}

inline bool framesUntil(std::initializer_list<TMultiplayer*> links,
                        const std::function<bool()>& done, int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        frame(links);
    }
    return done();
}

// The copy's socket closes as a killed program's would, its port with it;
// ENet is left an unbound socket that its opponent never hears from.
inline bool loseSocket(ReplixHost& h) {
    const std::vector<PeerHandle> peers = h.peerHandles();
    if (peers.empty()) return false;
    const ENetSocket mine = static_cast<const ENetPeer*>(peers.front())->host->socket;
    const int fresh = socket(AF_INET, SOCK_DGRAM, 0);
    const bool replaced = fresh >= 0 && dup2(fresh, mine) == mine;
    if (fresh >= 0) close(fresh);
    return replaced;
}

// Every 127.x.x.x address is this machine's: a third party without a second one.
inline constexpr const char* strangerAddress = "127.0.0.2";

// The i-th of many strangers, 127.0.1.1 upward, clear of the copies' address
// and the lone stranger's.
inline std::string strangerAddressAt(int i) {
    return "127.0." + std::to_string(1 + i / 254) + "." + std::to_string(1 + i % 254);
}

// A plain UDP socket bound to the address; -1 when that failed.
inline int socketAt(const std::string& address) {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (sock >= 0 && bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

inline int strangerSocket() {
    return socketAt(strangerAddress);
}

// n datagrams at the port on loopback, in batches of one system call: of 8 to
// 64 random bytes, or of `size` bytes (random at first, zeros after) when a
// size is given; the number sent.
inline int sendJunk(int sock, int port, int n, uint32_t& seed, size_t size = 0) {
    constexpr int batch = 64;
    static uint8_t zeros[65536];
    uint8_t bytes[batch][64];
    iovec iov[batch][2];
    mmsghdr msgs[batch]{};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    int sent = 0;
    while (sent < n) {
        const int k = std::min(batch, n - sent);
        for (int i = 0; i < k; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const size_t head = size ? std::min(size, sizeof bytes[i]) : 8 + (seed >> 8) % 57;
            for (size_t b = 0; b < head; ++b) {
                seed = seed * 1664525u + 1013904223u;
                bytes[i][b] = uint8_t(seed >> 24);
            }
            iov[i][0] = {bytes[i], head};
            iov[i][1] = {zeros, std::min(size > head ? size - head : 0, sizeof zeros)};
            msgs[i].msg_hdr = {};
            msgs[i].msg_hdr.msg_name = &to;
            msgs[i].msg_hdr.msg_namelen = sizeof to;
            msgs[i].msg_hdr.msg_iov = iov[i];
            msgs[i].msg_hdr.msg_iovlen = 2;
        }
        const int r = sendmmsg(sock, msgs, unsigned(k), 0);
        if (r <= 0) break;
        sent += r;
    }
    return sent;
}

// ENet connection attempts from an address (the stranger's unless told) that
// never acknowledge the answer: each connect command is sent and nothing is
// ever read. Each attempt takes one of the host's slots, and a full host
// gives way to a new one at another port.
class HalfOpenAttempts {
  public:
    explicit HalfOpenAttempts(int port, std::string from = strangerAddress, size_t slots = 1024,
                              std::string to = "127.0.0.1")
        : port_(port), from_(std::move(from)), to_(std::move(to)), slots_(slots) {}
    ~HalfOpenAttempts() {
        if (host_) enet_host_destroy(host_);
    }
    HalfOpenAttempts(const HalfOpenAttempts&) = delete;
    HalfOpenAttempts& operator=(const HalfOpenAttempts&) = delete;

    // n new attempts, each with a slot and a connection id of its own.
    void send(int n) {
        ENetAddress to{};
        enet_address_set_host(&to, to_.c_str());
        to.port = uint16_t(port_);
        for (int i = 0; i < n; ++i) {
            if (!host_ || !enet_host_connect(host_, &to, 1, 0)) {
                if (host_) enet_host_destroy(host_);
                ENetAddress from{};
                enet_address_set_host(&from, from_.c_str());
                host_ = enet_host_create(&from, slots_, 1, 0, 0);
                if (!host_ || !enet_host_connect(host_, &to, 1, 0)) return;
            }
            enet_host_flush(host_);
        }
    }

  private:
    int port_;
    std::string from_, to_;
    size_t slots_;
    ENetHost* host_ = nullptr;
};

// The connect command a stock ENet client sends first.
inline std::vector<uint8_t> enetConnectCommand() {
    const int sock = socketAt(strangerAddress);
    const timeval wait{2, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in at{};
    socklen_t size = sizeof at;
    getsockname(sock, reinterpret_cast<sockaddr*>(&at), &size);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress to{};
    enet_address_set_host(&to, strangerAddress);
    to.port = ntohs(at.sin_port);
    enet_host_connect(client, &to, 1, 0);
    enet_host_flush(client);
    std::vector<uint8_t> command(4096);
    const ssize_t n = recv(sock, command.data(), command.size(), 0);
    command.resize(n > 0 ? size_t(n) : 0);
    enet_host_destroy(client);
    close(sock);
    return command;
}

// A connection attempt from a plain socket at the address to the port at
// `to`, never finished: true once it was answered (within 2 s), which a
// listening copy that is serviced meanwhile does once it has looked the
// sender up. The socket is handed back in *kept, if asked for, to read on.
inline bool attemptAnswered(const std::string& from, const std::string& to, int port,
                            int* kept = nullptr) {
    const std::vector<uint8_t> command = enetConnectCommand();
    const int sock = socketAt(from);
    if (sock < 0 || command.empty()) return false;
    const timeval wait{2, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, to.c_str(), &at.sin_addr);
    sendto(sock, command.data(), command.size(), 0, reinterpret_cast<sockaddr*>(&at), sizeof at);
    uint8_t answer[4096];
    const bool answered = recv(sock, answer, sizeof answer, 0) > 0;
    if (kept)
        *kept = sock;
    else
        close(sock);
    return answered;
}

// The internet checksum of the bytes.
inline uint16_t checksum(const uint8_t* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += uint32_t(p[i] << 8 | p[i + 1]);
    if (n & 1) sum += uint32_t(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

inline void put16(uint8_t* at, size_t value) {
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}

// The IPv4 and UDP headers of a datagram to 127.0.0.1 (from it unless told,
// or to another address) from one port to the other with `payload` bytes
// after them; no UDP checksum, as IPv4 allows.
inline void writeLoopbackUdp(uint8_t* ip, int fromPort, int toPort, size_t payload,
                             const char* from = "127.0.0.1", const char* to = "127.0.0.1") {
    ip[0] = 0x45;
    put16(ip + 2, 20 + 8 + payload);
    ip[8] = 64;
    ip[9] = IPPROTO_UDP;
    inet_pton(AF_INET, from, ip + 12);
    inet_pton(AF_INET, to, ip + 16);
    put16(ip + 10, checksum(ip, 20));
    put16(ip + 20, size_t(fromPort));
    put16(ip + 22, size_t(toPort));
    put16(ip + 24, 8 + payload);
}

// An ICMP error of the type and code about a datagram from one copy's port to
// the other's, quoting its headers and first bytes as a router or the other
// system would.
inline std::vector<uint8_t> icmpError(int type, int code, int fromPort, int toPort) {
    std::vector<uint8_t> p(8 + 20 + 8 + 12);
    p[0] = uint8_t(type);
    p[1] = uint8_t(code);
    if (type == 3 && code == 4) put16(&p[6], 576); // fragmentation needed: the next hop's MTU
    writeLoopbackUdp(&p[8], fromPort, toPort, 12);
    put16(&p[2], checksum(p.data(), p.size()));
    return p;
}

// What the kernel says of the UDP socket bound to the port on the calling
// thread's network: the datagrams it dropped, and the bytes waiting to be read.
struct UdpSocketState {
    long drops = -1, queued = -1;
};

inline UdpSocketState udpSocketAt(int port) {
    std::ifstream table("/proc/thread-self/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, st, queues, skip;
        fields >> slot >> local >> remote >> st >> queues;
        if (local.size() < 5 || std::stoi(local.substr(local.size() - 4), nullptr, 16) != port)
            continue;
        UdpSocketState s;
        const size_t colon = queues.find(':');
        if (colon != std::string::npos) s.queued = std::stol(queues.substr(colon + 1), nullptr, 16);
        for (int i = 0; i < 7; ++i) // up to the last column
            fields >> skip;
        fields >> s.drops;
        return s;
    }
    return {};
}

// A forged fragmentation-needed leaves 127.0.0.1 a path of 576 bytes for ten
// minutes, which would shape whatever runs on loopback after it.
inline void forgetLearntPaths() {
    std::ofstream("/proc/sys/net/ipv4/route/flush") << 1;
}

// A raw socket at the stranger's address, for ICMP or (IPPROTO_RAW, which
// implies IP_HDRINCL) for datagrams whose headers it writes itself; -1
// without the right to one.
inline int rawSocket(int protocol) {
    const int sock = socket(AF_INET, SOCK_RAW, protocol);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, strangerAddress, &a.sin_addr);
    if (sock >= 0 && bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

// One datagram through the raw socket to 127.0.0.1.
inline void sendToLoopback(int raw, const uint8_t* data, size_t size) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    sendto(raw, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Brings up the loopback of a network of the process's own (after
// unshare(CLONE_NEWNET), which leaves it down and the process no route out).
inline bool loopbackUp() {
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) return false;
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(sock, SIOCGIFFLAGS, &lo) == 0;
    lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
    up = up && ioctl(sock, SIOCSIFFLAGS, &lo) == 0;
    close(sock);
    return up;
}

} // namespace orvalis::test
