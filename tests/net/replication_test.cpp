// The replication protocol against a scripted carrier: exact bytes on the
// wire, the encodings, the object lists, relaying, and hostile packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "net/replication.hpp"
#include "script_transport.hpp"

namespace orvalis::test {
namespace {

const PeerHandle peerA = peerHandle(1);
const PeerHandle peerB = peerHandle(2);

class Replix : public ::testing::Test {
  protected:
    // Each test gets a host listening on a carrier that has no ScriptNet, so sends are only
    // recorded and nothing answers. `wire` is taken before ownership moves into the host and stays
    // valid as long as `host` lives.
    Replix() {
        auto t = std::make_unique<ScriptTransport>();
        wire = t.get();
        host = std::make_unique<ReplixHost>(std::move(t));
        EXPECT_TRUE(host->Listen(8086));
    }

    // Queues the connect event and syncs, so the host registers the peer and announces its already
    // synced objects to it before the test goes on.
    void connect(PeerHandle p) {
        wire->connectPeer(p);
        host->Sync();
    }

    ScriptTransport* wire;
    std::unique_ptr<ReplixHost> host;
};

// Packs every slot of the object. If packSlots yields nothing, a fixed two-byte value comes back
// instead, so the failure shows as a mismatch against the expected record rather than as an empty
// optional being dereferenced.
Bytes packed(const ReplixObject& o, uint32_t mask = 0xFFFFFFFFu) {
    auto data = packSlots(o, mask);
    return data ? *data : Bytes{0xDE, 0xAD};
}

// --- the four wire examples ---

TEST_F(Replix, CreatedMessageOfObjectWithAllSlotsZero) {
    // The peer joins first, so the object's creation reaches it at the next Sync as one created
    // message.
    connect(peerA);
    auto o = host->CreateObject();
    ASSERT_EQ(o->id(), 1);
    for (int i = 0; i < 32; ++i)
        o->SetInt(i, 0);
    host->Sync();

    // The header is the created state 0x10 followed by id 1. Each slot follows as a tag (type 4 in
    // the top three bits, slot number in the low five) and one value byte. That gives 2 + 32 × 2 =
    // 66 bytes.
    Bytes expected{0x10, 0x01};
    for (int i = 0; i < 32; ++i) {
        expected.push_back(static_cast<uint8_t>(0x80 + i));
        expected.push_back(0x00);
    }
    ASSERT_EQ(expected.size(), 66u);
    EXPECT_EQ(wire->sentTo(peerA), std::vector<Bytes>{expected});
}

TEST_F(Replix, ModifiedMessagesCarryOnlyWrittenSlots) {
    connect(peerA);
    auto o = host->CreateObject();
    for (int i = 0; i < 32; ++i)
        o->SetInt(i, 0);
    host->Sync();
    // Only the modified messages below are checked. The created message from the first Sync is
    // discarded.
    wire->sent.clear();

    o->SetInt(1, 1);
    host->Sync();
    // Both writes fall before the same Sync, so they travel in one packet. Slot 30 goes as 0x9E
    // 0x03 (one-byte integer). Slot 31 goes as 0x7F, a two-byte big-endian length 0x0003, then the
    // three characters.
    o->SetInt(30, 3);
    o->SetString(31, u"abc");
    host->Sync();

    std::vector<Bytes> expected{
        {0x20, 0x01, 0x81, 0x01},
        {0x20, 0x01, 0x9E, 0x03, 0x7F, 0x00, 0x03, 0x61, 0x62, 0x63},
    };
    EXPECT_EQ(wire->sentTo(peerA), expected);
}

TEST_F(Replix, PeerDisconnectSendsClosedMessageToOtherPeers) {
    // Relaying is needed for B to hear of A's object at all, and so to hear of its close.
    host->setRelay(true);
    connect(peerA);
    connect(peerB);
    wire->receive(peerA, {0x10, 0x07, 0x81, 0x05}); // A's object 7, slot 1 = 5
    host->Sync();
    ASSERT_EQ(host->ObjectsCreated().size(), 1u);
    // A numbers its object 7, but the replica takes the lowest free local id, 1. The closed
    // message to B uses that local id.
    auto replica = host->ObjectsCreated()[0];
    EXPECT_EQ(replica->id(), 1);
    EXPECT_EQ(replica->GetInt(1), 5);
    wire->sent.clear();

    // A's hang-up closes every replica A owned. The close is announced to the remaining peer, and
    // the replica lands in this Sync's ObjectsClosed list.
    wire->hangUp(peerA);
    host->Sync();

    EXPECT_EQ(wire->sentTo(peerB), (std::vector<Bytes>{{0x30, 0x01}}));
    ASSERT_EQ(host->ObjectsClosed().size(), 1u);
    EXPECT_EQ(host->ObjectsClosed()[0], replica);
    EXPECT_EQ(host->peerCount(), 1);
}

TEST_F(Replix, ReceivedExamplesApplyToTheReplica) {
    connect(peerA);
    Bytes created{0x10, 0x01};
    for (int i = 0; i < 32; ++i) {
        created.push_back(static_cast<uint8_t>(0x80 + i));
        created.push_back(0x00);
    }
    wire->receive(peerA, created);
    host->Sync();
    ASSERT_EQ(host->ObjectsCreated().size(), 1u);
    auto replica = host->ObjectsCreated()[0];
    // A replica passes through the same states as a local object: created, then modified, then
    // closed.
    EXPECT_EQ(replica->state(), ReplixObject::created);
    EXPECT_TRUE(replica->isRemote());

    wire->receive(peerA, {0x20, 0x01, 0x9E, 0x03, 0x7F, 0x00, 0x03, 0x61, 0x62, 0x63});
    host->Sync();
    ASSERT_EQ(host->ObjectsModified().size(), 1u);
    EXPECT_EQ(replica->state(), ReplixObject::modified);
    EXPECT_EQ(replica->GetInt(30), 3);
    EXPECT_EQ(replica->GetString(31), u"abc");

    wire->receive(peerA, {0x30, 0x01});
    host->Sync();
    ASSERT_EQ(host->ObjectsClosed().size(), 1u);
    EXPECT_EQ(replica->state(), ReplixObject::closed);
    // A closed object stays in the lists for one more Sync. Only the next Sync makes it dead and
    // removes it from objectList(0).
    host->Sync();
    EXPECT_EQ(replica->state(), ReplixObject::dead);
    EXPECT_TRUE(host->objectList(0).empty());
}

// --- encodings ---

struct IntCase {
    int32_t value;
    Bytes record; // slot 0
    int type;
};

TEST(ReplixEncoding, IntegersTakeTheSmallestEncodingAndComeBackWhole) {
    // Each record's tag byte carries the type in its top three bits: 0x80 is one byte, 0xA0 is two
    // bytes and 0x20 is four bytes, all big-endian. 256 is the first value that needs two bytes,
    // and 65536 the first that needs four. Negative numbers always take the four-byte form.
    const IntCase cases[] = {
        {0, {0x80, 0x00}, typeUint8},
        {255, {0x80, 0xFF}, typeUint8},
        {256, {0xA0, 0x01, 0x00}, typeUint16},
        {65535, {0xA0, 0xFF, 0xFF}, typeUint16},
        {65536, {0x20, 0x00, 0x01, 0x00, 0x00}, typeInt32},
        {-1, {0x20, 0xFF, 0xFF, 0xFF, 0xFF}, typeInt32},
        {std::numeric_limits<int32_t>::min(), {0x20, 0x80, 0x00, 0x00, 0x00}, typeInt32},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.value);
        ReplixHost host(std::make_unique<ScriptTransport>());
        auto o = host.CreateObject();
        o->SetInt(0, c.value);
        EXPECT_EQ(o->slotType(0), c.type);
        EXPECT_EQ(packed(*o), c.record);

        std::vector<ReplixRecord> records;
        // Decoding the record alone must give back the exact int32 value, including the sign of -1
        // and of the minimum.
        ASSERT_TRUE(unpackSlots(c.record.data(), c.record.size(), records));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].i, c.value);
    }
}

TEST(ReplixEncoding, FloatsAndTexts) {
    ReplixHost host(std::make_unique<ScriptTransport>());
    auto o = host.CreateObject();
    o->SetFloat(2, 1.5f);
    o->SetString(3, u"");
    o->SetString(4, u"\u0141z\u00e9"); // above 255: only the low byte travels
    // 0xC2 is a four-byte float in slot 2: 1.5f is 0x3FC00000. An empty text is its tag followed
    // by a zero length. For U+0141 only 0x41 is sent, which reads back as 'A'.
    EXPECT_EQ(packed(*o), (Bytes{0xC2, 0x3F, 0xC0, 0x00, 0x00, 0x63, 0x00, 0x00, 0x64, 0x00, 0x03,
                                 0x41, 0x7A, 0xE9}));
}

TEST_F(Replix, TextsArriveAsLatin1AndEmptyTextsArriveEmpty) {
    connect(peerA);
    // Text bytes are read as Latin-1 code points, so the low byte sent for U+0141 returns as 'A'
    // and 0xE9 returns as é.
    wire->receive(peerA, {0x10, 0x01, 0x63, 0x00, 0x00, 0x64, 0x00, 0x03, 0x41, 0x7A, 0xE9});
    host->Sync();
    ASSERT_EQ(host->ObjectsCreated().size(), 1u);
    auto r = host->ObjectsCreated()[0];
    EXPECT_EQ(r->slotType(3), typeText);
    EXPECT_EQ(r->GetString(3), u"");
    EXPECT_EQ(r->GetString(4), u"Az\u00e9");
}

TEST_F(Replix, HalfFloatsArriveAsSingleFloats) {
    connect(peerA);
    // The tag 0x40 is a two-byte half float in slot 0, where 0x3C00 is 1.0. 0xC1 is a four-byte
    // float in slot 1. Both are stored as typeFloat, so the wire width is not kept.
    wire->receive(peerA, {0x10, 0x01, 0x40, 0x3C, 0x00, 0xC1, 0x3F, 0xC0, 0x00, 0x00});
    host->Sync();
    ASSERT_EQ(host->ObjectsCreated().size(), 1u);
    auto r = host->ObjectsCreated()[0];
    EXPECT_EQ(r->slotType(0), typeFloat);
    EXPECT_EQ(r->GetFloat(0), 1.0f);
    EXPECT_EQ(r->slotType(1), typeFloat);
    EXPECT_EQ(r->GetFloat(1), 1.5f);
}

TEST(ReplixEncoding, HalfPrecisionConversionCoversEveryClass) {
    struct Case {
        uint16_t half;
        float value;
    };
    // The cases cover zero, normal numbers, the largest finite value 65504, the smallest subnormal
    // 2^-24, the largest subnormal 1023 × 2^-24, the smallest normal 2^-14 and both infinities.
    // 0x3555 checks that the mantissa is carried without rounding.
    const Case cases[] = {
        {0x0000, 0.0f},
        {0x3C00, 1.0f},
        {0xC000, -2.0f},
        {0x7BFF, 65504.0f},
        {0x0001, std::ldexp(1.0f, -24)},
        {0x03FF, std::ldexp(1023.0f, -24)},
        {0x0400, std::ldexp(1.0f, -14)},
        {0x3555, 0.333251953125f},
        {0x7C00, std::numeric_limits<float>::infinity()},
        {0xFC00, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half);
        EXPECT_EQ(halfToFloat(c.half), c.value);
    }
    // 0x8000 must give negative zero. EXPECT_EQ alone cannot tell it from +0, hence the signbit
    // check.
    EXPECT_TRUE(std::signbit(halfToFloat(0x8000)));
    EXPECT_EQ(halfToFloat(0x8000), 0.0f);
    EXPECT_TRUE(std::isnan(halfToFloat(0x7E00)));
    // A NaN with the sign bit set must stay NaN and not become negative infinity.
    EXPECT_TRUE(std::isnan(halfToFloat(0xFC01)));
}

TEST_F(Replix, RewritingTheSameValueIsSentAgain) {
    connect(peerA);
    auto o = host->CreateObject();
    o->SetInt(5, 9);
    host->Sync();
    wire->sent.clear();
    // A Sync with no writes sends nothing at all.
    host->Sync();
    EXPECT_TRUE(wire->sent.empty());
    // Writing a value equal to the stored one still marks the slot and the object as modified.
    // There is no comparison with the old value.
    o->SetInt(5, 9);
    EXPECT_EQ(o->state(), ReplixObject::modified);
    host->Sync();
    EXPECT_EQ(wire->sentTo(peerA), (std::vector<Bytes>{{0x20, 0x01, 0x85, 0x09}}));
}

TEST_F(Replix, SlotKeepsTheLastValueOfEachKind) {
    auto o = host->CreateObject();
    // Each slot keeps an int, a text and a float side by side. Setting one kind leaves the others
    // alone, and slotType reports the kind written last.
    o->SetInt(0, 70000);
    o->SetString(0, u"x");
    o->SetFloat(0, 2.5f);
    EXPECT_EQ(o->slotType(0), typeFloat);
    EXPECT_EQ(o->GetInt(0), 70000);
    EXPECT_EQ(o->GetString(0), u"x");
    EXPECT_EQ(o->GetFloat(0), 2.5f);
}

// --- size limit ---

TEST_F(Replix, SlotDataOfExactlyTheLimitIsSentAndOneByteMoreIsNot) {
    connect(peerA);
    auto o = host->CreateObject();
    // A text record costs a tag byte and two length bytes. With replixMaxData - 3 characters the
    // slot data is exactly replixMaxData, and the packet is 2 header bytes more.
    o->SetString(0, Text(replixMaxData - 3, u'q'));
    host->Sync();
    auto sent = wire->sentTo(peerA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 2 + replixMaxData);
    EXPECT_EQ(host->peerCount(), 1);

    // One character more makes packSlots with slot 0's mask fail. The Sync then sends nothing and
    // drops the peer it could not serve.
    o->SetString(0, Text(replixMaxData - 2, u'q'));
    EXPECT_FALSE(packSlots(*o, 1).has_value());
    wire->sent.clear();
    host->Sync();
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_TRUE(wire->wasDropped(peerA));
    EXPECT_EQ(host->peerCount(), 0);
}

// --- ids and lifecycle ---

TEST_F(Replix, ObjectCreatedAndClosedBeforeSyncIsNeverSeen) {
    connect(peerA);
    auto o = host->CreateObject();
    o->SetInt(0, 1);
    // Closing an object that no peer has heard of makes it dead at once, so no created or closed
    // message is ever sent for it.
    o->Close();
    EXPECT_EQ(o->state(), ReplixObject::dead);
    EXPECT_EQ(host->CreateObject()->id(), 2); // the id stays taken until the Sync
    host->Sync();
    auto sent = wire->sentTo(peerA);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 2); // only the second object
    // Id 1 was held until the Sync freed it, so the lowest free id is 1 again.
    EXPECT_EQ(host->CreateObject()->id(), 1);
}

TEST_F(Replix, ClosingASyncedObjectAnnouncesIt) {
    connect(peerA);
    auto o = host->CreateObject();
    host->Sync();
    o->Close();
    EXPECT_EQ(o->state(), ReplixObject::closed);
    host->Sync();
    EXPECT_EQ(wire->sentTo(peerA).back(), (Bytes{0x30, 0x01}));
    EXPECT_EQ(o->state(), ReplixObject::dead);
}

TEST(ReplixIds, LowestFreeIdAndExhaustion) {
    ReplixHost host(std::make_unique<ScriptTransport>());
    std::vector<ReplixObjectRef> all;
    // Ids run from 1 to 4095. The 4096th creation yields a null ref instead of reusing an id.
    for (int i = 1; i <= 4095; ++i) {
        all.push_back(host.CreateObject());
        ASSERT_TRUE(all.back());
        ASSERT_EQ(all.back()->id(), i);
    }
    EXPECT_EQ(host.CreateObject(), nullptr);
    // all[99] holds id 100. Its id becomes free only after the Sync, and then it is the lowest
    // free one.
    all[99]->Close();
    host.Sync();
    auto again = host.CreateObject();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id(), 100);
}

TEST(ReplixConnect, NewPeerGetsSyncedObjectsAtOnceAndCreatedOnesAtTheNextSync) {
    auto t = std::make_unique<ScriptTransport>();
    ScriptTransport* wire = t.get();
    ReplixHost host(std::move(t));
    auto synced = host.CreateObject();
    synced->SetInt(3, 300);
    host.Sync();
    auto fresh = host.CreateObject();
    fresh->SetInt(4, 4);

    // Connect sends the objects already synced at once. 0xA3 0x01 0x2C is slot 3 as a two-byte
    // 300. The object created since the last Sync waits for the next Sync.
    ASSERT_TRUE(host.Connect("127.0.0.1", 8086, 100));
    EXPECT_EQ(wire->sentTo(wire->nextConnectPeer),
              (std::vector<Bytes>{{0x10, 0x01, 0xA3, 0x01, 0x2C}}));
    // Once Connect has opened the carrier, neither Listen nor a second Connect is accepted.
    EXPECT_FALSE(host.Listen(8086));
    EXPECT_FALSE(host.Connect("127.0.0.1", 8086, 100));
    host.Sync();
    auto sent = wire->sentTo(wire->nextConnectPeer);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Bytes{0x10, 0x02, 0x84, 0x04}));
}

TEST(ReplixConnect, ListenTwiceFails) {
    ReplixHost host(std::make_unique<ScriptTransport>());
    EXPECT_TRUE(host.Listen(8086));
    EXPECT_FALSE(host.Listen(8086));
}

TEST(ReplixConnect, AddressOfDigitsThatIsNoAddressFailsAtOnce) {
    ReplixHost host(std::make_unique<ScriptTransport>());
    // Each string is made only of digits and dots, but none is a valid dotted quad. Each is
    // refused without waiting out the long third argument.
    for (const char* bad : {"300.1.1.1", "1.2.3", "1..2.3", "1.2.3.4.5", "12345"})
        EXPECT_FALSE(host.Connect(bad, 8086, 100000)) << bad;
}

// --- relaying ---

TEST_F(Replix, RelaysCreatedModifiedAndClosedInItsOwnNumbering) {
    host->setRelay(true);
    // Because mine holds id 1, A's object 1 becomes id 2 here. Every relayed message is rewritten
    // to carry 2.
    auto mine = host->CreateObject(); // takes id 1 here
    connect(peerA);
    connect(peerB);
    wire->sent.clear();

    wire->receive(peerA, {0x10, 0x01, 0x81, 0x07});
    host->Sync();
    wire->receive(peerA, {0x20, 0x01, 0x81, 0x08});
    wire->receive(peerA, {0x30, 0x01});
    host->Sync();

    std::vector<Bytes> expected{{0x10, 0x02, 0x81, 0x07}, {0x20, 0x02, 0x81, 0x08}, {0x30, 0x02}};
    EXPECT_EQ(wire->sentTo(peerB), expected);
    // The sender never gets its own messages echoed back.
    EXPECT_TRUE(wire->sentTo(peerA).empty());
    // The lists hold only what the latest Sync received.
    EXPECT_EQ(host->ObjectsModified().size(), 1u);
    EXPECT_EQ(host->ObjectsClosed().size(), 1u);
}

TEST(ReplixRelay, OffByDefaultAndWhenSwitchedOffNothingIsPassedOn) {
    // Relaying is checked both at its default and after being switched on and off again. In both
    // passes nothing is sent to anyone, not even the message from B to A's object.
    for (bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "switched off" : "by default");
        auto t = std::make_unique<ScriptTransport>();
        ScriptTransport* w = t.get();
        ReplixHost h(std::move(t));
        if (switchedOff) {
            h.setRelay(true);
            h.setRelay(false);
        }
        h.Listen(8086);
        w->connectPeer(peerA);
        w->connectPeer(peerB);
        h.Sync();
        w->sent.clear();
        w->receive(peerA, {0x10, 0x01, 0x81, 0x07});
        w->receive(peerA, {0x20, 0x01, 0x81, 0x08});
        w->receive(peerB, {0x10, 0x01});
        w->receive(peerB, {0x50, 0x01, 0x81, 0x2A}); // to A's object, in this host's numbering
        w->hangUp(peerA);
        h.Sync();
        EXPECT_TRUE(w->sent.empty());
        // A's hang-up still closes A's replica locally. Only the announcement to B is missing.
        EXPECT_EQ(h.ObjectsClosed().size(), 1u);
    }
}

// A peer that joins later is told of this host's own objects, never of another peer's.
TEST_F(Replix, WithoutRelayingANewcomerHearsOnlyTheHostsObjects) {
    auto mine = host->CreateObject();
    connect(peerA);
    wire->receive(peerA, {0x10, 0x01, 0x81, 0x07});
    host->Sync();
    wire->connectPeer(peerB);
    // B joins after A's object has arrived. With relaying off, B hears only of the host's own
    // object.
    host->Sync();
    ASSERT_EQ(wire->sentTo(peerB).size(), 1u);
    EXPECT_EQ(wire->sentTo(peerB)[0][1], uint8_t(mine->id()));
}

TEST_F(Replix, EachModifiedMessageIsHandedOverWithTheValuesItCarried) {
    auto mine = host->CreateObject();
    connect(peerA);
    wire->sent.clear();
    std::vector<int> seen;
    // The handler runs once per modified message, reading that message's values. The nested Sync
    // inside it sends the answer at once without disturbing the outer Sync's pass.
    host->setChangeHandler([&](const ReplixObjectRef& o) {
        seen.push_back(o->GetInt(1));
        mine->SetInt(2, o->GetInt(1));
        host->Sync(); // sends at once, and leaves the rest of this Sync alone
    });
    wire->receive(peerA, {0x10, 0x01, 0x81, 0x00});
    for (uint8_t v : {1, 2, 3})
        wire->receive(peerA, {0x20, 0x01, 0x81, v});
    host->Sync();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Three entries for one object, because each received modified message counts on its own.
    EXPECT_EQ(host->ObjectsModified().size(), 3u) << "the lists are those of the outer Sync";
    // 0x82 is slot 2 as one byte. Each answer carries the value of the message it responds to.
    const std::vector<Bytes> answers{
        {0x20, 0x01, 0x82, 0x01}, {0x20, 0x01, 0x82, 0x02}, {0x20, 0x01, 0x82, 0x03}};
    EXPECT_EQ(wire->sentTo(peerA), answers) << "each answer left as it was written";
}

TEST_F(Replix, NewcomerHearsOfARemoteObjectThatArrivedInTheSameSync) {
    host->setRelay(true);
    connect(peerA);
    wire->receive(peerA, {0x10, 0x01, 0x81, 0x07});
    // B's connect and A's created message are handled in the same Sync. B must get the created
    // message exactly once over both Syncs.
    wire->connectPeer(peerB);
    host->Sync();
    host->Sync();
    EXPECT_EQ(wire->sentTo(peerB), (std::vector<Bytes>{{0x10, 0x01, 0x81, 0x07}}));
}

TEST_F(Replix, ChangesForUnannouncedIdsAreDroppedAndNotRelayed) {
    host->setRelay(true);
    connect(peerA);
    connect(peerB);
    // B's object takes local id 1, so A's id 1 would hit it if ids were looked up without regard
    // to their sender.
    wire->receive(peerB, {0x10, 0x01, 0x81, 0x01});
    host->Sync();
    wire->sent.clear();
    // A never announced its id 1; B's object has local id 1 here.
    wire->receive(peerA, {0x20, 0x01, 0x81, 0x09});
    wire->receive(peerA, {0x30, 0x01});
    // States 4 and 0 are ignored like the unannounced ids. None of these packets costs A its
    // connection.
    wire->receive(peerA, {0x40, 0x01}); // state 4 never travels
    wire->receive(peerA, {0x00, 0x01});
    host->Sync();
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_TRUE(host->ObjectsModified().empty());
    EXPECT_TRUE(host->ObjectsClosed().empty());
    EXPECT_EQ(host->objectList(0)[0]->GetInt(1), 1);
    EXPECT_EQ(host->peerCount(), 2);
}

TEST_F(Replix, MessagesReachLocalObjectsAndAreForwardedToOwners) {
    host->setRelay(true);
    auto mine = host->CreateObject(); // id 1
    connect(peerA);
    connect(peerB);
    // A's object 9 becomes local id 2. Messages from A carry A's number; messages to A carry 9.
    wire->receive(peerA, {0x10, 0x09}); // A's object 9 becomes id 2 here
    host->Sync();
    wire->sent.clear();

    wire->receive(peerB, {0x50, 0x01, 0x81, 0x2A}); // to my object
    wire->receive(peerB, {0x50, 0x02, 0x82, 0x2B}); // to A's object, in my numbering
    // A message to an id that nobody holds is dropped without a disconnect.
    wire->receive(peerB, {0x50, 0x07, 0x82, 0x2C}); // to nobody
    host->Sync();

    ASSERT_EQ(host->incomingMessages().size(), 1u);
    const auto& m = host->incomingMessages()[0];
    EXPECT_EQ(m->state(), ReplixObject::message);
    // Only the message to the host's own object is handed to the application. The one to A's
    // object is forwarded to A with A's numbering.
    EXPECT_EQ(host->addressee(*m), mine.get());
    EXPECT_EQ(m->GetInt(1), 42);
    EXPECT_EQ(wire->sentTo(peerA), (std::vector<Bytes>{{0x50, 0x09, 0x82, 0x2B}}));
    EXPECT_TRUE(wire->sentTo(peerB).empty());

    auto note = host->CreateMessage();
    note->SetInt(0, 1);
    host->SendMessage(*note, *host->objectList(0)[1]);
    // Sending to an object the host owns produces no packet, so only the two packets to A are
    // recorded.
    host->SendMessage(*note, *mine); // to a local object: goes nowhere
    EXPECT_EQ(wire->sentTo(peerA).back(), (Bytes{0x50, 0x09, 0x80, 0x01}));
    EXPECT_EQ(wire->sent.size(), 2u);
}

// --- hostile or broken peers ---

struct BadInput {
    const char* name;
    std::vector<Bytes> packets; // from A, after A announced its object 1
    // In the "ninth live object" case, ids 2 to 8 are relayed to B before id 9 faults, which gives
    // the 7 good relays.
    size_t goodRelays = 0;      // packets before the fault that B rightly hears of
};

bool contains(const std::vector<Bytes>& list, const Bytes& b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

TEST_F(Replix, UndecodablePacketsDisconnectTheSenderAndAreNotRelayed) {
    // One byte over the packet limit. The 0x80 filler would otherwise decode as complete one-byte
    // records.
    Bytes oversize(2 + replixMaxData + 1, 0x80);
    oversize[0] = 0x20;
    oversize[1] = 0x01;
    std::vector<Bytes> tooManyObjects;
    for (int id = 2; id <= 9; ++id)
        tooManyObjects.push_back({0x10, static_cast<uint8_t>(id)});
    auto appendText = [](Bytes& b, int slot, size_t n) {
        b.push_back(static_cast<uint8_t>(0x60 + slot));
        b.push_back(static_cast<uint8_t>(n >> 8));
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), n, 'x');
    };
    // This packet on its own is exactly at the limit: 2 + 3 + (replixMaxData - 3) bytes. It is
    // rejected because slot 0 already holds 10 characters, which pushes A's object over the limit.
    Bytes hugeText{0x20, 0x01}; // fills the limit on top of slot 0's text
    appendText(hugeText, 1, replixMaxData - 3);

    const BadInput cases[] = {
        {"empty packet", {{}}},
        {"one byte", {{0x20}}},
        {"integer cut short", {{0x20, 0x01, 0x20, 0x00, 0x00}}},
        {"tag without value", {{0x20, 0x01, 0x81}}},
        {"text cut short", {{0x20, 0x01, 0x7F, 0x00, 0x05, 0x61}}},
        {"text length cut short", {{0x20, 0x01, 0x7F, 0x00}}},
        {"type 0", {{0x20, 0x01, 0x00, 0x00}}},
        {"type 7", {{0x20, 0x01, 0xE0, 0x00}}},
        {"bad record in a created message", {{0x10, 0x05, 0xE0}}},
        {"bad record in a message", {{0x50, 0x01, 0x20}}},
        {"bad record in a closed message", {{0x30, 0x01, 0xE1}}},
        {"packet over the limit", {oversize}},
        {"object grows over the limit", {hugeText}},
        {"ninth live object", tooManyObjects, 7},
        {"id announced twice", {{0x10, 0x01}}},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = std::make_unique<ScriptTransport>();
        ScriptTransport* w = t.get();
        ReplixHost h(std::move(t));
        h.setRelay(true);
        // A's replica takes local id 2, which is why B is expected to hear the closed message
        // {0x30, 0x02}.
        auto mine = h.CreateObject(); // local id 1, so A's replica is id 2 here
        h.Listen(8086);
        w->connectPeer(peerA);
        w->connectPeer(peerB);
        Bytes announce{0x10, 0x01};
        appendText(announce, 0, 10);
        w->receive(peerA, announce);
        h.Sync();
        ASSERT_EQ(h.ObjectsCreated().size(), 1u);
        auto replica = h.ObjectsCreated()[0];
        w->sent.clear();

        for (const Bytes& p : c.packets)
            w->receive(peerA, p);
        // This packet would set slot 5 to 1. Since it comes after the fault, the check below finds
        // slot 5 still 0.
        w->receive(peerA, {0x20, 0x01, 0x85, 0x01}); // after the fault: ignored
        h.Sync();

        EXPECT_TRUE(w->wasDropped(peerA));
        EXPECT_FALSE(w->wasDropped(peerB));
        EXPECT_EQ(h.peerCount(), 1);
        const ReplixList& closed = h.ObjectsClosed();
        EXPECT_NE(std::find(closed.begin(), closed.end(), replica), closed.end())
            << "the replica closes with its peer";
        EXPECT_EQ(replica->state(), ReplixObject::closed);
        EXPECT_EQ(replica->GetInt(5), 0) << "nothing after the fault is applied";
        // Past the good relays, B hears only the closes of A's objects, never the bad packet.
        auto toB = w->sentTo(peerB);
        ASSERT_GT(toB.size(), c.goodRelays);
        for (size_t i = c.goodRelays; i < toB.size(); ++i)
            EXPECT_EQ(toB[i].size() == 2 ? toB[i][0] : 0, 0x30);
        EXPECT_TRUE(contains(toB, {0x30, 0x02}));
        // The host goes on with its other peer.
        mine->SetInt(0, 1);
        h.Sync();
        EXPECT_EQ(w->sentTo(peerB).back(), (Bytes{0x20, 0x01, 0x80, 0x01}));
    }
}

TEST_F(Replix, RefusedSendDisconnectsThatPeer) {
    connect(peerA);
    wire->receive(peerA, {0x10, 0x01});
    host->Sync();
    auto replica = host->ObjectsCreated()[0];
    auto mine = host->CreateObject();
    // The Sync must announce mine to A. The refused send drops A and closes A's replica in the
    // same Sync.
    wire->refuseSends = true;
    host->Sync();
    EXPECT_TRUE(wire->wasDropped(peerA));
    EXPECT_EQ(host->peerCount(), 0);
    EXPECT_EQ(host->ObjectsClosed(), ReplixList{replica});
}

TEST_F(Replix, UnknownTransportEventDisconnectsThatPeerOnly) {
    connect(peerA);
    connect(peerB);
    wire->strangeEvent(peerA);
    // An event for a handle the host never registered leads to no disconnect.
    wire->strangeEvent(peerHandle(77)); // no such peer: ignored
    host->Sync();
    EXPECT_TRUE(wire->wasDropped(peerA));
    EXPECT_EQ(wire->droppedNow.size(), 1u);
    EXPECT_EQ(host->peerCount(), 1);
}

TEST_F(Replix, PeerLimitRefusesNewcomersBeforeAnythingIsSent) {
    auto mine = host->CreateObject();
    connect(peerA);
    // The limit counts peers already connected, so the next one is refused with an immediate drop
    // before the host announces mine to it.
    host->setPeerLimit(1);
    connect(peerB);
    EXPECT_TRUE(wire->wasDropped(peerB));
    EXPECT_TRUE(wire->sentTo(peerB).empty());
    EXPECT_EQ(host->peerHandles(), std::vector<PeerHandle>{peerA});

    wire->receive(peerA, {0x10, 0x01});
    host->Sync();
    // disconnectPeer closes the peer's replicas right away, without waiting for a Sync.
    host->disconnectPeer(peerA);
    EXPECT_TRUE(wire->wasDropped(peerA));
    EXPECT_EQ(host->peerCount(), 0);
    EXPECT_EQ(host->objectList(0)[1]->state(), ReplixObject::closed);
}

TEST_F(Replix, FailedServiceEndsPollingUntilTheNextSync) {
    connect(peerA);
    wire->receive(peerA, {0x10, 0x01});
    // A failed service ends this Sync's polling. The queued events stay and are read at the next
    // Sync.
    wire->failService = true;
    host->Sync();
    EXPECT_TRUE(host->ObjectsCreated().empty());
    wire->failService = false;
    host->Sync();
    EXPECT_EQ(host->ObjectsCreated().size(), 1u);
}

TEST_F(Replix, AServiceCutShortAmongWaitingPacketsIsReadPast) {
    connect(peerA);
    // A cut service is skipped over, wherever it falls among the packets. All four are counted,
    // and neither packet nor peer is lost.
    wire->cutService();
    wire->receive(peerA, {0x10, 0x01});
    wire->cutService();
    wire->cutService();
    wire->receive(peerA, {0x20, 0x01, 0x85, 0x07});
    wire->cutService();
    host->Sync();
    EXPECT_EQ(wire->cutsReported, 4);
    ASSERT_EQ(host->ObjectsCreated().size(), 1u);
    EXPECT_EQ(host->ObjectsModified(), host->ObjectsCreated());
    EXPECT_EQ(host->ObjectsCreated()[0]->GetInt(5), 7);
    EXPECT_EQ(host->peerCount(), 1) << "the peer is kept";
}

TEST_F(Replix, AStormOfServicesCutShortEndsTheSyncAndTheNextReadsOn) {
    connect(peerA);
    // Each Sync reads past at most replixMaxCutsPerSync cuts and then stops. Ten Syncs use up the
    // cuts, and the eleventh reads the created message.
    for (int i = 0; i < 10 * replixMaxCutsPerSync; ++i)
        wire->cutService();
    wire->receive(peerA, {0x10, 0x01});
    int syncs = 0;
    while (host->ObjectsCreated().empty() && syncs < 20) {
        host->Sync();
        ++syncs;
    }
    EXPECT_EQ(syncs, 11) << "each Sync reads past a bounded number of cut services";
    EXPECT_EQ(host->peerCount(), 1);
}

TEST_F(Replix, EventsOfUnknownPeersAreIgnored) {
    // The host never saw a connect for A, so both A's packet and A's hang-up are ignored, and no
    // drop is made.
    wire->receive(peerA, {0x10, 0x01});
    wire->hangUp(peerA);
    host->Sync();
    EXPECT_TRUE(host->objectList(0).empty());
    EXPECT_TRUE(wire->droppedNow.empty());
}

TEST_F(Replix, CloseAsksEveryPeerToLeaveAndDropsUnsentChanges) {
    connect(peerA);
    connect(peerB);
    auto o = host->CreateObject();
    o->SetInt(0, 1);
    // Close makes a graceful disconnect request to each peer, in connection order, then closes the
    // carrier. The write to o is never sent.
    host->Close();
    EXPECT_EQ(wire->askedToLeave, (std::vector<PeerHandle>{peerA, peerB}));
    EXPECT_FALSE(wire->isOpen());
    EXPECT_TRUE(wire->sent.empty());
    // A second Close asks no peer again.
    host->Close();
    EXPECT_EQ(wire->askedToLeave.size(), 2u);
}

} // namespace
} // namespace orvalis::test
