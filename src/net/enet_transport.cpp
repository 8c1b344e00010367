#include "net/enet_transport.hpp"

#include <enet/enet.h>

namespace orvalis {

namespace {

// One ENet host at a time; the peers are ENet's own peer records.
class EnetTransport final : public ReplixTransport {
public:
    ~EnetTransport() override { destroy(); }

    bool isOpen() const override { return host_ != nullptr; }

    bool listen(int port) override {
        if (host_)
            return false;
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = static_cast<enet_uint16>(port);
        return create(&address, enetListenPeers);
    }

    PeerHandle connect(uint32_t ipv4NetworkOrder, int port) override {
        if (host_ || !create(nullptr, enetConnectPeers))
            return nullptr;
        ENetAddress address{};
        address.host = ipv4NetworkOrder;
        address.port = static_cast<enet_uint16>(port);
        return enet_host_connect(host_, &address, enetChannels, 0);
    }

    int service(TransportEvent& out) override {
        if (!host_)
            return 0;
        ENetEvent event;
        int r = enet_host_service(host_, &event, 0);
        if (r <= 0)
            return r < 0 ? -1 : 0;
        out.peer = event.peer;
        out.data.clear();
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: out.kind = TransportEvent::Kind::connect; break;
        case ENET_EVENT_TYPE_DISCONNECT: out.kind = TransportEvent::Kind::disconnect; break;
        case ENET_EVENT_TYPE_RECEIVE:
            out.kind = TransportEvent::Kind::receive;
            out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        default: out.kind = TransportEvent::Kind::other; break;
        }
        return 1;
    }

    bool send(PeerHandle peer, const uint8_t* data, size_t size) override {
        ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
        if (!packet)
            return false;
        if (enet_peer_send(enetPeer(peer), 0, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void disconnect(PeerHandle peer) override { enet_peer_disconnect(enetPeer(peer), 0); }
    void disconnectNow(PeerHandle peer) override { enet_peer_disconnect_now(enetPeer(peer), 0); }

    void flush() override {
        if (host_)
            enet_host_flush(host_);
    }

    void close() override {
        if (host_)
            enet_host_flush(host_);
        destroy();
    }

    int boundPort() const override { return host_ && bound_ ? host_->address.port : 0; }

    int roundTripMs(PeerHandle peer) const override {
        return host_ && peer ? static_cast<int>(enetPeer(peer)->roundTripTime) : 0;
    }

private:
    static ENetPeer* enetPeer(PeerHandle peer) {
        return static_cast<ENetPeer*>(const_cast<void*>(peer));
    }

    bool create(const ENetAddress* address, int peers) {
        host_ = enet_host_create(address, static_cast<size_t>(peers), enetChannels, enetBandwidth, enetBandwidth);
        if (!host_)
            return false;
        host_->maximumPacketSize = enetMaxPacket;
        host_->maximumWaitingData = enetMaxWaitingData;
        bound_ = address != nullptr;
        return true;
    }

    void destroy() {
        if (host_)
            enet_host_destroy(host_);
        host_ = nullptr;
    }

    ENetHost* host_ = nullptr;
    bool bound_ = false;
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
