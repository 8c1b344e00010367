// Turns from the network peer as the whole program meets them. This copy hosts
// a Tiger game and plays Yin; the peer is a second link in this process, over
// ENet on loopback, that joins and plays Yang by writing its turn slots
// itself, with a game record of its own that reads this copy's slots. Honest
// turns fly in and the game goes on; a turn its sender could not have played
// ends the game on both sides as a lost connection does, and the dialog that
// says so shows once.
#include "play_fixture.hpp"

#include <atomic>
#include <chrono>
#include <thread>

#include "game/chat.hpp"
#include "game/game_slots.hpp"
#include "game/turn_data.hpp"
#include "net/enet_transport.hpp"
#include "net/replication.hpp"
#include "shell/shell_slots.hpp"

#include <enet/enet.h>

namespace orvalis::testing {
namespace {

// Far more frames than any wait here needs; each gives the packets a real millisecond.
constexpr int frameLimit = 5000;
const Text disconnectText = u"Opponent disconnected.\\n\\nGame has ended.";

int freePort() {
    ReplixHost probe(makeEnetTransport());
    return probe.Listen(0) ? probe.boundPort() : 0;
}

class RemoteTurnTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (HasFatalFailure()) return;
        writeOptions("playerPrompt:\t0\r\n");
        toMainMenu();
        const int port = freePort();
        ASSERT_NE(port, 0);
        attachPeerReader(peer);
        for (TMultiplayer* l : {multiplayer.get(), &peer}) {
            l->setPort(port);
            l->setTimeout(60000);
        }
        multiplayer->startHost();
        ASSERT_EQ(multiplayer->getConnectionType(), 1);
        peer.startClient();
        peer.update(); // its object must reach the host as created first
        std::atomic<bool> connecting{true};
        std::thread answer([&] {
            while (connecting) {
                multiplayer->update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        peer.connectToHost(u"127.0.0.1");
        connecting = false;
        answer.join();
        ASSERT_TRUE(tickUntil([&] { return multiplayer->isConnected() && peer.isConnected(); }));

        // As the host sees it: Yang the remote player, Yin this copy's.
        game = TGame::create(styleTiger, deckSmall, levelRemote, levelHuman, 1);
        senderGame = std::make_shared<TGame>();
        senderGame->mpType = 1;
        senderGame->plrMe = yang;
        senderGame->chat = std::make_shared<TChat>();
        ASSERT_TRUE(tickUntil([] {
            return system->status == statusGameScreen && system->transInc == 0.0f &&
                   game->fadeInDelay == 0 && !system->lockInput;
        }));
        ASSERT_EQ(game->plrMe, yin);
        ASSERT_EQ(game->plr, yang);
        // Yang's wood and Yin's fire of value 2 on both copies' boards.
        put(2, 2, yang, kindWood, 1);
        put(6, 2, yin, kindFire, 2);
    }
    void TearDown() override {
        senderGame.reset();
        peer.disconnect();
        PlayTest::TearDown();
    }

    void put(int c, int r, int owner, int element, int value) {
        game->setBoardTile(c, r, owner, element, value, 0);
        game->tiles[c][r].alpha = 1.0f;
    }
    // One frame of this copy, one of the peer, and a real millisecond for the packets.
    void tick() {
        runFrame();
        std::swap(game, senderGame); // the peer's link reads into the peer's own game
        peer.update();
        std::swap(game, senderGame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool tickUntil(const std::function<bool()>& done) {
        return runUntil(done, frameLimit, [this] { tick(); });
    }
    // The peer places a tile: its counter and the eight values in one frame.
    void send(const TTurnData& t) {
        senderGame->dataID = t.dataID;
        const int values[8] = {t.dataID, t.curTile, t.hc, t.hr, t.mc, t.mr, t.e, t.s};
        for (int k = 0; k < 8; ++k)
            peer.setInt(netind_turnData + k, values[k]);
    }
    // The peer's turn has flown in and Yin's turn has begun, all at rest.
    bool yinToMove() const {
        return game->plr == yin && !game->nextTurn && !game->moveCpuTile &&
               !system->effectsInProgress;
    }
    // OK on the disconnect dialog, then the fade to the score screen:
    // the number of frames in which the dialog showed again.
    int answerTheDialog() {
        tap(game->netDialog->x + 340 + 10, game->netDialog->y + 210 + 8);
        int shownAgain = 0;
        tickUntil([&] {
            if (system->status == statusGameScreen && game->netDialog) ++shownAgain;
            return system->status == statusScoreScreen && system->transInc == 0.0f;
        });
        return shownAgain;
    }
    void tap(int x, int y) {
        click(x, y);
        for (int i = 0; i < 3; ++i)
            tick();
    }

    TMultiplayer peer;
    std::shared_ptr<TGame> senderGame;
};

struct Honest {
    const char* name;
    TTurnData turn;
    int owner, element, value; // at the target once it has landed
};

void PrintTo(const Honest& h, std::ostream* os) {
    *os << h.name;
}

class HonestTurnTest : public RemoteTurnTest, public ::testing::WithParamInterface<Honest> {};

TEST_P(HonestTurnTest, FliesInAndTheGameGoesOn) {
    const Honest& h = GetParam();
    send(h.turn);
    bool flew = false;
    ASSERT_TRUE(tickUntil([&] {
        flew = flew || game->moveCpuTile;
        return yinToMove();
    })) << state();
    EXPECT_TRUE(flew);
    const TTile& target = game->tiles[h.turn.hc][h.turn.hr];
    EXPECT_EQ(target.plr, h.owner);
    EXPECT_EQ(target.element, h.element);
    EXPECT_EQ(target.score, h.value);
    if (h.turn.mc != 0) {
        EXPECT_EQ(game->tiles[h.turn.mc][h.turn.mr].plr, noPlayer) << "the lifted tile has left";
    }
    EXPECT_EQ(multiplayer->isConnected(), 1);
    EXPECT_FALSE(game->netDialog);

    // Yin answers, and the peer takes that turn in its order too.
    Player player;
    ASSERT_TRUE(tickUntil([&] {
        if (game->dataID == 1) return true;
        player.step();
        return false;
    })) << state();
    ASSERT_TRUE(tickUntil([&] { return senderGame->turnData->dataID == 1; }));
    EXPECT_EQ(peer.isConnected(), 1);
    EXPECT_EQ(multiplayer->isConnected(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, HonestTurnTest,
    ::testing::Values(Honest{"ElementTile", {1, 2, 4, 3, 0, 0, kindWater, 2}, yang, kindWater, 2},
                      Honest{"MoveTile", {1, 1, 4, 3, 2, 2, kindWood, 1}, yang, kindWood, 1},
                      Honest{"YinYangTile", {1, 3, 6, 2, 0, 0, kindYinYang, 0}, yang, kindFire, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    TTurnData first; // an honest turn taken before, when its counter is not 0
    TTurnData turn;
};

void PrintTo(const Refused& k, std::ostream* os) {
    *os << k.name;
}

class RefusedTurnTest : public RemoteTurnTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTurnTest, EndsTheGameOnBothSidesWithTheMessageShownOnce) {
    const Refused& k = GetParam();
    if (k.first.dataID != 0) {
        send(k.first);
        ASSERT_TRUE(tickUntil([] { return game->plr == yin; })) << state();
    }
    send(k.turn);
    ASSERT_TRUE(tickUntil([] { return game->netDialog != nullptr; })) << state();
    EXPECT_EQ(game->netDialog->bodyTxt, disconnectText);
    EXPECT_EQ(game->moveCpuTile, 0) << "the turn does not fly";
    EXPECT_EQ(game->tiles[2][2].plr, yang) << "nor does it change the board";
    EXPECT_EQ(game->tiles[6][2].plr, yin);
    EXPECT_EQ(game->tiles[6][2].element, kindFire);
    EXPECT_TRUE(tickUntil([&] { return !peer.isConnected(); }))
        << "the sender's copy sees the peer leave";
    EXPECT_EQ(answerTheDialog(), 0);
    EXPECT_EQ(system->status, statusScoreScreen);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, RefusedTurnTest,
    ::testing::Values(Refused{"OntoAnOccupiedSlot", {}, {1, 1, 6, 2, 0, 0, kindWater, 1}},
                      Refused{"SentDuringTheReceiversTurn",
                              {1, 1, 4, 3, 0, 0, kindWater, 1},
                              {2, 2, 5, 5, 0, 0, kindFire, 1}},
                      Refused{"WithASkippedCounter", {}, {2, 1, 4, 3, 0, 0, kindWater, 1}},
                      Refused{
                          "LiftingATileTheSenderDoesNotOwn", {}, {1, 1, 4, 3, 6, 2, kindFire, 2}},
                      Refused{"LiftingWithABadElement", {}, {1, 1, 4, 3, 2, 2, 0, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// The peer's reply may come while this copy's own move still sparks, before
// its turn has passed to the peer: it is kept and played once the turn passes.
TEST_F(RemoteTurnTest, AReplyDuringTheEffectsOfTheOwnMoveIsPlayedOnceTheyEnd) {
    send({1, 2, 1, 1, 0, 0, kindWater, 1});
    ASSERT_TRUE(tickUntil([&] { return yinToMove(); })) << state();
    // Yin's fire between two Yin woods creates fire, with its sparks.
    put(4, 3, yin, kindWood, 1);
    put(5, 3, yin, kindWood, 1);
    game->setHandTile(1, yin, yin, kindFire, 1);
    game->setValidTiles();
    tap(game->hand[1][yin].x, game->hand[1][yin].y);
    ASSERT_EQ(game->curTile, 1);
    tap(game->tiles[4][4].x, game->tiles[4][4].y);
    ASSERT_EQ(game->dataID, 1) << state();
    ASSERT_EQ(game->score[kindFire][kindSeng][yin], 1);
    ASSERT_TRUE(system->effectsInProgress);
    ASSERT_EQ(game->plr, yin) << "the turn has not passed yet";

    send({2, 1, 8, 1, 0, 0, kindEarth, 1});
    bool arrivedEarly = false;
    ASSERT_TRUE(tickUntil([&] {
        arrivedEarly = arrivedEarly || (game->turnData->dataID == 2 && game->plr == yin);
        return game->plr == yang && game->moveCpuTile;
    })) << state();
    EXPECT_TRUE(arrivedEarly) << "taken in while the sparks ran";
    ASSERT_TRUE(tickUntil([&] { return yinToMove(); })) << state();
    EXPECT_EQ(game->tiles[8][1].plr, yang);
    EXPECT_EQ(game->tiles[8][1].element, kindEarth);
    EXPECT_EQ(multiplayer->isConnected(), 1);
    EXPECT_EQ(peer.isConnected(), 1);
    EXPECT_FALSE(game->netDialog);
}

// The peer places its tile and hangs up at once; its copy has the tile on the
// board, so this one plays the turn, with its effects, before it reports the
// hang-up. The hang-up is heard with the turn, or during its flight; or the
// peer flushes it at once, and this copy reads both from its socket in one go,
// or it hangs up without waiting for an answer.
struct HangUp {
    enum How { withTheTurn, duringTheFlight, flushedAtOnce, withoutWaiting };
    const char* name;
    How how;
};

void PrintTo(const HangUp& h, std::ostream* os) {
    *os << h.name;
}

class HangUpTest : public RemoteTurnTest, public ::testing::WithParamInterface<HangUp> {};

TEST_P(HangUpTest, TheTurnSentBeforeItIsPlayedFirst) {
    // Yang's fire between two Yang woods creates fire, with its sparks.
    put(4, 3, yang, kindWood, 1);
    put(5, 3, yang, kindWood, 1);
    send({1, 2, 4, 4, 0, 0, kindFire, 1});
    std::swap(game, senderGame);
    peer.update();
    std::swap(game, senderGame);
    const auto sent = peer.host->peerHandles();
    ASSERT_EQ(sent.size(), 1u);
    auto* toHost = static_cast<ENetPeer*>(const_cast<void*>(sent.front()));
    const HangUp::How how = GetParam().how;
    if (how == HangUp::withoutWaiting) {
        enet_peer_disconnect_now(toHost, 0);
    } else if (how == HangUp::flushedAtOnce) {
        enet_peer_disconnect(toHost, 0);
        enet_host_flush(toHost->host);
    } else {
        enet_peer_disconnect(toHost, 0);
        ASSERT_TRUE(tickUntil([&] {
            return how == HangUp::duringTheFlight ? game->moveCpuTile != 0
                                                  : game->turnData->dataID == 1;
        })) << state();
        // ENet's own notice may come later than the hang-up: this copy's end of it.
        for (PeerHandle h : multiplayer->host->peerHandles())
            multiplayer->host->disconnectPeer(h);
    }
    bool sparked = false;
    ASSERT_TRUE(tickUntil([&] {
        sparked = sparked || system->effectsInProgress;
        return game->netDialog != nullptr;
    })) << state();
    EXPECT_TRUE(sparked);
    EXPECT_FALSE(system->effectsInProgress) << "the dialog waits for the effects";
    EXPECT_EQ(game->moveCpuTile, 0);
    EXPECT_EQ(game->score[kindFire][kindSeng][yang], 1)
        << "the fire was created, as on the sender's copy";
    EXPECT_EQ(game->netDialog->bodyTxt, disconnectText);
    EXPECT_EQ(answerTheDialog(), 0);
    EXPECT_EQ(system->status, statusScoreScreen);
}

INSTANTIATE_TEST_SUITE_P(Turns, HangUpTest,
                         ::testing::Values(HangUp{"WithTheTurn", HangUp::withTheTurn},
                                           HangUp{"DuringTheFlight", HangUp::duringTheFlight},
                                           HangUp{"FlushedAtOnce", HangUp::flushedAtOnce},
                                           HangUp{"WithoutWaiting", HangUp::withoutWaiting}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteTurnTest, TheDisconnectDialogShowsOnceWhenThePeerLeaves) {
    peer.disconnect();
    ASSERT_TRUE(tickUntil([] { return game->netDialog != nullptr; })) << state();
    EXPECT_EQ(game->netDialog->bodyTxt, disconnectText);
    EXPECT_EQ(answerTheDialog(), 0) << "not again during the fade to the score screen";
    EXPECT_EQ(system->status, statusScoreScreen);
    EXPECT_EQ(game->scoreMode, 1);
}

} // namespace
} // namespace orvalis::testing
