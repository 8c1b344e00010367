// The slot reader: what a copy takes from the peer's object, and what it
// refuses. The peer's object is a local object of a scripted host, which reads
// the same as a replica; the link is real but not connected.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/chat.hpp"
#include "game/game.hpp"
#include "game/game_slots.hpp"
#include "game/turn_data.hpp"
#include "kit/gfx.hpp"
#include "kit/text_box.hpp"
#include "kit/widget_fixture.hpp"
#include "net/multiplayer.hpp"
#include "net/script_transport.hpp"
#include "network_game.hpp"
#include "platform/font.hpp"
#include "shell/shell_slots.hpp"
#include "shell/system.hpp"

namespace orvalis::testing {
namespace {

// Fixture for readPeerObject: a link that is never connected, the shared gfx and system objects,
// and a peer object from a scripted host whose slots all start at 0. The helpers write the slots a
// peer would set and then run one read.
class SlotReader : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        gfx = std::make_shared<TGfx>();       // with the system object, as the start-up makes them
        system = std::make_shared<TSystem>(); // the game and the slot reader use the real one
        system->transition = 0.0f;
        multiplayer = std::make_shared<TMultiplayer>();
        peer = peerHost.CreateObject();
        // Every slot starts at 0, so a test sets only the slots it checks, and every counter
        // starts at 0.
        for (int i = 0; i < replixSlotCount; ++i)
            peer->SetInt(i, 0);
        system->status = statusNetworkSetup;
    }
    void TearDown() override {
        // Released in the reverse order of their creation, game first.
        game.reset();
        multiplayer.reset();
        system.reset();
        gfx.reset();
        WidgetTest::TearDown();
    }

    void read() { readPeerObject(*multiplayer, *peer); }
    TMultiplayer& link() { return *multiplayer; }

    // In the cases below, conType 1 is the host and -1 the client; 0 reads back once a connection
    // has ended.
    void asConnected(int conType) {
        link().conType = conType;
        link().connected = 1;
    }
    void hostStarts(int style, int deck, int yang, int yin) {
        peer->SetInt(netind_start, 1);
        peer->SetInt(netind_style, style);
        peer->SetInt(netind_deck, deck);
        peer->SetInt(netind_yang, yang);
        peer->SetInt(netind_yin, yin);
    }
    // The turn fills consecutive slots from netind_turnData in TTurnData's order: counter, hand
    // slot, target column and row, lift column and row, element, value.
    void sendTurn(const TurnSlots& t) {
        for (int i = 0; i < int(t.size()); ++i)
            peer->SetInt(netind_turnData + i, t[size_t(i)]);
    }
    void sendChat(int id, const Text& line) {
        peer->SetInt(netind_chatId, id);
        peer->SetString(netind_chatText, line);
    }
    TGame& networkGame(int plrMe) { return newNetworkGame(plrMe); }
    // A refused read hangs up: no connection type, not connected, the restart countdown set to
    // restartTicks, and the disconnect flag raised on this copy's own object.
    void expectConnectionEnded() {
        EXPECT_EQ(link().getConnectionType(), 0);
        EXPECT_EQ(link().isConnected(), 0);
        EXPECT_EQ(link().restartHost, TMultiplayer::restartTicks);
        EXPECT_EQ(link().localObj->GetInt(TMultiplayer::netind_disconnect), 1);
    }

    ReplixHost peerHost{std::make_unique<test::ScriptTransport>()};
    ReplixObjectRef peer;
};

TEST_F(SlotReader, OnlyAClientWithoutAGameTakesTheStartValues) {
    struct Case {
        int conType;
        bool haveGame;
        int start;
        bool taken;
    } cases[] = {
        {-1, false, 1, true},
        {-1, true, 1, false}, // the previous game, still held for the score screen
        {1, false, 1, false}, // a host never takes them
        {-1, false, 0, false},
        {0, false, 1, false},
    };
    // Style, deck, yang and yin go into gs, ds, plr1 and plr2. Here 2, 1, -1, 0 are taken only by
    // a connected client with start set and no game, and no case ends the connection.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "conType " << c.conType << " game " << c.haveGame << " start " << c.start);
        system->gs = 1, system->ds = 0, system->plr1 = 0, system->plr2 = 0;
        game.reset();
        if (c.haveGame) networkGame(1);
        asConnected(c.conType);
        hostStarts(2, 1, -1, 0);
        peer->SetInt(netind_start, c.start);
        read();
        EXPECT_EQ(system->gs, c.taken ? 2 : 1);
        EXPECT_EQ(system->ds, c.taken ? 1 : 0);
        EXPECT_EQ(system->plr1, c.taken ? -1 : 0);
        EXPECT_EQ(system->plr2, 0);
        EXPECT_EQ(link().isConnected(), 1);
    }
}

TEST_F(SlotReader, UnusableStartValuesChangeNothingAndEndTheConnection) {
    struct Case {
        int style, deck, yang, yin;
    } cases[] = {
        {0, 0, 0, -1}, {4, 0, 0, -1},  {5, 0, 0, -1},      {-1, 0, 0, -1}, {INT_MAX, 0, 0, -1},
        {1, 2, 0, -1}, {1, -1, 0, -1}, {1, 0, 0, 0},       {1, 0, -1, -1}, {1, 0, 1, -1},
        {1, 0, 0, -2}, {1, 0, 4, -1},  {1, 0, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.style << " " << c.deck << " " << c.yang << " " << c.yin);
        // A usable set-up has style 1 to 3, deck 0 or 1, and one of yang and yin at -1 with the
        // other at 0; both (0, -1) and (-1, 0) pass below.
        EXPECT_FALSE(validSetUp(c.style, c.deck, c.yang, c.yin));
        // A fresh link for each case, since the previous one has already hung up.
        multiplayer = std::make_shared<TMultiplayer>();
        system->gs = 1, system->ds = 0, system->plr1 = 0, system->plr2 = 0;
        asConnected(-1);
        hostStarts(c.style, c.deck, c.yang, c.yin);
        read();
        EXPECT_EQ(system->gs, 1);
        EXPECT_EQ(system->ds, 0);
        EXPECT_EQ(system->plr1, 0);
        EXPECT_EQ(system->plr2, 0);
        expectConnectionEnded();
        EXPECT_EQ(link().getMessage(), u"Connect failed");
    }
    for (int style = 1; style <= 3; ++style) {
        EXPECT_TRUE(validSetUp(style, 0, 0, -1));
        EXPECT_TRUE(validSetUp(style, 1, -1, 0));
    }
}

TEST_F(SlotReader, TurnChecks) {
    struct Case {
        TurnSlots turn;
        bool valid;
    } cases[] = {
        {{1, 1, 1, 1, 0, 0, 5, 1}, true},
        {{1, 3, 7, 6, 0, 0, 9, 2}, true},
        {{1, 2, 8, 1, 0, 0, 6, 1}, true}, // column 8 of an odd row exists
        {{1, 1, 4, 3, 0, 0, 2, 0}, true}, // Orvalis
        {{1, 1, 4, 3, 0, 0, 3, 0}, true}, // yin-yang
        {{1, 1, 4, 3, 2, 5, 2, 0}, true}, // a lifted tile travels with its own element
        {{1, 1, 4, 3, 8, 5, 7, 1}, true},
        {{1, 1, 4, 3, 2, 5, 0, 0}, false}, // a lift that names no tile
        {{1, 1, 4, 3, 2, 5, 3, 0}, false}, // a yin-yang tile never stands on the board
        {{1, 1, 4, 3, 2, 5, 7, 5}, false},
        {{1, 0, 4, 3, 0, 0, 5, 1}, false},
        {{1, 4, 4, 3, 0, 0, 5, 1}, false},
        {{1, -1, 4, 3, 0, 0, 5, 1}, false},
        {{1, 1, 0, 3, 0, 0, 5, 1}, false},
        {{1, 1, 9, 3, 0, 0, 5, 1}, false},
        {{1, 1, 4, 0, 0, 0, 5, 1}, false},
        {{1, 1, 4, 7, 0, 0, 5, 1}, false},
        {{1, 1, 8, 2, 0, 0, 5, 1}, false}, // column 8 of an even row is no slot
        {{1, 1, INT_MIN, INT_MAX, 0, 0, 5, 1}, false},
        {{1, 1, 4, 3, 8, 4, 0, 0}, false},
        {{1, 1, 4, 3, 0, 3, 5, 1}, false},
        {{1, 1, 4, 3, 3, 0, 5, 1}, false},
        {{1, 1, 4, 3, 9, 1, 5, 1}, false},
        {{1, 1, 4, 3, 0, 0, 4, 0}, false}, // a move tile is never sent
        {{1, 1, 4, 3, 0, 0, 0, 0}, false},
        {{1, 1, 4, 3, 0, 0, 1, 1}, false},
        {{1, 1, 4, 3, 0, 0, 10, 1}, false},
        {{1, 1, 4, 3, 0, 0, 5, 0}, false},
        {{1, 1, 4, 3, 0, 0, 5, 3}, false},
        {{1, 1, 4, 3, 0, 0, 2, 1}, false},
        {{1, 1, 4, 3, 0, 0, 3, 2}, false},
    };
    // A valid turn has hand slot 1 to 3, row 1 to 6, and column 1 to 8, where 8 exists only in odd
    // rows. A lift is 0, 0 or a board slot. Without a lift, Orvalis and yin-yang take value 0 and
    // the other kinds checked take 1 or 2. With a lift, the element must be a kind other than none
    // or yin-yang.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.turn[1] << " " << c.turn[2] << "," << c.turn[3] << " lift " << c.turn[4]
                     << "," << c.turn[5] << " tile " << c.turn[6] << "/" << c.turn[7]);
        EXPECT_EQ(validTurn(c.turn), c.valid);
    }
}

TEST_F(SlotReader, ATurnIsTakenOnlyWhenItsCounterRises) {
    TGame& g = networkGame(1);
    asConnected(1);
    g.dataID = 1; // this copy, Yang, has sent its first turn
    sendTurn({1, 2, 3, 4, 0, 0, 6, 2});
    read();
    const TTurnData& t = *g.turnData;
    EXPECT_EQ(t.dataID, 1);
    EXPECT_EQ(t.curTile, 2);
    EXPECT_EQ(t.hc, 3);
    EXPECT_EQ(t.hr, 4);
    EXPECT_EQ(t.e, 6);
    EXPECT_EQ(t.s, 2);

    g.turnData->curTile = 0; // the game has started the tile's flight
    sendTurn({1, 3, 5, 5, 0, 0, 7, 1});
    read();
    EXPECT_EQ(t.curTile, 0) << "the same counter again is the turn already taken";
    EXPECT_EQ(t.hc, 3);

    // Once this copy has sent its second turn, counter 2 is the peer's next and is taken, lift
    // included.
    g.dataID = 2;
    sendTurn({2, 1, 6, 1, 2, 2, 5, 1});
    read();
    EXPECT_EQ(t.dataID, 2);
    EXPECT_EQ(t.curTile, 1);
    EXPECT_EQ(t.mc, 2);
    EXPECT_EQ(t.mr, 2);
    EXPECT_EQ(link().isConnected(), 1);
}

TEST_F(SlotReader, ABadTurnIsNotStoredAndEndsTheConnection) {
    TGame& g = networkGame(2);
    asConnected(-1);
    // Hand slot 9 fails validTurn, so the counter and tile stay 0.
    sendTurn({1, 9, 3, 4, 0, 0, 6, 2});
    read();
    EXPECT_EQ(g.turnData->dataID, 0);
    EXPECT_EQ(g.turnData->curTile, 0);
    expectConnectionEnded();
}

// Yang moves first, so the peer's k-th turn must follow this copy's (k-1)-th
// when the peer plays Yang and its k-th when the peer plays Yin.
TEST_F(SlotReader, ATurnOutOfOrderIsNotStoredAndEndsTheConnection) {
    struct Case {
        const char* what;
        int plrMe, ownTurns, lastTaken, counter;
        bool taken;
    } cases[] = {
        {"Yang's first", 2, 0, 0, 1, true},
        {"Yang's second after Yin's first", 2, 1, 1, 2, true},
        {"Yin's first after Yang's", 1, 1, 0, 1, true},
        {"Yin's first before Yang's", 1, 0, 0, 1, false},
        {"Yang's second before Yin's first", 2, 0, 1, 2, false},
        {"Yang skips a counter", 2, 1, 1, 3, false},
        {"Yin skips a counter", 1, 1, 0, 2, false},
    };
    // plrMe 1 is Yang and 2 is Yin. Each counter must be lastTaken + 1, and also ownTurns + 1 from
    // a Yang peer or ownTurns from a Yin peer. So Yang's second before Yin's first, with ownTurns
    // 0 and counter 2, is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        multiplayer = std::make_shared<TMultiplayer>();
        TGame& g = networkGame(c.plrMe);
        g.dataID = c.ownTurns;
        g.turnData->dataID = c.lastTaken;
        asConnected(1);
        sendTurn({c.counter, 2, 3, 4, 0, 0, 6, 2});
        read();
        EXPECT_EQ(g.turnData->dataID, c.taken ? c.counter : c.lastTaken);
        EXPECT_EQ(g.turnData->curTile, c.taken ? 2 : 0);
        if (c.taken)
            EXPECT_EQ(link().isConnected(), 1);
        else
            expectConnectionEnded();
    }
}

TEST_F(SlotReader, CountersAtTheEndsOfTheRangeCompareSafely) {
    TGame& g = networkGame(1);
    asConnected(1);
    // INT_MIN counters for the turn, chat and system message are none of them above the 0 already
    // held, so nothing is taken.
    sendTurn({INT_MIN, 1, 1, 1, 0, 0, 5, 1});
    sendChat(INT_MIN, u"lost");
    peer->SetInt(netind_sysMessage, INT_MIN);
    peer->SetInt(netind_toNetScreen, 1);
    read();
    EXPECT_EQ(g.turnData->curTile, 0);
    EXPECT_TRUE(g.chat->messageList.empty());
    EXPECT_EQ(system->sysMessageID, 0);
    EXPECT_EQ(system->transStatus, statusGameScreen); // only the game's own construction asked

    peer->SetInt(netind_sysMessage, INT_MAX);
    read();
    EXPECT_EQ(system->sysMessageID, 0)
        << "this copy's own count must still be able to rise past it";
    EXPECT_EQ(system->transStatus, statusGameScreen);

    g.dataID = INT_MAX; // turns this far along: the peer's next is the largest counter
    g.turnData->dataID = INT_MAX - 1;
    // The turn counter is one past the last taken, and the chat and system counters exceed theirs.
    // So all three are taken even at INT_MAX, and toNetScreen, still 1, moves the screen.
    sendTurn({INT_MAX, 1, 1, 1, 0, 0, 5, 1});
    sendChat(INT_MAX, u"last");
    peer->SetInt(netind_sysMessage, INT_MAX - 1);
    read();
    EXPECT_EQ(g.turnData->dataID, INT_MAX);
    EXPECT_EQ(g.chat->lastMessageID, INT_MAX);
    ASSERT_EQ(g.chat->messageList.size(), 1u);
    EXPECT_EQ(system->sysMessageID, INT_MAX - 1);
    EXPECT_EQ(system->transStatus, statusNetworkSetup);

    g.turnData->curTile = 0;
    sendTurn({INT_MIN, 2, 2, 2, 0, 0, 5, 1});
    sendChat(INT_MIN, u"wrapped");
    read();
    EXPECT_EQ(g.turnData->curTile, 0) << "a counter does not wrap past the largest one taken";
    EXPECT_EQ(g.chat->messageList.size(), 1u);
}

TEST_F(SlotReader, AMessageOfOnlyTheClockChangesNothing) {
    TGame& g = networkGame(1);
    asConnected(1);
    g.dataID = 1;
    sendTurn({1, 2, 3, 4, 0, 0, 6, 2});
    sendChat(1, u"hi");
    peer->SetInt(netind_sysMessage, 1);
    read();
    g.turnData->curTile = 0;
    system->transStatus = statusGameScreen;

    // Only the ping slot changes. Every counter equals the one already taken, so no turn, chat
    // line or system message is taken again and the screen stays.
    peer->SetInt(TMultiplayer::netind_ping, 123456);
    read();
    EXPECT_EQ(g.turnData->curTile, 0);
    EXPECT_EQ(g.chat->messageList.size(), 1u);
    EXPECT_EQ(system->sysMessageID, 1);
    EXPECT_EQ(system->transStatus, statusGameScreen);
}

TEST_F(SlotReader, SystemMessageLeadsBackToTheNetworkScreenWithOrWithoutAGame) {
    struct Case {
        int ownId, peerId, toNetScreen;
        bool taken, screenChange;
    } cases[] = {
        {0, 1, 1, true, true},
        {0, 1, 0, true, false},
        {5, 3, 1, false, false}, // a peer whose counter was reset by a restart
        {5, 5, 1, false, false},
    };
    // A system message is taken only when its counter exceeds this copy's, and only then, with
    // toNetScreen set, does it move the screen to network setup, with or without a game held.
    for (bool withGame : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "game " << withGame << " own " << c.ownId << " peer " << c.peerId);
            game.reset();
            if (withGame) networkGame(1);
            system->status = statusScoreScreen;
            system->transStatus = statusScoreScreen;
            system->sysMessageID = c.ownId;
            asConnected(-1);
            peer->SetInt(netind_sysMessage, c.peerId);
            peer->SetInt(netind_toNetScreen, c.toNetScreen);
            read();
            EXPECT_EQ(system->sysMessageID, c.taken ? c.peerId : c.ownId);
            EXPECT_EQ(system->transStatus, c.screenChange ? statusNetworkSetup : statusScoreScreen);
        }
    }
}

TEST_F(SlotReader, ChatLinesArriveInThePeersStyleCleanedAndCut) {
    TGame& g = networkGame(1);
    asConnected(1);

    sendChat(1, u"");
    read();
    EXPECT_EQ(g.chat->lastMessageID, 1);
    EXPECT_TRUE(g.chat->messageList.empty()) << "a counter with an empty text adds no line";
    EXPECT_EQ(g.chatMode, 0);

    // The tab, \x01 and the CR LF are dropped, leaving abc.
    sendChat(2, u"a\tb\x01"
                u"c\r\n");
    read();
    ASSERT_EQ(g.chat->messageList.size(), 1u);
    EXPECT_EQ(g.chat->messageList.back().txt, u"abc");
    EXPECT_EQ(g.chat->messageList.back().plr, 2) << "the peer of a Yang copy writes as Yin";
    EXPECT_EQ(g.chatMode, 1) << "a line from the peer opens the panel";
    EXPECT_EQ(g.chat->getActive(), 1);

    // Control characters alone leave nothing, so the counter rises to 3 but no line is added.
    sendChat(3, u"\x1f\x07");
    read();
    EXPECT_EQ(g.chat->lastMessageID, 3);
    EXPECT_EQ(g.chat->messageList.size(), 1u);

    // A 60000-character line is cut by TChat::fitLine to text that fits the chat width less both
    // margins and would overflow with one more W.
    sendChat(4, Text(60000, u'W'));
    read();
    ASSERT_EQ(g.chat->messageList.size(), 2u);
    const Text& cut = g.chat->messageList.back().txt;
    EXPECT_EQ(cut, TChat::fitLine(Text(60000, u'W')));
    // The widths below are measured in the chat font.
    gameText->setFont(TChat::chatFont);
    const int room = TChat::chatWidth - 2 * TChat::inputMargin;
    EXPECT_LE(platform::textWidth(cut), room);
    EXPECT_GT(platform::textWidth(cut + u"W"), room);
    EXPECT_GT(cut.size(), 5u);

    sendChat(3, u"late");
    read();
    EXPECT_EQ(g.chat->messageList.size(), 2u) << "a lagging counter is ignored";
}

// A line from the peer while the player types: what waits in the typed queue still goes in.
TEST_F(SlotReader, APeersLineCostsTheOpenChatNoTypedCharacter) {
    const std::string typing = "half a line, typed";
    // Of the typed line, some characters are already in the field and some still wait in the
    // queue, and each update here takes one. After the peer's line arrives, the remaining updates
    // must still deliver every queued character.
    for (size_t queued : {1u, 7u, 18u}) {
        SCOPED_TRACE(queued);
        TGame& g = networkGame(1);
        asConnected(1);
        g.chat->setActive(1);
        const size_t taken = typing.size() - queued;
        for (size_t i = 0; i < taken; ++i) {
            type(typing.substr(i, 1));
            g.chat->update(0, 0, 0);
        }
        type(typing.substr(taken));
        sendChat(1, u"the peer's line");
        read();
        ASSERT_EQ(g.chat->messageList.size(), 1u);
        EXPECT_EQ(g.chat->messageList.back().plr, 2);
        for (size_t i = 0; i < queued; ++i)
            g.chat->update(0, 0, 0);
        // Together t1 and t2 hold the field's whole text, which must equal the typed line.
        EXPECT_EQ(g.chat->chatField->t1 + g.chat->chatField->t2, platform::fromUtf8(typing));
    }
}

} // namespace
} // namespace orvalis::testing
