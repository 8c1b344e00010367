#include "net/enet_transport.hpp"

#include <enet/enet.h>
#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>

namespace orvalis {

namespace {

class EnetTransport;
// The carrier whose host is being serviced on this thread: ENet's receive hook
// carries no pointer of ours.
thread_local EnetTransport* servicing = nullptr;

bool sameAddress(const ENetAddress& a, const ENetAddress& b) {
    return a.host == b.host && a.port == b.port;
}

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
        return enet_host_connect(host_, &address, enetChannels, 0);
    }

    int service(TransportEvent& out) override {
        if (!host_) return 0;
        if (heardHangUp()) {
            out.kind = TransportEvent::Kind::disconnect;
            out.peer = hungUp_;
            out.data.clear();
            hungUp_ = nullptr;
            return 1;
        }
        ENetEvent event;
        servicing = this;
        int r = enet_host_service(host_, &event, 0);
        servicing = nullptr;
        if (r <= 0) return r < 0 ? -1 : 0;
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
        return 1;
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
        // With one peer the system itself turns the rest away before they are queued.
        if (host_) connectSocket(admitted_.size() == 1 ? &admitted_.front() : nullptr);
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

    static ENetPeer* enetPeer(PeerHandle peer) {
        return static_cast<ENetPeer*>(const_cast<void*>(peer));
    }

    void connectSocket(const ENetAddress* to) {
        if (to) {
            socketConnected_ = enet_socket_connect(host_->socket, to) == 0;
        } else if (socketConnected_ && bound_) { // a joining copy's port would go with it
            sockaddr anyone{};
            anyone.sa_family = AF_UNSPEC;
            ::connect(host_->socket, &anyone, sizeof anyone);
            socketConnected_ = false;
        }
    }

    // Sees every datagram with its sender before ENet parses it; 1 drops it.
    static int ENET_CALLBACK intercept(ENetHost* host, ENetEvent*) {
        return servicing && servicing->host_ == host && servicing->screen() ? 1 : 0;
    }

    bool screen() {
        const ENetAddress& from = host_->receivedAddress;
        if (!admitted_.empty() &&
            std::none_of(admitted_.begin(), admitted_.end(),
                         [&](const ENetAddress& a) { return sameAddress(a, from); }))
            return true;
        holdBackHangUp();
        if (!admitted_.empty()) return false;
        // Only a connect command names no peer of ours.
        if (bound_ && host_->receivedDataLength >= 2 &&
            ((host_->receivedData[0] << 8 | host_->receivedData[1]) & 0x0FFF) ==
                ENET_PROTOCOL_MAXIMUM_PEER_ID)
            makeRoomForAttempt();
        return false;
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
        size_t at = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)
                        ? sizeof(ENetProtocolHeader)
                        : offsetof(ENetProtocolHeader, sentTime);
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
    // old ones expire, and the oldest gives way to a newcomer that finds no room.
    void makeRoomForAttempt() {
        const enet_uint32 now = enet_time_get();
        ENetPeer* oldest = nullptr;
        uint64_t oldestOrder = 0;
        bool room = false;
        for (size_t i = 0; i < host_->peerCount; ++i) {
            ENetPeer& peer = host_->peers[i];
            if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
                room = true;
                continue;
            }
            if (peer.state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
            Attempt& a = attempts_[i];
            if (a.order == 0 || a.connectID != peer.connectID)
                a = {peer.connectID, ++arrivals_, now};
            if (enet_uint32(now - a.since) >= enet_uint32(enetHalfOpenMs)) {
                enet_peer_reset(&peer);
                room = true;
            } else if (!oldest || a.order < oldestOrder) {
                oldest = &peer;
                oldestOrder = a.order;
            }
        }
        if (!room && oldest) enet_peer_reset(oldest);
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
        hungUp_ = nullptr;
        admitted_.clear();
        socketConnected_ = false;
        return true;
    }

    void destroy() {
        if (host_) enet_host_destroy(host_);
        host_ = nullptr;
    }

    ENetHost* host_ = nullptr;
    bool bound_ = false;
    std::vector<ENetAddress> admitted_; // empty: everyone is heard
    std::vector<Attempt> attempts_;     // by peer slot
    uint64_t arrivals_ = 0;
    ENetPeer* hungUp_ = nullptr; // its disconnect read while its packets waited
    enet_uint32 hungUpID_ = 0;
    bool socketConnected_ = false;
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
