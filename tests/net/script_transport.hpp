#pragma once
// A carrier without sockets for protocol tests: events are queued by the test,
// every packet the host sends is recorded, and sends can be refused.
#include <cstdint>
#include <deque>
#include <vector>

#include "net/replix_transport.hpp"

namespace orvalis::test {

using Bytes = std::vector<uint8_t>;

inline PeerHandle peerHandle(uintptr_t n) {
    return reinterpret_cast<PeerHandle>(n);
}

class ScriptTransport : public ReplixTransport {
public:
    struct Sent {
        PeerHandle peer;
        Bytes data;
    };

    std::deque<TransportEvent> events;
    std::vector<Sent> sent;
    std::vector<PeerHandle> droppedNow;   // disconnectNow
    std::vector<PeerHandle> askedToLeave; // disconnect
    bool refuseSends = false;
    bool failService = false;
    PeerHandle nextConnectPeer = peerHandle(100);

    void connectPeer(PeerHandle p) { events.push_back({TransportEvent::Kind::connect, p, {}}); }
    void hangUp(PeerHandle p) { events.push_back({TransportEvent::Kind::disconnect, p, {}}); }
    void strangeEvent(PeerHandle p) { events.push_back({TransportEvent::Kind::other, p, {}}); }
    void receive(PeerHandle p, Bytes data) {
        events.push_back({TransportEvent::Kind::receive, p, std::move(data)});
    }

    std::vector<Bytes> sentTo(PeerHandle p) const {
        std::vector<Bytes> out;
        for (const Sent& s : sent) {
            if (s.peer == p)
                out.push_back(s.data);
        }
        return out;
    }
    bool wasDropped(PeerHandle p) const {
        for (PeerHandle d : droppedNow) {
            if (d == p)
                return true;
        }
        return false;
    }

    bool isOpen() const override { return open_; }
    bool listen(int) override {
        if (open_)
            return false;
        open_ = true;
        return true;
    }
    PeerHandle connect(uint32_t, int) override {
        if (open_)
            return nullptr;
        open_ = true;
        connectPeer(nextConnectPeer);
        return nextConnectPeer;
    }
    int service(TransportEvent& event) override {
        if (failService)
            return -1;
        if (events.empty())
            return 0;
        event = std::move(events.front());
        events.pop_front();
        return 1;
    }
    bool send(PeerHandle peer, const uint8_t* data, size_t size) override {
        if (refuseSends)
            return false;
        sent.push_back({peer, Bytes(data, data + size)});
        return true;
    }
    void disconnect(PeerHandle peer) override { askedToLeave.push_back(peer); }
    void disconnectNow(PeerHandle peer) override { droppedNow.push_back(peer); }
    void close() override { open_ = false; }
    int boundPort() const override { return 0; }

private:
    bool open_ = false;
};

} // namespace orvalis::test
