/*
 * Replicates objects between connected copies of the program. ReplixObject keeps 32 typed slots, a
 * mask of slots written since the last Sync and a lifecycle state. packSlots and unpackSlots turn
 * slots into tagged big-endian records and back. ReplixHost owns the objects, the peers and the
 * carrier. Sync first sends every local change to each peer and advances object states, then takes
 * a bounded number of carrier events, and the receive handlers create, change or close replicas
 * and relay them when relaying is on. A misbehaving peer is only marked faulted, and
 * dropFaultedPeers disconnects and removes it outside any loop over the peer list.
 */
#include "net/replication.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

#include "net/wire_reader.hpp"
#include "platform/net.hpp"

namespace orvalis {

// A connected copy, with the two id translations between it and this copy.
struct ReplixPeer {
    explicit ReplixPeer(PeerHandle h) : handle(h) {}
    PeerHandle handle;
    // Indexed by this copy's id, it gives the peer's id for the same object; remoteToLocal is the
    // reverse, and 0 in either means no mapping, since ids start at 1.
    std::array<uint16_t, replixIdCount> localToRemote{};
    std::array<uint16_t, replixIdCount> remoteToLocal{};
    // Counted against remoteLimit_ when the peer announces a new object.
    int liveObjects = 0;
    // Reset at the start of each incoming pass and raised by overBudget.
    int eventsThisSync = 0;
    int floodSyncs = 0;   // Syncs running in which it filled its share of events
    bool faulted = false; // disconnected at the next safe point; nothing more goes to it
};

namespace {

// Every one of the 32 slot bits, used when a whole object must go out: messages and the catch-up
// sent to a new peer.
constexpr uint32_t allSlots = 0xFFFFFFFFu;

// Wire size of one slot including its 1-byte tag, for example 5 for an int32 and 3 + length for
// text, so "abc" takes 6; an empty slot is 0 because packSlots skips it.
size_t recordSize(const ReplixObject::Slot& s) {
    switch (s.type) {
    case typeNone:
        return 0;
    case typeInt32:
    case typeFloat:
        return 5;
    case typeHalf:
    case typeUint16:
        return 3;
    case typeUint8:
        return 2;
    case typeText:
        return 3 + s.s.size();
    default:
        assert(!"Invalid Replix data type");
        return 0;
    }
}

// Picks the narrowest encoding: 200 gives Uint8, 300 gives Uint16, and -1 or 70000 give Int32.
uint8_t intType(int32_t v) {
    if (v < 0 || v > 65535) return typeInt32;
    return v <= 255 ? typeUint8 : typeUint16;
}

// Size a received record will take once applied, which can differ from its wire size because
// SetInt narrows again and SetFloat stores halves as floats; an Int32 record holding 7 is stored
// as Uint8 and takes 2 bytes.
size_t recordSizeAfter(const ReplixRecord& r) {
    switch (r.type) {
    case typeInt32:
    case typeUint8:
    case typeUint16:
        return intType(r.i) == typeInt32 ? 5 : intType(r.i) == typeUint16 ? 3 : 2;
    case typeHalf:
    case typeFloat:
        return 5;
    default:
        return 3 + r.s.size();
    }
}

// Big-endian, high byte first; only the low 16 bits of v are written.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v);
}

// Each setter marks the slot written and may move a synced object to modified, so callers set
// state_ themselves after applying.
void applyRecords(ReplixObject& o, const std::vector<ReplixRecord>& records) {
    for (const ReplixRecord& r : records) {
        if (r.type == typeText)
            o.SetString(r.slot, r.s);
        else if (r.type == typeHalf || r.type == typeFloat)
            o.SetFloat(r.slot, r.f);
        else
            o.SetInt(r.slot, r.i);
    }
}

// The object's full slot data would exceed the limit once the records are applied.
bool tooLargeAfter(const ReplixObject* o, const std::vector<ReplixRecord>& records) {
    // With no object every slot starts at 0, which is the new-object case; a record repeating a
    // slot overwrites the earlier size, just as applying them in order leaves the last value.
    std::array<size_t, replixSlotCount> sizes{};
    if (o) {
        for (int i = 0; i < replixSlotCount; ++i)
            sizes[i] = recordSize(o->slot(i));
    }
    for (const ReplixRecord& r : records)
        sizes[r.slot] = recordSizeAfter(r);
    size_t total = 0;
    for (size_t s : sizes)
        total += s;
    return total > replixMaxData;
}

} // namespace

// --- slots ---

const ReplixObject::Slot& ReplixObject::slot(int index) const {
    // The range check exists only in builds with assertions enabled.
    assert(index >= 0 && index < replixSlotCount);
    return slots_[index];
}

PeerHandle ReplixObject::ownerHandle() const {
    return owner_ ? owner_->handle : nullptr;
}

int ReplixObject::slotType(int index) const {
    return slot(index).type;
}

void ReplixObject::markWritten(int index) {
    // A created object stays created, so its first Sync still announces it as created with every
    // slot written so far.
    mask_ |= 1u << index;
    if (state_ == synced) state_ = modified;
}

void ReplixObject::SetInt(int index, int32_t value) {
    assert(index >= 0 && index < replixSlotCount);
    // The type follows the value, so one slot can change encoding between writes.
    slots_[index].type = intType(value);
    slots_[index].i = value;
    markWritten(index);
}

void ReplixObject::SetFloat(int index, float value) {
    assert(index >= 0 && index < replixSlotCount);
    slots_[index].type = typeFloat;
    slots_[index].f = value;
    markWritten(index);
}

void ReplixObject::SetString(int index, const Text& value) {
    assert(index >= 0 && index < replixSlotCount);
    slots_[index].type = typeText;
    slots_[index].s = value;
    markWritten(index);
}

int32_t ReplixObject::GetInt(int index) const {
    return slot(index).i;
}

float ReplixObject::GetFloat(int index) const {
    return slot(index).f;
}

const Text& ReplixObject::GetString(int index) const {
    return slot(index).s;
}

void ReplixObject::Close() {
    // Closing an already closed object leaves it unchanged.
    assert((state_ != dead && state_ != message) && "Illegal object state");
    if (state_ == created)
        state_ = dead;
    else if (state_ == modified || state_ == synced)
        state_ = closed;
}

// Runs once per object on each outgoing pass, after any send. Clearing the mask means the next
// Sync sends only slots written after this one; a closed object becomes dead, drops its target and
// is erased by the caller.
void ReplixObject::syncState() {
    switch (state_) {
    case created:
    case modified:
        state_ = synced;
        mask_ = 0;
        break;
    case closed:
        state_ = dead;
        mask_ = 0;
        target_.reset();
        break;
    default:
        break;
    }
}

// --- slot data ---

float halfToFloat(uint16_t h) {
    // Widens an IEEE half to a single by moving the exponent bias from 15 to 127 (+112). For
    // example, 0x3C00 has exp 15 and mant 0, giving biased 127, which is 1.0f.
    const uint32_t sign = uint32_t{h & 0x8000u} << 16;
    int exp = (h >> 10) & 0x1F;
    uint32_t mant = h & 0x3FFu;
    uint32_t bits;
    if (exp == 0 && mant == 0) {
        bits = sign;
    } else if (exp == 0) { // subnormal: normalise into single precision
        // Shifts until the implicit bit 0x400 is set. For h = 0x0001 that takes 10 shifts, so exp
        // ends at -9, biased 103, which is 2^-24.
        exp = 1;
        while (!(mant & 0x400u)) {
            mant <<= 1;
            --exp;
        }
        bits = sign | static_cast<uint32_t>(exp + 112) << 23 | (mant & 0x3FFu) << 13;
    } else if (exp == 31) {
        // Infinity or NaN: all exponent bits set and the mantissa kept, so a NaN stays a NaN.
        bits = sign | 0x7F800000u | mant << 13;
    } else {
        bits = sign | static_cast<uint32_t>(exp + 112) << 23 | mant << 13;
    }
    return std::bit_cast<float>(bits);
}

std::optional<std::vector<uint8_t>> packSlots(const ReplixObject& o, uint32_t mask) {
    // The first pass sizes only the selected slots so that nothing is built when the total is over
    // the limit.
    size_t total = 0;
    for (int i = 0; i < replixSlotCount; ++i) {
        if (mask & (1u << i)) total += recordSize(o.slot(i));
    }
    if (total > replixMaxData) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(total);
    for (int i = 0; i < replixSlotCount; ++i) {
        const ReplixObject::Slot& s = o.slot(i);
        if (!(mask & (1u << i)) || s.type == typeNone) continue;
        // Tag is type in the top 3 bits and slot in the low 5; a Uint16 in slot 3 gives 5*32+3 =
        // 163.
        out.push_back(static_cast<uint8_t>(s.type * 32 + i));
        switch (s.type) {
        case typeInt32:
            put32(out, static_cast<uint32_t>(s.i));
            break;
        case typeUint8:
            out.push_back(static_cast<uint8_t>(s.i));
            break;
        case typeUint16:
            put16(out, static_cast<uint32_t>(s.i));
            break;
        case typeFloat:
            put32(out, std::bit_cast<uint32_t>(s.f));
            break;
        case typeText:
            put16(out, static_cast<uint32_t>(s.s.size()));
            // One byte per character, its low 8 bits, which matches unpackSlots reading n bytes
            // for n characters.
            for (char16_t c : s.s)
                out.push_back(static_cast<uint8_t>(c));
            break;
        default:
            assert(!"Invalid Replix data type");
            break;
        }
    }
    return out;
}

// Empty input gives no records and true. Records keep their wire type, so a half still reads as
// typeHalf here.
bool unpackSlots(const uint8_t* data, size_t size, std::vector<ReplixRecord>& out) {
    out.clear();
    WireReader in(data, size);
    while (!in.atEnd()) {
        const uint8_t tag = in.u8();
        ReplixRecord r;
        r.type = tag >> 5;
        // Five bits, so the slot is always 0..31 and indexes the slot arrays directly.
        r.slot = tag & 31;
        switch (r.type) {
        case typeInt32:
            r.i = static_cast<int32_t>(in.u32());
            break;
        case typeUint8:
            r.i = in.u8();
            break;
        case typeUint16:
            r.i = in.u16();
            break;
        case typeHalf:
            r.f = halfToFloat(in.u16());
            break;
        case typeFloat:
            r.f = std::bit_cast<float>(in.u32());
            break;
        case typeText: {
            const uint16_t n = in.u16();
            // When the bytes are not there the string stays empty, and the failed() check below
            // rejects the record.
            if (const uint8_t* chars = in.bytes(n)) r.s.assign(chars, chars + n);
            break;
        }
        default:
            return false; // types 0 and 7
        }
        if (in.failed()) return false;
        out.push_back(std::move(r));
    }
    return true;
}

// --- host ---

ReplixHost::ReplixHost(std::unique_ptr<ReplixTransport> transport)
    : transport_(std::move(transport)) {}

ReplixHost::~ReplixHost() {
    Close();
}

// The new object is registered in the id table and the objects list in state created, so the next
// Sync announces it to every peer.
ReplixObjectRef ReplixHost::CreateObject() {
    const int id = allocateId();
    if (id == 0) return nullptr;
    ReplixObjectRef o(new ReplixObject(id, ReplixObject::created, nullptr));
    idTable_[id] = o.get();
    objects_.push_back(o);
    return o;
}

ReplixObjectRef ReplixHost::CreateMessage() {
    // Id 0 and absent from every list; id 0 is never allocated, so addressee() of such a message
    // finds nothing.
    return ReplixObjectRef(new ReplixObject(0, ReplixObject::message, nullptr));
}

ReplixObject* ReplixHost::addressee(const ReplixObject& message) const {
    // For a received message the id is the local id of the object it was addressed to.
    return idTable_[message.id()];
}

void ReplixHost::SendMessage(const ReplixObject& message, const ReplixObject& to) {
    // Only a replica with a live owner can take a message, and it goes to that owner under the
    // owner's id.
    ReplixPeer* owner = to.owner_;
    if (!to.remote_ || !owner) return;
    auto data = packSlots(message, allSlots);
    if (!data) {
        fault(*owner);
    } else {
        send(*owner, ReplixObject::message, owner->localToRemote[to.id_], data->data(),
             data->size());
    }
    // An oversized message or a failed send only marks the owner, so it is removed here.
    dropFaultedPeers();
}

int ReplixHost::allocateId() const {
    // Linear scan for the lowest free id; 0 means all 4095 are taken.
    for (int id = 1; id < replixIdCount; ++id) {
        if (!idTable_[id]) return id;
    }
    return 0;
}

bool ReplixHost::Listen(int port) {
    if (transport_->isOpen()) return false;
    return transport_->listen(port);
}

bool ReplixHost::Connect(const std::string& address, int port, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    if (!StartConnect(address, port)) return false;
    const auto start = Clock::now();
    // The carrier connects to one peer only, so nothing but its connect event
    // can come first; whatever else does is not kept.
    while (connecting_) {
        TransportEvent& e = event_;
        while (connecting_ && transport_->service(e) == Serviced::event) {
            // Matches the handle of the current attempt, which connectAgainIfLetGo may have
            // replaced.
            if (e.kind == TransportEvent::Kind::connect && e.peer == connecting_) {
                connecting_ = nullptr;
                transport_->flush(); // the host completes its side on our acknowledgement
                addPeer(e.peer);
                dropFaultedPeers();
                return true;
            }
            connectAgainIfLetGo(e); // and sent at once, by the next service
        }
        // Checked after each drain, so the wait can run past timeoutMs by one drain plus the 1 ms
        // sleep.
        if (Clock::now() - start >= std::chrono::milliseconds(timeoutMs)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    connecting_ = nullptr;
    // On timeout the carrier is closed, so a later Listen or StartConnect can open it again.
    if (transport_->isOpen()) transport_->close();
    return false;
}

bool ReplixHost::StartConnect(const std::string& address, int port) {
    // A carrier already listening or connecting cannot start another connection.
    if (transport_->isOpen()) return false;
    std::optional<platform::Ipv4> ip = platform::resolveIpv4(address);
    if (!ip) return false;
    // The four address bytes are kept in their stored order for reconnect attempts.
    std::memcpy(&connectTo_, ip->data(), 4);
    connectPort_ = port;
    connecting_ = transport_->connect(connectTo_, connectPort_);
    if (!connecting_ && transport_->isOpen()) transport_->close();
    return connecting_ != nullptr;
}

// The host let the attempt being made go, and said so: a new one at once.
bool ReplixHost::connectAgainIfLetGo(const TransportEvent& e) {
    // Only the pending attempt, ended with tryAgain set, is retried, to the address saved by
    // StartConnect.
    if (!connecting_ || e.kind != TransportEvent::Kind::disconnect || e.peer != connecting_ ||
        !e.tryAgain)
        return false;
    transport_->close();
    connecting_ = transport_->connect(connectTo_, connectPort_);
    return true;
}

void ReplixHost::Close() {
    // Runs at most once, so the destructor after an explicit Close does nothing more.
    if (closedHost_) return;
    closedHost_ = true;
    for (auto& p : peers_)
        transport_->disconnect(p->handle);
    for (auto& o : objects_) {
        // Cleared before peers_ is emptied so that no object keeps a pointer to a freed peer.
        if (o->owner_) o->owner_ = nullptr;
    }
    peers_.clear();
    if (transport_->isOpen()) transport_->close();
}

const ReplixList& ReplixHost::objectList(int kind) const {
    switch (kind) {
    case 0:
        return objects_;
    case 1:
        return created_;
    case 2:
        return modified_;
    case 3:
        return closed_;
    default:
        assert(!"Unknown object state");
        return objects_;
    }
}

void ReplixHost::Sync() {
    // The per-Sync lists are cleared only by a full Sync, so callers read this Sync's results
    // until the next one.
    if (inSync_) { // from a change handler: send, but leave the rest of this Sync alone
        syncOutgoing(true);
        return;
    }
    inSync_ = true;
    created_.clear();
    modified_.clear();
    closed_.clear();
    incoming_.clear();
    syncOutgoing(false);
    dropFaultedPeers();
    syncIncoming();
    inSync_ = false;
}

// With localOnly, replicas are left untouched so that the states this Sync gave them stay visible
// until the next full Sync.
void ReplixHost::syncOutgoing(bool localOnly) {
    for (auto it = objects_.begin(); it != objects_.end();) {
        ReplixObject& o = **it;
        if (localOnly && o.remote_) {
            ++it;
            continue;
        }
        // Taken before syncState changes it, so peers receive the state the object had when
        // written.
        const int st = o.state_;
        if (!o.remote_ && (st == ReplixObject::created || st == ReplixObject::modified ||
                           st == ReplixObject::closed)) {
            auto data = packSlots(o, o.mask_);
            for (auto& p : peers_) {
                // Data over the limit faults every peer, because each one would get the same
                // packet.
                if (!data)
                    fault(*p);
                else
                    send(*p, st, o.id_, data->data(), data->size());
            }
        }
        o.syncState();
        if (o.state_ == ReplixObject::dead) {
            // A replica's id was already freed when it closed or its owner left.
            if (!o.remote_) idTable_[o.id_] = nullptr;
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
}

// Events stay with the carrier until taken, one at a time, so what this Sync
// leaves waits there under the carrier's own limits.
void ReplixHost::syncIncoming() {
    // Stops after replixMaxEventsPerSync events, at the first event over a peer's share, or when
    // the carrier closes or fails.
    for (auto& p : peers_)
        p->eventsThisSync = 0;
    bool budgetSpent = false;
    const auto drainEnd =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(replixDrainMs);
    bool cut = false;
    int cuts = 0;
    for (int handled = 0; handled < replixMaxEventsPerSync && !budgetSpent;) {
        if (!transport_->isOpen()) break;
        const Serviced r = transport_->service(event_);
        if (r == Serviced::failed) break;
        // A datagram that could not be read or sent says nothing about what
        // waits behind it: anyone can send one, so it is read on.
        cut = r == Serviced::cut;
        if (cut) {
            // Cut services do not count as handled events but are capped, so datagrams that cannot
            // be read never spin the loop.
            if (++cuts >= replixMaxCutsPerSync) break;
            continue;
        }
        if (r == Serviced::nothing) {
            // With nothing produced, reading goes on only while datagrams wait and the drain
            // window is open.
            if (!transport_->unread() || std::chrono::steady_clock::now() >= drainEnd) break;
            continue;
        }
        ++handled;
        ReplixPeer* peer = findPeer(event_.peer);
        // Checked before handling, so the event that passes the share is still handled and then
        // the loop ends.
        budgetSpent = overBudget(peer);
        handleEvent(event_);
        dropFaultedPeers();
    }
    // A service cut short sent nothing after its reading.
    if (cut && transport_->isOpen()) transport_->flush();
    for (auto& p : peers_) {
        // At most one over-share event ends each Sync, so floodSyncs counts Syncs in a row over
        // the share, and any Sync within it resets the count.
        if (p->eventsThisSync <= replixMaxEventsPerPeer) p->floodSyncs = 0;
    }
}

// True when this event is one more than the peer's share of the Sync; a peer
// that keeps sending more than its share is faulted.
bool ReplixHost::overBudget(ReplixPeer* peer) {
    // Events from unknown handles, such as new connects, are never counted.
    if (!peer || ++peer->eventsThisSync <= replixMaxEventsPerPeer) return false;
    if (++peer->floodSyncs >= replixFloodSyncs) fault(*peer);
    return true;
}

ReplixPeer* ReplixHost::findPeer(PeerHandle handle) const {
    for (const auto& p : peers_) {
        if (p->handle == handle) return p.get();
    }
    return nullptr;
}

void ReplixHost::handleEvent(TransportEvent& event) {
    ReplixPeer* peer = findPeer(event.peer);
    switch (event.kind) {
    case TransportEvent::Kind::connect:
        // A peer arriving past the limit is dropped at once; a repeat connect from a known peer
        // changes nothing.
        if (event.peer == connecting_) connecting_ = nullptr;
        if (!peer && peerCount() >= peerLimit_)
            transport_->disconnectNow(event.peer);
        else if (!peer)
            addPeer(event.peer);
        break;
    case TransportEvent::Kind::disconnect:
        if (peer) {
            removePeer(*peer);
            // Set after removePeer, which clears it first, so letGo_ describes this disconnect
            // only.
            letGo_ = event.tryAgain;
        } else {
            connectAgainIfLetGo(event);
        }
        break;
    case TransportEvent::Kind::receive:
        // A faulted peer's packets are ignored until dropFaultedPeers removes it.
        if (peer && !peer->faulted) handleReceive(*peer, event.data);
        break;
    case TransportEvent::Kind::other:
        if (peer) fault(*peer);
        break;
    }
}

void ReplixHost::handleReceive(ReplixPeer& peer, const std::vector<uint8_t>& packet) {
    // A 2-byte header plus at most replixMaxData bytes of slot data.
    if (packet.size() < 2 || packet.size() > 2 + replixMaxData) {
        fault(peer);
        return;
    }
    const int state = packet[0] >> 4;
    // Bytes 0x21 0x05 give state 2 and id 0x105 = 261; the id is the sender's own.
    const int id = (packet[0] & 15) << 8 | packet[1];
    if (state == ReplixObject::message) {
        receiveMessage(peer, id, packet.data() + 2, packet.size() - 2);
        return;
    }
    // States other than created, modified and closed are dropped without faulting the peer.
    if (state < ReplixObject::created || state > ReplixObject::closed) return;
    std::vector<ReplixRecord> records;
    if (!unpackSlots(packet.data() + 2, packet.size() - 2, records)) {
        fault(peer);
        return;
    }
    if (state == ReplixObject::created)
        receiveCreated(peer, id, packet, records);
    else
        receiveChange(peer, state, id, packet, records);
}

// The id here is this copy's local id, because senders translate it through localToRemote.
void ReplixHost::receiveMessage(ReplixPeer& peer, int id, const uint8_t* data, size_t size) {
    ReplixObject* to = idTable_[id];
    if (!to) return;
    std::vector<ReplixRecord> records;
    // Decoded even when only forwarding, so malformed data faults the sender either way.
    if (!unpackSlots(data, size, records)) {
        fault(peer);
        return;
    }
    if (to->remote_) {
        if (to->owner_ && relay_)
            send(*to->owner_, ReplixObject::message, to->owner_->localToRemote[id], data, size);
        return;
    }
    // The message keeps the addressee's local id, which addressee() looks up.
    ReplixObjectRef m(new ReplixObject(id, ReplixObject::message, nullptr));
    applyRecords(*m, records);
    incoming_.push_back(std::move(m));
}

void ReplixHost::receiveCreated(ReplixPeer& peer, int wireId, const std::vector<uint8_t>& packet,
                                const std::vector<ReplixRecord>& records) {
    const int id = allocateId();
    // Faults when the table is full, the peer is at its object limit, the wire id is already in
    // use, or the data is too large.
    if (id == 0 || peer.liveObjects >= remoteLimit_ || peer.remoteToLocal[wireId] != 0 ||
        tooLargeAfter(nullptr, records)) {
        fault(peer);
        return;
    }
    ReplixObjectRef o(new ReplixObject(id, ReplixObject::created, &peer));
    idTable_[id] = o.get();
    peer.remoteToLocal[wireId] = static_cast<uint16_t>(id);
    peer.localToRemote[id] = static_cast<uint16_t>(wireId);
    ++peer.liveObjects;
    objects_.push_back(o);
    created_.push_back(o);
    // Relayed before applying and under this copy's id; the original bytes go out unchanged apart
    // from the header.
    relay(&peer, ReplixObject::created, id, packet);
    applyRecords(*o, records);
    o->state_ = ReplixObject::created;
}

void ReplixHost::receiveChange(ReplixPeer& peer, int state, int wireId,
                               const std::vector<uint8_t>& packet,
                               const std::vector<ReplixRecord>& records) {
    // An unknown wire id is ignored, which also covers packets arriving after a close.
    const int id = peer.remoteToLocal[wireId];
    ReplixObject* o = id ? idTable_[id] : nullptr;
    if (!o) return;
    ReplixObjectRef ref;
    // Finds the owning reference so that the per-Sync lists and the handler hold the object
    // itself.
    for (const auto& candidate : objects_) {
        if (candidate.get() == o) {
            ref = candidate;
            break;
        }
    }
    if (state == ReplixObject::modified) {
        // Checks the size of the whole object after merging, not of the packet alone.
        if (tooLargeAfter(o, records)) {
            fault(peer);
            return;
        }
        modified_.push_back(ref);
    } else {
        // The mappings are cleared before applying, so the wire id can be reused by a later
        // created packet.
        peer.remoteToLocal[wireId] = 0;
        peer.localToRemote[id] = 0;
        --peer.liveObjects;
        idTable_[id] = nullptr;
        o->owner_ = nullptr;
        closed_.push_back(ref);
    }
    relay(&peer, state, id, packet);
    applyRecords(*o, records);
    // Overrides whatever the setters did to state_, so the replica shows the state the owner sent.
    o->state_ = state;
    // Called once per packet, so each change is seen even when several arrive in one Sync.
    if (state == ReplixObject::modified && onChange_) onChange_(ref);
}

void ReplixHost::setPeerLimit(int limit) {
    peerLimit_ = limit;
    admit();
}

// A host whose peers fill its limit has nobody else to hear.
void ReplixHost::admit() {
    // At the limit the carrier is given the current peers; below it an empty list is passed.
    transport_->admitOnly(peerCount() >= peerLimit_ ? peerHandles() : std::vector<PeerHandle>{});
}

void ReplixHost::addPeer(PeerHandle handle) {
    peers_.push_back(std::make_unique<ReplixPeer>(handle));
    ReplixPeer& peer = *peers_.back();
    admit();
    for (const auto& o : objects_) {
        // Another peer's object is that peer's data: only a relaying host passes it on.
        if (o->remote_ && !relay_) continue;
        // A remote object still in state created was relayed to the other peers
        // already, so the newcomer must hear of it now or never.
        const bool announced = o->state_ == ReplixObject::synced ||
                               o->state_ == ReplixObject::modified ||
                               (o->remote_ && o->state_ == ReplixObject::created);
        if (!announced) continue;
        // The newcomer gets full slot data under this copy's ids; data over the limit faults it
        // and the catch-up stops.
        auto data = packSlots(*o, allSlots);
        if (!data) {
            fault(peer);
            return;
        }
        send(peer, ReplixObject::created, o->id_, data->data(), data->size());
    }
}

void ReplixHost::removePeer(ReplixPeer& peer) {
    letGo_ = false;
    for (const auto& o : objects_) {
        // Each object this peer owned is closed here as if the peer had sent a close.
        if (o->owner_ != &peer) continue;
        for (auto& other : peers_) {
            if (other.get() != &peer && relay_)
                send(*other, ReplixObject::closed, o->id_, nullptr, 0);
        }
        const int id = o->id_;
        if (idTable_[id] == o.get()) {
            peer.remoteToLocal[peer.localToRemote[id]] = 0;
            peer.localToRemote[id] = 0;
            idTable_[id] = nullptr;
            closed_.push_back(o);
        }
        o->owner_ = nullptr;
        // Marked closed, so the next outgoing pass makes it dead and erases it.
        o->state_ = ReplixObject::closed;
    }
    // The peer record is freed here, and callers must not touch the reference afterwards.
    std::erase_if(peers_, [&](const auto& p) { return p.get() == &peer; });
    admit();
}

void ReplixHost::disconnectPeer(PeerHandle handle) {
    if (ReplixPeer* peer = findPeer(handle)) {
        fault(*peer);
        dropFaultedPeers();
    }
}

std::vector<PeerHandle> ReplixHost::peerHandles() const {
    std::vector<PeerHandle> out;
    for (const auto& p : peers_)
        out.push_back(p->handle);
    return out;
}

// Only marks the peer; send and handleEvent skip faulted peers until dropFaultedPeers removes it.
void ReplixHost::fault(ReplixPeer& peer) {
    peer.faulted = true;
}

void ReplixHost::dropFaultedPeers() {
    for (;;) {
        // The search starts again each time because removePeer erases from peers_, and its close
        // notices may fault other peers, who are caught on the next pass.
        auto it =
            std::find_if(peers_.begin(), peers_.end(), [](const auto& p) { return p->faulted; });
        if (it == peers_.end()) return;
        transport_->disconnectNow((*it)->handle);
        removePeer(**it);
    }
}

void ReplixHost::send(ReplixPeer& peer, int state, int id, const uint8_t* data, size_t size) {
    if (peer.faulted) return;
    packet_.clear();
    // State times 4096 puts the state above the 12-bit id; state 2 with id 261 gives 0x2105.
    put16(packet_, static_cast<uint32_t>(state * 4096 + id));
    packet_.insert(packet_.end(), data, data + size);
    // A failed send faults the peer instead of stopping the caller's loop.
    if (!transport_->send(peer.handle, packet_.data(), packet_.size())) fault(peer);
}

void ReplixHost::relay(const ReplixPeer* except, int state, int id,
                       const std::vector<uint8_t>& packet) {
    if (!relay_) return;
    for (auto& p : peers_) {
        // The received 2-byte header is dropped and rebuilt with this copy's id; the sender gets
        // nothing back.
        if (p.get() != except) send(*p, state, id, packet.data() + 2, packet.size() - 2);
    }
}

} // namespace orvalis
