#pragma once
// A carrier without sockets for protocol and link tests: events are queued by
// the test, every packet the host sends is recorded, and sends can be refused.
// Carriers made by one ScriptNet reach each other as ENet hosts would on one
// machine: listening on a port, connecting to it, packets in order, hang-ups;
// so whole links, third parties and floods run in one thread, frame by frame.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "net/replix_transport.hpp"

namespace orvalis::test {

using Bytes = std::vector<uint8_t>;

inline PeerHandle peerHandle(uintptr_t n) {
    return reinterpret_cast<PeerHandle>(n);
}

class ScriptTransport;

// The machine the carriers share: ports, connections and the handles of both ends.
class ScriptNet {
  public:
    struct End {
        ScriptTransport* carrier;
        PeerHandle handle; // how that carrier names the connection
    };

    std::unique_ptr<ScriptTransport> transport();
    // A connection from one carrier to another that need not listen (an ENet
    // host is reachable on its port either way); from's handle of it.
    PeerHandle join(ScriptTransport& from, ScriptTransport& to);
    // The carrier vanishes without a word, as a killed program's would.
    void kill(ScriptTransport* t) { forget(t); }
    // The carrier listening on the port, if any.
    ScriptTransport* listener(int port) const {
        auto it = listeners_.find(port);
        return it == listeners_.end() ? nullptr : it->second;
    }

  private:
    friend class ScriptTransport;
    PeerHandle newHandle() { return peerHandle(next_++); }
    void forget(ScriptTransport* t);
    // The other end of a connection, or nothing once it is gone.
    const End* far(const ScriptTransport* t, PeerHandle h) const {
        for (const auto& [a, b] : links_) {
            if (a.carrier == t && a.handle == h) return &b;
            if (b.carrier == t && b.handle == h) return &a;
        }
        return nullptr;
    }
    void unlink(const ScriptTransport* t, PeerHandle h) {
        std::erase_if(links_, [&](const auto& l) {
            return (l.first.carrier == t && l.first.handle == h) ||
                   (l.second.carrier == t && l.second.handle == h);
        });
    }

    std::map<int, ScriptTransport*> listeners_;
    std::vector<std::pair<End, End>> links_;
    uintptr_t next_ = 1000;
};

class ScriptTransport : public ReplixTransport {
  public:
    struct Sent {
        PeerHandle peer;
        Bytes data;
    };

    ScriptTransport() = default;
    explicit ScriptTransport(ScriptNet* net) : net_(net) {}
    ~ScriptTransport() override {
        if (net_) net_->forget(this);
    }

    std::deque<TransportEvent> events;
    std::vector<Sent> sent;
    std::vector<PeerHandle> droppedNow;   // disconnectNow
    std::vector<PeerHandle> askedToLeave; // disconnect
    bool refuseSends = false;
    bool failService = false;
    int roundTrip = 0;
    PeerHandle nextConnectPeer = peerHandle(100);
    // A stranger's datagrams waiting ahead of the events: as with ENet, one
    // service reads at most junkPerService of them and takes no event from them.
    int junk = 0;
    static constexpr int junkPerService = 256;
    int cutsReported = 0;

    void connectPeer(PeerHandle p) { events.push_back({TransportEvent::Kind::connect, p, {}}); }
    void hangUp(PeerHandle p) { events.push_back({TransportEvent::Kind::disconnect, p, {}}); }
    void strangeEvent(PeerHandle p) { events.push_back({TransportEvent::Kind::other, p, {}}); }
    // A service cut short by a datagram it could not read, before those behind it.
    void cutService() { events.push_back({TransportEvent::Kind::other, cutMark, {}}); }
    void receive(PeerHandle p, Bytes data) {
        events.push_back({TransportEvent::Kind::receive, p, std::move(data)});
    }

    std::vector<Bytes> sentTo(PeerHandle p) const {
        std::vector<Bytes> out;
        for (const Sent& s : sent) {
            if (s.peer == p) out.push_back(s.data);
        }
        return out;
    }
    bool wasDropped(PeerHandle p) const {
        return std::find(droppedNow.begin(), droppedNow.end(), p) != droppedNow.end();
    }
    // Connections of this carrier on the net that are still up.
    size_t liveConnections() const {
        size_t n = 0;
        for (const auto& [a, b] : net_->links_)
            n += (a.carrier == this) + (b.carrier == this);
        return n;
    }

    bool isOpen() const override { return open_; }
    bool listen(int port) override {
        if (open_ || (net_ && net_->listener(port))) return false;
        open_ = true;
        if (net_) net_->listeners_[port] = this;
        return true;
    }
    PeerHandle connect(uint32_t, int port) override {
        if (open_) return nullptr;
        open_ = true;
        if (!net_) {
            connectPeer(nextConnectPeer);
            return nextConnectPeer;
        }
        const PeerHandle mine = net_->newHandle();
        if (ScriptTransport* other = net_->listener(port)) {
            const PeerHandle theirs = net_->newHandle();
            net_->links_.push_back({{this, mine}, {other, theirs}});
            connectPeer(mine);
            other->connectPeer(theirs);
        }
        return mine; // with nobody listening, the connection never comes
    }
    Serviced service(TransportEvent& event) override {
        if (failService) return Serviced::failed;
        if (junk > 0) {
            const int read = std::min(junk, junkPerService);
            junk -= read;
            if (read == junkPerService) return Serviced::nothing;
        }
        if (events.empty()) return Serviced::nothing;
        const bool cut = events.front().peer == cutMark;
        if (!cut) event = std::move(events.front());
        events.pop_front();
        if (cut) ++cutsReported;
        return cut ? Serviced::cut : Serviced::event;
    }
    bool send(PeerHandle peer, const uint8_t* data, size_t size) override {
        if (refuseSends) return false;
        sent.push_back({peer, Bytes(data, data + size)});
        if (const ScriptNet::End* to = net_ ? net_->far(this, peer) : nullptr)
            to->carrier->receive(to->handle, Bytes(data, data + size));
        return true;
    }
    void disconnect(PeerHandle peer) override {
        askedToLeave.push_back(peer);
        hangUpFar(peer);
    }
    void disconnectNow(PeerHandle peer) override {
        droppedNow.push_back(peer);
        hangUpFar(peer);
    }
    void close() override {
        open_ = false;
        if (net_) net_->forget(this);
    }
    int boundPort() const override { return 0; }
    int roundTripMs(PeerHandle) const override { return roundTrip; }
    bool unread() const override { return junk > 0; }

  private:
    friend class ScriptNet;
    void hangUpFar(PeerHandle peer) {
        if (const ScriptNet::End* to = net_ ? net_->far(this, peer) : nullptr) {
            to->carrier->hangUp(to->handle);
            net_->unlink(this, peer);
        }
    }

    static inline const PeerHandle cutMark = peerHandle(~uintptr_t(0));
    ScriptNet* net_ = nullptr;
    bool open_ = false;
};

inline std::unique_ptr<ScriptTransport> ScriptNet::transport() {
    return std::make_unique<ScriptTransport>(this);
}

inline PeerHandle ScriptNet::join(ScriptTransport& from, ScriptTransport& to) {
    const PeerHandle mine = newHandle(), theirs = newHandle();
    links_.push_back({{&from, mine}, {&to, theirs}});
    from.connectPeer(mine);
    to.connectPeer(theirs);
    return mine;
}

// A carrier that goes without a word leaves its peers to time out; here they hear at once.
inline void ScriptNet::forget(ScriptTransport* t) {
    std::erase_if(listeners_, [&](const auto& l) { return l.second == t; });
    for (const auto& [a, b] : links_) {
        if (a.carrier == t)
            b.carrier->hangUp(b.handle);
        else if (b.carrier == t)
            a.carrier->hangUp(a.handle);
    }
    std::erase_if(links_,
                  [&](const auto& l) { return l.first.carrier == t || l.second.carrier == t; });
}

} // namespace orvalis::test
