#pragma once
// The packet carrier under a replication host: one reliable, ordered channel
// per peer. The host talks to ENet only through this interface, so the
// protocol's rules can also be driven by a scripted carrier in tests.
#include <cstdint>
#include <vector>

namespace orvalis {

// Identifies a connected peer of one carrier; stable until its disconnect.
using PeerHandle = const void*;

struct TransportEvent {
    enum class Kind { connect, disconnect, receive, other };
    Kind kind = Kind::other;
    PeerHandle peer = nullptr;
    std::vector<uint8_t> data; // the packet of a receive event
    // A disconnect of a connection this copy made: the listening copy let the
    // attempt go before it finished, and a new attempt may get in.
    bool tryAgain = false;
};

// What one call of service did.
enum class Serviced {
    event,   // one event was taken
    nothing, // none was waiting
    // The call was cut short by one datagram it could not read or send (one
    // too long, one for an address the system refuses), which anyone can
    // cause; nothing was taken, and what waits behind it is read by the next call.
    cut,
    failed, // the carrier's socket is gone
};

class ReplixTransport {
  public:
    virtual ~ReplixTransport() = default;

    virtual bool isOpen() const = 0;
    // Opens a carrier bound to every local address on the port (0: any free port).
    virtual bool listen(int port) = 0;
    // Opens an unbound carrier and starts connecting; null when that failed.
    virtual PeerHandle connect(uint32_t ipv4NetworkOrder, int port) = 0;
    // One pending event, with what it sends and times out on the way.
    virtual Serviced service(TransportEvent& event) = 0;
    // Queues a reliable packet; false when the carrier refuses it.
    virtual bool send(PeerHandle peer, const uint8_t* data, size_t size) = 0;
    // Polite: the peer hears of it after what is queued; a disconnect event follows.
    virtual void disconnect(PeerHandle peer) = 0;
    // At once: the peer is told and forgotten; no event follows for it.
    virtual void disconnectNow(PeerHandle peer) = 0;
    // Sends what is queued, acknowledgements included, without taking events.
    virtual void flush() {}
    // Flushes what is queued and destroys the carrier.
    virtual void close() = 0;
    virtual int boundPort() const = 0; // 0 when not listening
    // The carrier's own measure of the round trip to a peer, in ms; 0 unknown.
    virtual int roundTripMs(PeerHandle) const { return 0; }
    // True when datagrams wait that the last service left unread, though it took no event.
    virtual bool unread() const { return false; }
    // Only these peers are heard from now on: anything else that arrives is
    // dropped before it is parsed. Empty: everyone is heard again.
    virtual void admitOnly(const std::vector<PeerHandle>&) {}
    // The port the carrier's socket is bound to, also when it connected; 0 closed.
    virtual int localPort() const { return boundPort(); }
};

} // namespace orvalis
