#include "net/enet_transport.hpp"

#include <enet/enet.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>

namespace orvalis {

namespace {

class EnetTransport;
// The carrier whose host is being serviced on this thread: ENet's receive hook
// carries no pointer of ours.
thread_local EnetTransport* servicing = nullptr;

bool sameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}

// A service that fails has been cut short by one datagram: one too long for
// ENet to read (reported without an error), or one the system would not send
// to its peer's address, which anyone can choose by forging a connect. Only a
// socket that is gone fails for good.
bool socketGone(int error) {
    return error == EBADF || error == ENOTSOCK;
}

// A classic socket filter whose jumps may lead to its three ends, laid out
// after the last instruction: taken, sample (which takes one datagram in
// enetShutOutSample and drops the rest) and dropped. Offsets are from the UDP
// header.
class FilterCode {
  public:
    // Any other jump offset: relative, forward.
    static constexpr enet_uint8 sample = 0xFD, take = 0xFE, drop = 0xFF;

    void op(__u16 code, __u32 k) { code_.push_back(BPF_STMT(code, k)); }
    void jump(__u16 code, __u32 k, enet_uint8 yes, enet_uint8 no) {
        code_.push_back(BPF_JUMP(BPF_JMP | code | BPF_K, k, yes, no));
    }
    // To an end however far it lies: a conditional jump reaches 255 instructions.
    void jumpTo(enet_uint8 end) {
        far_.push_back(code_.size());
        op(BPF_JMP | BPF_JA, end);
    }
    // The program, with its ends; empty when a jump cannot reach them.
    std::vector<sock_filter> finish() {
        const size_t ends = code_.size();
        const auto at = [&](size_t from, enet_uint8 end) {
            return ends + (end == take ? 0 : end == sample ? 1 : 3) - from - 1;
        };
        for (size_t i : far_)
            code_[i].k = __u32(at(i, enet_uint8(code_[i].k)));
        for (size_t i = 0; i < ends; ++i) {
            if (BPF_CLASS(code_[i].code) != BPF_JMP || BPF_OP(code_[i].code) == BPF_JA) continue;
            for (__u8* to : {&code_[i].jt, &code_[i].jf}) {
                if (*to < sample) continue;
                const size_t offset = at(i, *to);
                if (offset > 0xFF) return {};
                *to = __u8(offset);
            }
        }
        // Taken first, for the program's last instruction to fall through to.
        op(BPF_RET | BPF_K, 0xFFFFFFFFu);
        op(BPF_LD | BPF_W | BPF_ABS, __u32(SKF_AD_OFF + SKF_AD_RANDOM));
        jump(BPF_JSET, enetShutOutSample - 1, 0, 1);
        op(BPF_RET | BPF_K, 0);
        op(BPF_RET | BPF_K, 0xFFFFFFFFu);
        return std::move(code_);
    }

  private:
    std::vector<sock_filter> code_;
    std::vector<size_t> far_; // the jumps to an end that reach any distance
};

constexpr __u32 udpHeader = 8;
constexpr __u32 ipv4Source = __u32(SKF_NET_OFF + 12);

// One ENet host at a time; the peers are ENet's own peer records.
class EnetTransport final : public ReplixTransport {
  public:
    ~EnetTransport() override { destroy(); }

    bool isOpen() const override { return host_ != nullptr; }

    bool listen(int port) override {
        if (host_) return false;
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = static_cast<enet_uint16>(port);
        return create(&address, enetListenPeers);
    }

    PeerHandle connect(uint32_t ipv4NetworkOrder, int port) override {
        if (host_ || !create(nullptr, enetConnectPeers)) return nullptr;
        ENetAddress address{};
        address.host = ipv4NetworkOrder;
        address.port = static_cast<enet_uint16>(port);
        admitted_.assign(1, address); // a joining copy hears from its host alone
        fitFilter();
        return enet_host_connect(host_, &address, enetChannels, 0);
    }

    Serviced service(TransportEvent& out) override {
        if (!host_) return Serviced::nothing;
        out.tryAgain = false;
        if (toldLetGo(out)) return Serviced::event;
        if (heardHangUp()) {
            out.kind = TransportEvent::Kind::disconnect;
            out.peer = hungUp_;
            out.data.clear();
            hungUp_ = nullptr;
            return Serviced::event;
        }
        letInExpired();
        if (backlog_ && !unread()) sampleFromNowOn();
        ENetEvent event;
        servicing = this;
        errno = 0;
        const int r = enet_host_service(host_, &event, 0);
        const int error = errno;
        servicing = nullptr;
        if (r < 0) return socketGone(error) ? Serviced::failed : Serviced::cut;
        if (r == 0) return toldLetGo(out) ? Serviced::event : Serviced::nothing;
        out.peer = event.peer;
        out.data.clear();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            out.kind = TransportEvent::Kind::connect;
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            out.kind = TransportEvent::Kind::disconnect;
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            out.kind = TransportEvent::Kind::receive;
            out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        default:
            out.kind = TransportEvent::Kind::other;
            break;
        }
        return Serviced::event;
    }

    bool send(PeerHandle peer, const uint8_t* data, size_t size) override {
        ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
        if (!packet) return false;
        if (enet_peer_send(enetPeer(peer), 0, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void disconnect(PeerHandle peer) override { enet_peer_disconnect(enetPeer(peer), 0); }
    void disconnectNow(PeerHandle peer) override { enet_peer_disconnect_now(enetPeer(peer), 0); }

    void flush() override {
        if (host_) enet_host_flush(host_);
    }

    void close() override {
        if (host_) enet_host_flush(host_);
        destroy();
    }

    int boundPort() const override { return host_ && bound_ ? host_->address.port : 0; }

    int roundTripMs(PeerHandle peer) const override {
        return host_ && peer ? static_cast<int>(enetPeer(peer)->roundTripTime) : 0;
    }

    bool unread() const override {
        enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
        return host_ && enet_socket_wait(host_->socket, &wait, 0) == 0 &&
               (wait & ENET_SOCKET_WAIT_RECEIVE);
    }

    void admitOnly(const std::vector<PeerHandle>& peers) override {
        admitted_.clear();
        for (PeerHandle p : peers)
            admitted_.push_back(enetPeer(p)->address);
        if (!host_) return;
        if (!peers.empty()) letGoOfOthers(peers);
        fitFilter();
    }

    int localPort() const override {
        ENetAddress address{};
        return host_ && enet_socket_get_address(host_->socket, &address) == 0 ? address.port : 0;
    }

  private:
    // An attempt in a peer slot still waiting for its answer to be acknowledged:
    // the order in which it was first seen, and since when.
    struct Attempt {
        enet_uint32 connectID = 0;
        uint64_t order = 0;
        enet_uint32 since = 0;
    };
    // An attempt in the book: its slot, with its address and order at hand
    // for the pass over the book at each connect.
    struct Booked {
        size_t slot;
        enet_uint32 host;
        uint64_t order;
    };
    // A sender of datagrams the lobby refuses, at its address and port (0:
    // all of its address's ports): how many in the shut-out's time since
    // `since`, and when it was last heard, in the order junk is heard.
    struct Stranger {
        enet_uint32 host = 0;
        enet_uint16 port = 0;
        enet_uint32 since = 0;
        int junk = 0;
        uint64_t heard = 0;
    };
    // A sender whose datagrams the kernel drops (port 0: all of the address's),
    // till when, and when its junk was last heard, in the order junk is heard;
    // the datagrams of its sample heard since the shut-out began or was
    // renewed, none counted while some of its junk may still wait from before.
    struct ShutOut {
        enet_uint32 host = 0;
        enet_uint16 port = 0;
        enet_uint32 until = 0;
        uint64_t heard = 0;
        int sampled = 0;
        bool backlog = true;
    };

    // A game begins: the attempts still unfinished are let go unanswered, so
    // that ENet does not go on answering them, forged or not, till each times
    // out; a connection the game has no room for is told once, as the host
    // would turn it away.
    void letGoOfOthers(const std::vector<PeerHandle>& kept) {
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED ||
                std::find(kept.begin(), kept.end(), &peer) != kept.end())
                continue;
            switch (peer.state) {
            case ENET_PEER_STATE_CONNECTION_PENDING:
            case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
            case ENET_PEER_STATE_CONNECTED:
            case ENET_PEER_STATE_DISCONNECT_LATER:
                enet_peer_disconnect_now(&peer, 0);
                break;
            default:
                enet_peer_reset(&peer);
                break;
            }
        }
        booked_ = false;
    }

    static ENetPeer* enetPeer(PeerHandle peer) {
        return static_cast<ENetPeer*>(const_cast<void*>(peer));
    }

    // Sees every datagram with its sender before ENet parses it; 1 drops it.
    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent*) {
        return servicing && servicing->host_ == host &&
                       (servicing->screen() || servicing->heardLetGo())
                   ? 1
                   : 0;
    }

    // What a listening copy sends the sender of an attempt it lets go
    // unfinished: a disconnect for no slot, which every ENet ignores, naming
    // the attempt by its connection id, which only its sender and the host
    // know. A joining copy that hears it tries again at once; one that does
    // not know it waits for its answer as before.
    static std::array<enet_uint8, 2 + sizeof(ENetProtocolDisconnect)> letGo(enet_uint32 connectID) {
        std::array<enet_uint8, 2 + sizeof(ENetProtocolDisconnect)> d{};
        d[0] = enet_uint8(ENET_PROTOCOL_MAXIMUM_PEER_ID >> 8);
        d[1] = enet_uint8(ENET_PROTOCOL_MAXIMUM_PEER_ID & 0xFF);
        d[2 + offsetof(ENetProtocolCommandHeader, command)] = ENET_PROTOCOL_COMMAND_DISCONNECT;
        d[2 + offsetof(ENetProtocolCommandHeader, channelID)] = 0xFF;
        std::memcpy(&d[2 + offsetof(ENetProtocolDisconnect, data)], &connectID, sizeof connectID);
        return d;
    }

    // One datagram from the host's socket, with no flush of the host, which
    // would cost a pass over every slot under a storm of attempts.
    void tellLetGo(const ENetAddress& to, enet_uint32 connectID) {
        const auto told = letGo(connectID);
        ENetBuffer buffer{};
        buffer.data = const_cast<enet_uint8*>(told.data());
        buffer.dataLength = told.size();
        enet_socket_send(host_->socket, &to, &buffer, 1);
    }

    // A joining copy's host let its attempt go: the datagram is kept from
    // ENet, and the attempt ends at the next service.
    bool heardLetGo() {
        if (bound_ || letGo_ || host_->peerCount == 0) return false;
        const ENetPeer& peer = host_->peers[0];
        const auto told = letGo(peer.connectID);
        if (peer.state == ENET_PEER_STATE_DISCONNECTED ||
            host_->receivedDataLength != told.size() ||
            !sameAddress(peer.address, host_->receivedAddress) ||
            std::memcmp(host_->receivedData, told.data(), told.size()) != 0)
            return false;
        letGo_ = true;
        return true;
    }

    // The attempt the host let go ends, with a disconnect that says so.
    bool toldLetGo(TransportEvent& out) {
        if (!letGo_) return false;
        letGo_ = false;
        ENetPeer& peer = host_->peers[0];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED) return false;
        enet_peer_reset(&peer);
        out.kind = TransportEvent::Kind::disconnect;
        out.peer = &peer;
        out.data.clear();
        out.tryAgain = true;
        return true;
    }

    bool screen() {
        const ENetAddress& from = host_->receivedAddress;
        if (!admitted_.empty() &&
            std::none_of(admitted_.begin(), admitted_.end(),
                         [&](const ENetAddress& a) { return sameAddress(a, from); }))
            return true;
        const bool lobby = bound_ && admitted_.empty();
        if (lobby && heardShutOut()) return true;
        if (lobby && !enetCouldTake()) {
            noteJunk();
            return true; // ENet would have ignored it, at greater cost
        }
        holdBackHangUp();
        if (!lobby) return false;
        // Only a connect command names no peer of ours.
        if (peerIdOf(host_->receivedData) != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false;
        const bool refused = !answerable(host_->receivedAddress) || !bookAttempt();
        if (refused) noteJunk();
        return refused;
    }

    static size_t peerIdOf(const enet_uint8* data) { return (data[0] << 8 | data[1]) & 0x0FFF; }
    // Where a datagram's first command starts, after the optional sent time.
    static size_t commandAt(const enet_uint8* data) {
        return (data[0] & (ENET_PROTOCOL_HEADER_FLAG_SENT_TIME >> 8))
                   ? sizeof(ENetProtocolHeader)
                   : offsetof(ENetProtocolHeader, sentTime);
    }

    // A connect command, or a datagram for a slot that its sender holds.
    bool enetCouldTake() const {
        const size_t size = host_->receivedDataLength;
        const enet_uint8* data = host_->receivedData;
        if (!data || size < 2) return false;
        const size_t peerID = peerIdOf(data);
        if (peerID == ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            const size_t at = commandAt(data);
            return size >= at + sizeof(ENetProtocolConnect) &&
                   (data[at] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
        }
        return peerID < host_->peerCount &&
               host_->peers[peerID].state != ENET_PEER_STATE_DISCONNECTED &&
               sameAddress(host_->peers[peerID].address, host_->receivedAddress);
    }

    // A flood from one sender would crowd an honest joiner's datagrams out of
    // the socket's queue however fast they are read, so once a sender has sent
    // enough that the lobby refuses (junk no ENet sends, or connects it turns
    // away), the kernel drops its datagrams for a while. Its address and port
    // alone, so that junk forged in a joiner's address keeps the joiner out
    // only if it comes as a storm; and counted over the shut-out's time, so
    // that a burst counts for no more than the same junk spread over it.
    void noteJunk() {
        const enet_uint32 now = enet_time_get();
        const ENetAddress& from = host_->receivedAddress;
        if (++counted(addresses_, from.host, 0, now) >= enetJunkToShutOutAddress)
            shutOutSender(from.host, 0, now);
        else if (++counted(senders_, from.host, from.port, now) >= enetJunkToShutOut)
            shutOutSender(from.host, from.port, now);
    }

    // The sender's junk in its current count, in a table where the sender
    // heard longest ago gives way: a spray from many senders, each heard once,
    // does not wipe out a flooding sender's count.
    int& counted(std::vector<Stranger>& table, enet_uint32 host, enet_uint16 port,
                 enet_uint32 now) {
        auto it = std::find_if(table.begin(), table.end(),
                               [&](const Stranger& s) { return s.host == host && s.port == port; });
        if (it == table.end()) {
            if (table.size() < size_t(enetStrangersKept))
                it = table.insert(table.end(), Stranger{});
            else
                it = std::min_element(
                    table.begin(), table.end(),
                    [](const Stranger& a, const Stranger& b) { return a.heard < b.heard; });
            *it = {host, port, now, 0, 0};
        } else if (enet_uint32(now - it->since) >= enet_uint32(enetShutOutMs)) {
            *it = {host, port, now, 0, 0};
        }
        it->heard = ++junkHeard_;
        return it->junk;
    }

    static int junkToShutOut(const ShutOut& s) {
        return s.port == 0 ? enetJunkToShutOutAddress : enetJunkToShutOut;
    }

    static bool covers(const ShutOut& s, const ENetAddress& a) {
        return s.host == a.host && (s.port == 0 || s.port == a.port);
    }

    void shutOutSender(enet_uint32 host, enet_uint16 port, enet_uint32 now) {
        const auto ofIt = [&](auto& s) { return s.host == host && (port == 0 || s.port == port); };
        std::erase_if(senders_, ofIt);
        std::erase_if(addresses_, ofIt);
        std::erase_if(shutOut_, ofIt); // an address shut out whole needs none of its ports
        const ShutOut entry{host, port, now + enet_uint32(enetShutOutMs), ++junkHeard_, 0, true};
        if (shutOut_.size() < size_t(enetShutOutsKept))
            shutOut_.push_back(entry);
        else
            *std::min_element(
                shutOut_.begin(), shutOut_.end(),
                [](const ShutOut& a, const ShutOut& b) { return a.heard < b.heard; }) = entry;
        backlog_ = true;
        fitFilter();
    }

    // A datagram from a sender shut out: one of the sample the filter lets
    // through, or one that waited in the queue from before, which tells
    // nothing of the junk's rate since.
    bool heardShutOut() {
        const ENetAddress& from = host_->receivedAddress;
        const auto it = std::find_if(shutOut_.begin(), shutOut_.end(),
                                     [&](const ShutOut& s) { return covers(s, from); });
        if (it == shutOut_.end()) return false;
        it->heard = ++junkHeard_;
        if (!it->backlog) ++it->sampled;
        return true;
    }

    // The queue was read empty: a shut-out sender's next datagram passed the filter.
    void sampleFromNowOn() {
        for (ShutOut& s : shutOut_)
            s.backlog = false;
        backlog_ = false;
    }

    // A shut-out that ends is renewed if its sample says the junk went on at
    // the rate that started it: enetShutOutSample times the datagrams heard
    // as many as would shut the sender out. Else the sender is heard again.
    void letInExpired() {
        if (shutOut_.empty()) return;
        const enet_uint32 now = enet_time_get();
        const auto ended = [&](const ShutOut& s) {
            return enet_uint32(now - s.until) < 0x80000000u;
        };
        for (ShutOut& s : shutOut_) {
            if (!ended(s) || s.sampled * enetShutOutSample < junkToShutOut(s)) continue;
            s.until = now + enet_uint32(enetShutOutMs);
            s.sampled = 0;
        }
        if (std::erase_if(shutOut_, ended) > 0) fitFilter();
    }

    // The socket's filter drops, before they are queued, datagrams longer than
    // ENet reads; in a game, all but the admitted peers'; in the lobby, all but
    // a sample of the senders' shut out, and those of a shape no ENet sends.
    void fitFilter() {
        FilterCode f;
        f.op(BPF_LD | BPF_W | BPF_LEN, 0);
        f.jump(BPF_JGT, udpHeader + ENET_PROTOCOL_MAXIMUM_MTU, 0, 1);
        f.jumpTo(FilterCode::drop);
        if (!admitted_.empty()) {
            for (const ENetAddress& a : admitted_) {
                f.op(BPF_LD | BPF_W | BPF_ABS, ipv4Source);
                f.jump(BPF_JEQ, ENET_NET_TO_HOST_32(a.host), 0, 2);
                f.op(BPF_LD | BPF_H | BPF_ABS, 0); // the source port
                f.jump(BPF_JEQ, a.port, FilterCode::take, 0);
            }
            f.op(BPF_RET | BPF_K, 0);
        } else if (bound_) {
            for (const ShutOut& s : shutOut_) {
                f.op(BPF_LD | BPF_W | BPF_ABS, ipv4Source);
                if (s.port == 0) {
                    f.jump(BPF_JEQ, ENET_NET_TO_HOST_32(s.host), 0, 1);
                } else {
                    f.jump(BPF_JEQ, ENET_NET_TO_HOST_32(s.host), 0, 3);
                    f.op(BPF_LD | BPF_H | BPF_ABS, 0); // the source port
                    f.jump(BPF_JEQ, s.port, 0, 1);
                }
                f.jumpTo(FilterCode::sample);
            }
            addShapeOfEnet(f);
        }
        std::vector<sock_filter> code = f.finish();
        sock_fprog program{static_cast<unsigned short>(code.size()), code.data()};
        if (code.empty() || setsockopt(host_->socket, SOL_SOCKET, SO_ATTACH_FILTER, &program,
                                       sizeof program) != 0) {
            int none = 0; // the screening in the program still drops what the kernel would
            setsockopt(host_->socket, SOL_SOCKET, SO_DETACH_FILTER, &none, sizeof none);
        }
    }

    // Only a datagram from a port an answer can reach, uncompressed (no copy of
    // ours compresses), whose first command is a known one on the one channel
    // or the connection's own, or a whole connect command for a new peer.
    static void addShapeOfEnet(FilterCode& f) {
        constexpr __u32 header = udpHeader;
        f.op(BPF_LD | BPF_H | BPF_ABS, 0);
        f.jump(BPF_JEQ, 0, FilterCode::drop, 0);
        f.op(BPF_LD | BPF_H | BPF_ABS, header);
        f.jump(BPF_JSET, ENET_PROTOCOL_HEADER_FLAG_COMPRESSED, FilterCode::drop, 0);
        // X: where the first command starts, after the optional sent time.
        f.jump(BPF_JSET, ENET_PROTOCOL_HEADER_FLAG_SENT_TIME, 0, 2);
        f.op(BPF_LDX | BPF_W | BPF_IMM, header + sizeof(ENetProtocolHeader));
        f.op(BPF_JMP | BPF_JA, 1);
        f.op(BPF_LDX | BPF_W | BPF_IMM, header + offsetof(ENetProtocolHeader, sentTime));
        f.op(BPF_ALU | BPF_AND | BPF_K, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        constexpr enet_uint8 connectSteps = 6, otherSteps = 7;
        f.jump(BPF_JEQ, ENET_PROTOCOL_MAXIMUM_PEER_ID, 0, connectSteps);
        f.op(BPF_LD | BPF_B | BPF_IND, 0);
        f.op(BPF_ALU | BPF_AND | BPF_K, ENET_PROTOCOL_COMMAND_MASK);
        f.jump(BPF_JEQ, ENET_PROTOCOL_COMMAND_CONNECT, 0, FilterCode::drop);
        f.op(BPF_LD | BPF_W | BPF_LEN, 0);
        f.op(BPF_ALU | BPF_SUB | BPF_X, 0);
        f.jump(BPF_JGE, sizeof(ENetProtocolConnect), otherSteps, FilterCode::drop);
        f.op(BPF_LD | BPF_B | BPF_IND, 0);
        f.op(BPF_ALU | BPF_AND | BPF_K, ENET_PROTOCOL_COMMAND_MASK);
        f.jump(BPF_JEQ, ENET_PROTOCOL_COMMAND_NONE, FilterCode::drop, 0);
        f.jump(BPF_JGE, ENET_PROTOCOL_COMMAND_COUNT, FilterCode::drop, 0);
        f.op(BPF_LD | BPF_B | BPF_IND, offsetof(ENetProtocolCommandHeader, channelID));
        f.jump(BPF_JEQ, 0, 1, 0);
        f.jump(BPF_JEQ, 0xFF, 0, FilterCode::drop);
    }

    // ENet forgets a peer's received but undelivered packets when it reads the
    // peer's disconnect, so a turn sent just before a hang-up and read in the
    // same service would never reach the game. While such packets wait, the
    // datagram is cut short before its disconnect: what comes before it is
    // taken, and the hang-up is kept until they are delivered, then heard.
    // (A copy that hangs up closes at once and never resends its disconnect.)
    void holdBackHangUp() {
        const size_t size = host_->receivedDataLength;
        const enet_uint8* data = host_->receivedData;
        if (!data || size < 2 || host_->checksum) return;
        const enet_uint16 word = enet_uint16(data[0] << 8 | data[1]);
        if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return;
        const size_t peerID = word & 0x0FFF;
        if (peerID >= host_->peerCount) return;
        const ENetPeer& peer = host_->peers[peerID];
        if (peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE ||
            peer.state == ENET_PEER_STATE_ACKNOWLEDGING_DISCONNECT ||
            !sameAddress(peer.address, host_->receivedAddress))
            return;
        bool waiting = !enet_list_empty(&peer.dispatchedCommands);
        for (size_t c = 0; c < peer.channelCount && !waiting; ++c)
            waiting = !enet_list_empty(&peer.channels[c].incomingReliableCommands) ||
                      !enet_list_empty(&peer.channels[c].incomingUnreliableCommands);
        size_t at = commandAt(data);
        while (at + sizeof(ENetProtocolCommandHeader) <= size) {
            const auto* command = reinterpret_cast<const ENetProtocol*>(data + at);
            const enet_uint8 number = command->header.command & ENET_PROTOCOL_COMMAND_MASK;
            const size_t commandSize =
                number < ENET_PROTOCOL_COMMAND_COUNT ? enet_protocol_command_size(number) : 0;
            if (commandSize == 0 || commandSize > size - at) return;
            size_t dataLength = 0;
            bool packet = true; // a packet earlier in this datagram waits for delivery as well
            switch (number) {
            case ENET_PROTOCOL_COMMAND_DISCONNECT:
                if (waiting) {
                    host_->receivedDataLength = at;
                    hungUp_ = &host_->peers[peerID];
                    hungUpID_ = peer.connectID;
                }
                return;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                dataLength = ENET_NET_TO_HOST_16(command->sendReliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                dataLength = ENET_NET_TO_HOST_16(command->sendUnreliable.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                dataLength = ENET_NET_TO_HOST_16(command->sendUnsequenced.dataLength);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                dataLength = ENET_NET_TO_HOST_16(command->sendFragment.dataLength);
                break;
            default:
                packet = false;
                break;
            }
            if (dataLength > size - at - commandSize) return;
            waiting = waiting || packet;
            at += commandSize + dataLength;
        }
    }

    // A kept hang-up once the peer's packets are all delivered: the peer is
    // told and forgotten, as ENet does with a disconnect it reads.
    bool heardHangUp() {
        if (!hungUp_) return false;
        if (hungUp_->connectID != hungUpID_ || hungUp_->state != ENET_PEER_STATE_CONNECTED) {
            hungUp_ = nullptr;
            return false;
        }
        if (!enet_list_empty(&hungUp_->dispatchedCommands)) return false;
        enet_peer_disconnect_now(hungUp_, 0);
        return true;
    }

    // Attempts that never finish would fill the slots and keep everyone out:
    // old ones expire, an address with its share of attempts gives up its
    // oldest answered one to its newest, and when no slot is free the oldest
    // attempt of all gives way. An honest attempt, answered within a frame or
    // two, thus outlives thousands of newer ones from however many addresses,
    // and the share's answered attempts, one giving way for each service that
    // reads the address's newcomers, outlive the round trip of their
    // acknowledgement however fast the newcomers come: one newcomer a service
    // is answered, and while it waits for its answer the address's others are
    // turned away. Each attempt turned away is told, and each let go while its
    // answer may still be on its way (enetTellWithinMs). False: the
    // connect is dropped, as one ENet would refuse (a channel count it does
    // not take, a resent connect of an attempt already booked), or turned
    // away, or because every slot holds a connection; either, or an attempt
    // past its address's share, counts toward its sender's shut-out.
    bool bookAttempt() {
        const enet_uint32 now = enet_time_get();
        const ENetAddress& from = host_->receivedAddress;
        ENetProtocolConnect connect;
        std::memcpy(&connect, host_->receivedData + commandAt(host_->receivedData), sizeof connect);
        const enet_uint32 channels = ENET_NET_TO_HOST_32(connect.channelCount);
        if (channels < ENET_PROTOCOL_MINIMUM_CHANNEL_COUNT ||
            channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT)
            return false;
        if (!booked_ || enet_uint32(now - bookedAt_) >= enetRescanMs) scanAttempts(now);
        bool pastShare = false;
        for (;;) {
            size_t oldest = book_.size(), ownOldest = book_.size();
            int own = 0;
            bool unanswered = false;
            for (size_t k = 0; k < book_.size(); ++k) {
                const Booked& b = book_[k];
                if (oldest == book_.size() || b.order < book_[oldest].order) oldest = k;
                if (b.host != from.host) continue;
                const ENetPeer& peer = host_->peers[b.slot];
                if (sameAddress(peer.address, from) && peer.connectID == connect.connectID &&
                    peer.state != ENET_PEER_STATE_DISCONNECTED)
                    return false;
                ++own;
                if (waiting(b.slot) && enet_list_empty(&peer.sentReliableCommands)) {
                    unanswered = true;
                    continue;
                }
                if (ownOldest == book_.size() || b.order < book_[ownOldest].order) ownOldest = k;
            }
            pastShare = pastShare || own >= enetAttemptsPerAddress;
            if (own >= enetAttemptsPerAddress && unanswered) {
                tellLetGo(from, connect.connectID);
                return false;
            }
            const size_t givesWay = own >= enetAttemptsPerAddress ? ownOldest
                                    : !free_.empty()              ? book_.size()
                                                                  : oldest;
            if (givesWay == book_.size()) break;
            const size_t slot = book_[givesWay].slot;
            ENetPeer& peer = host_->peers[slot];
            const bool wasWaiting = waiting(slot);
            book_[givesWay] = book_.back();
            book_.pop_back();
            if (wasWaiting) {
                if (enet_uint32(now - attempts_[slot].since) < enet_uint32(enetTellWithinMs))
                    tellLetGo(peer.address, peer.connectID);
                enet_peer_reset(&peer);
            }
            if (wasWaiting || peer.state == ENET_PEER_STATE_DISCONNECTED) {
                free_.insert(std::upper_bound(free_.begin(), free_.end(), slot, std::greater<>()),
                             slot);
                break;
            }
        }
        if (free_.empty()) return false;
        if (pastShare) noteJunk();
        // ENet takes the lowest free slot, unless it freed a lower one since the scan.
        const size_t slot = free_.back();
        free_.pop_back();
        attempts_[slot] = {connect.connectID, ++arrivals_, now};
        book_.push_back({slot, from.host, attempts_[slot].order});
        return true;
    }

    // An attempt from an address the system cannot send to (forged: it has no
    // route there) would be answered by a send that fails, and a storm of them
    // would cut every service short; the route is looked up without sending.
    // The probe is left unconnected after each look-up: a connect fixes an
    // unbound socket's source address, which the route to another network, or
    // this machine's next address, would not take. A shortage of sockets or
    // ports says nothing of the route.
    bool answerable(const ENetAddress& from) {
        if (routeProbe_ < 0) routeProbe_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (routeProbe_ < 0) return true;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = from.host;
        to.sin_port = ENET_HOST_TO_NET_16(from.port);
        const bool routed =
            ::connect(routeProbe_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
        const int error = errno;
        sockaddr none{};
        none.sa_family = AF_UNSPEC;
        ::connect(routeProbe_, &none, sizeof none);
        return routed || error == EAGAIN || error == ENOBUFS || error == ENOMEM;
    }

    // The slot still holds the attempt booked in it.
    bool waiting(size_t slot) const {
        const ENetPeer& peer = host_->peers[slot];
        return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
               peer.connectID == attempts_[slot].connectID;
    }

    // The book of attempts anew from the slots, the old ones let go.
    void scanAttempts(enet_uint32 now) {
        book_.clear();
        free_.clear();
        for (size_t i = host_->peerCount; i-- > 0;) {
            ENetPeer& peer = host_->peers[i];
            if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
                Attempt& a = attempts_[i];
                if (a.order == 0 || a.connectID != peer.connectID)
                    a = {peer.connectID, ++arrivals_, now};
                if (enet_uint32(now - a.since) < enet_uint32(enetHalfOpenMs)) {
                    book_.push_back({i, peer.address.host, a.order});
                    continue;
                }
                enet_peer_reset(&peer); // its joiner, if any, had all the time it needs
            }
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) free_.push_back(i);
        }
        booked_ = true;
        bookedAt_ = now;
    }

    bool create(const ENetAddress* address, int peers) {
        host_ = enet_host_create(address, static_cast<size_t>(peers), enetChannels, enetBandwidth,
                                 enetBandwidth);
        if (!host_) return false;
        fcntl(host_->socket, F_SETFD, FD_CLOEXEC); // else a viewer we start keeps the port
        host_->maximumPacketSize = enetMaxPacket;
        host_->maximumWaitingData = enetMaxWaitingData;
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, enetReceiveBuffer);
        host_->intercept = &EnetTransport::intercept;
        bound_ = address != nullptr;
        attempts_.assign(host_->peerCount, Attempt{});
        booked_ = false;
        senders_.clear();
        addresses_.clear();
        shutOut_.clear();
        backlog_ = false;
        hungUp_ = nullptr;
        letGo_ = false;
        admitted_.clear();
        fitFilter();
        return true;
    }

    void destroy() {
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
        if (routeProbe_ >= 0) ::close(routeProbe_);
        routeProbe_ = -1;
    }

    ENetHost* host_ = nullptr;
    bool bound_ = false;
    std::vector<ENetAddress> admitted_; // empty: everyone is heard
    std::vector<Attempt> attempts_;     // by peer slot
    // The attempts waiting, and the free slots, lowest last: as the last scan
    // found them, with the attempts admitted and let go since. ENet frees
    // slots in between (time-outs, hang-ups), which the next scan finds; until
    // then an entry may name a slot ENet gave another attempt, and never
    // resets that one, whose connection id differs, and a connect ENet ignores
    // without a booked attempt to tell (one resent by a connected peer) counts
    // toward its address's share.
    std::vector<Booked> book_;
    std::vector<size_t> free_;
    bool booked_ = false;
    enet_uint32 bookedAt_ = 0;
    int routeProbe_ = -1; // a socket only ever connected, to look routes up
    // At most enetStrangersKept each: by address and port, by address alone.
    std::vector<Stranger> senders_, addresses_;
    std::vector<ShutOut> shutOut_; // at most enetShutOutsKept, in the socket's filter
    bool backlog_ = false;         // a shut-out made since the queue was last read empty
    uint64_t junkHeard_ = 0;
    uint64_t arrivals_ = 0;
    ENetPeer* hungUp_ = nullptr; // its disconnect read while its packets waited
    enet_uint32 hungUpID_ = 0;
    bool letGo_ = false; // a joining copy's host let its attempt go
};

} // namespace

bool netStartup() {
    return enet_initialize() == 0;
}

void netShutdown() {
    enet_deinitialize();
}

std::unique_ptr<ReplixTransport> makeEnetTransport() {
    return std::make_unique<EnetTransport>();
}

} // namespace orvalis
