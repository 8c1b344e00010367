#pragma once
// The object-replication layer under the network link. Each copy owns objects
// of 32 typed slots that only it writes; every connected copy keeps a replica
// that it only reads. Changes travel as one reliable packet per object and
// peer at each Sync: a 2-byte header (state in the top 4 bits, id in the low
// 12) and the written slots as tagged big-endian records.
//
// Everything a peer sends is checked before it is used or relayed: a packet
// that cannot be decoded, or that would break a limit, disconnects that peer
// through the same path as a transport disconnect, and the program goes on.
// A Sync takes a bounded number of events from the carrier and keeps none of
// its own, so a flooding peer costs bounded work and memory per frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/replix_transport.hpp"
#include "platform/text.hpp"

namespace orvalis {

inline constexpr int replixSlotCount = 32;
inline constexpr int replixIdCount = 4096; // ids 1..4095; 0 is never used
inline constexpr size_t replixMaxData = 65520;
inline constexpr int replixDefaultRemoteLimit = 8;
// Events handled per Sync at most, in all and from one peer; a peer with more
// than its share waiting in this many Syncs running is flooding and is
// disconnected.
inline constexpr int replixMaxEventsPerSync = 4096;
inline constexpr int replixMaxEventsPerPeer = 1024;
inline constexpr int replixFloodSyncs = 8;
// Milliseconds a Sync goes on reading datagrams that brought no event, so a
// stranger's flood cannot hide the peers' packets behind it.
inline constexpr int replixDrainMs = 4;
// Services cut short a Sync reads past at most: each one drops one datagram,
// and between two of them the carrier takes what waits.
inline constexpr int replixMaxCutsPerSync = 64;

// Slot type codes, as on the wire.
enum ReplixType : uint8_t {
    typeNone = 0,
    typeInt32 = 1,
    typeHalf = 2,
    typeText = 3,
    typeUint8 = 4,
    typeUint16 = 5,
    typeFloat = 6
};

struct ReplixPeer;
class ReplixHost;

// One replicated object. A local object is written by this copy; a remote one
// is the replica of a peer's object, written only by the messages applied to it.
// The modified mask holds the slots written since the object's last Sync.
class ReplixObject {
  public:
    enum State : int { dead = -1, created = 1, modified = 2, closed = 3, synced = 4, message = 5 };

    int id() const { return id_; }
    int state() const { return state_; }
    bool isRemote() const { return remote_; }
    // The peer a remote object came from; null once it closed or that peer left.
    PeerHandle ownerHandle() const;
    uint32_t modifiedMask() const { return mask_; }
    int slotType(int slot) const;

    void SetInt(int slot, int32_t value);
    void SetFloat(int slot, float value);
    void SetString(int slot, const Text& value);
    int32_t GetInt(int slot) const;
    float GetFloat(int slot) const;
    const Text& GetString(int slot) const;

    // created: dies unannounced; modified or synced: the next Sync announces the close.
    void Close();

    void setTarget(std::shared_ptr<void> target) { target_ = std::move(target); }
    const std::shared_ptr<void>& target() const { return target_; }

    struct Slot {
        uint8_t type = typeNone;
        int32_t i = 0;
        float f = 0;
        Text s;
    };
    const Slot& slot(int index) const;

  private:
    friend class ReplixHost;
    ReplixObject(int id, int state, ReplixPeer* owner)
        : id_(id), state_(state), remote_(owner != nullptr), owner_(owner) {}
    void markWritten(int slot);
    void syncState();

    int id_;
    int state_;
    bool remote_;
    ReplixPeer* owner_; // the peer it came from, until it closes or that peer goes
    uint32_t mask_ = 0;
    std::array<Slot, replixSlotCount> slots_;
    std::shared_ptr<void> target_;
};

using ReplixObjectRef = std::shared_ptr<ReplixObject>;
using ReplixList = std::vector<ReplixObjectRef>;

// One record of received slot data, already range-checked.
struct ReplixRecord {
    int slot = 0;
    uint8_t type = typeNone;
    int32_t i = 0;
    float f = 0;
    Text s;
};

// Slot data of the slots in the mask, in slot order; nothing when it would
// exceed replixMaxData bytes.
std::optional<std::vector<uint8_t>> packSlots(const ReplixObject& object, uint32_t mask);
// False when a record has type 0 or 7 or is cut short; never reads past size.
bool unpackSlots(const uint8_t* data, size_t size, std::vector<ReplixRecord>& out);
float halfToFloat(uint16_t half);

// A copy's end of the replication: its objects, its peers and the carrier.
// Ids index one table shared by local and remote objects; each peer record
// translates between the peer's ids and this copy's.
class ReplixHost {
  public:
    explicit ReplixHost(std::unique_ptr<ReplixTransport> transport);
    ~ReplixHost();
    ReplixHost(const ReplixHost&) = delete;
    ReplixHost& operator=(const ReplixHost&) = delete;

    // Null when all 4095 ids are taken.
    ReplixObjectRef CreateObject();
    bool Listen(int port);
    // Blocks for up to timeoutMs while the carrier connects.
    bool Connect(const std::string& address, int port, int timeoutMs);
    // Starts connecting and returns at once: a later Sync adds the peer once
    // the carrier connects. False when the address or the carrier fails.
    bool StartConnect(const std::string& address, int port);
    void Sync();
    void Close();

    // Kind 0 all live objects, 1 created, 2 modified, 3 closed by the last Sync.
    const ReplixList& objectList(int kind) const;
    const ReplixList& ObjectsCreated() const { return created_; }
    const ReplixList& ObjectsModified() const { return modified_; }
    const ReplixList& ObjectsClosed() const { return closed_; }

    // Messages: objects of state 5 outside the objects list, addressed to one object.
    ReplixObjectRef CreateMessage();
    void SendMessage(const ReplixObject& message, const ReplixObject& to);
    const ReplixList& incomingMessages() const { return incoming_; }
    ReplixObject* addressee(const ReplixObject& message) const;

    // Created messages beyond this many live objects of one peer disconnect it.
    void setRemoteObjectLimit(int limit) { remoteLimit_ = limit; }
    // Connections beyond this many peers are refused at once: nothing is sent to them.
    // Once the peers fill it, datagrams from anyone else are dropped unread.
    void setPeerLimit(int limit);
    // On: what one peer sends is passed on to the others. Off by default, so
    // that no caller forwards a peer's data without asking to.
    void setRelay(bool relay) { relay_ = relay; }
    // Called for each modified message as soon as it is applied, while the
    // object holds exactly what that message left, so that several changes in
    // one Sync are each seen. The handler may write and Sync (only the
    // outgoing half runs then), but must not close the host.
    using ChangeHandler = std::function<void(const ReplixObjectRef&)>;
    void setChangeHandler(ChangeHandler handler) { onChange_ = std::move(handler); }
    // The carrier's measured round trip to a peer, in ms; 0 when unknown.
    int roundTripMs(PeerHandle handle) const { return transport_->roundTripMs(handle); }
    // Disconnects a peer as if its transport had: its objects close and the other peers hear of it.
    void disconnectPeer(PeerHandle handle);
    std::vector<PeerHandle> peerHandles() const;
    // The last peer to leave was a connection this copy made that the
    // listening copy let go before it finished: a new attempt may get in.
    bool letGo() const { return letGo_; }
    int peerCount() const { return static_cast<int>(peers_.size()); }
    int boundPort() const { return transport_->boundPort(); }
    int localPort() const { return transport_->localPort(); }

  private:
    ReplixPeer* findPeer(PeerHandle handle) const;
    bool connectAgainIfLetGo(const TransportEvent& event);
    int allocateId() const;
    void syncOutgoing(bool localOnly);
    void syncIncoming();
    bool overBudget(ReplixPeer* peer);
    void handleEvent(TransportEvent& event);
    void handleReceive(ReplixPeer& peer, const std::vector<uint8_t>& packet);
    void receiveMessage(ReplixPeer& peer, int id, const uint8_t* data, size_t size);
    void receiveCreated(ReplixPeer& peer, int wireId, const std::vector<uint8_t>& packet,
                        const std::vector<ReplixRecord>& records);
    void receiveChange(ReplixPeer& peer, int state, int wireId, const std::vector<uint8_t>& packet,
                       const std::vector<ReplixRecord>& records);
    void addPeer(PeerHandle handle);
    void removePeer(ReplixPeer& peer);
    void admit();
    void fault(ReplixPeer& peer);
    void dropFaultedPeers();
    void send(ReplixPeer& peer, int state, int id, const uint8_t* data, size_t size);
    void relay(const ReplixPeer* except, int state, int id, const std::vector<uint8_t>& packet);

    std::unique_ptr<ReplixTransport> transport_;
    std::vector<std::unique_ptr<ReplixPeer>> peers_;
    bool closedHost_ = false;
    bool inSync_ = false;
    bool relay_ = false;
    bool letGo_ = false;
    PeerHandle connecting_ = nullptr; // the connection being made, to connectTo_
    uint32_t connectTo_ = 0;
    int connectPort_ = 0;
    ChangeHandler onChange_;
    TransportEvent event_; // reused for every incoming event
    ReplixList objects_, created_, modified_, closed_, incoming_;
    std::array<ReplixObject*, replixIdCount> idTable_{};
    int remoteLimit_ = replixDefaultRemoteLimit;
    int peerLimit_ = replixIdCount;
    std::vector<uint8_t> packet_; // reused for every outgoing packet
};

} // namespace orvalis
