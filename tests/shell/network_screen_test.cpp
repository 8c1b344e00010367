// The network set-up screen on loopback: hosting with the side choice and the
// start, joining through the address entry, the link's errors, and the help
// document. The screen's copy is the shared `multiplayer`; its peer is a second
// link in the test, pumped from a thread while the screen's Connect blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "game/game_slots.hpp"
#include "net/enet_transport.hpp"
#include "net/loopback_link.hpp"
#include "platform/stream.hpp"
#include "shell/shell_fixture.hpp"
#include "shell/shell_slots.hpp"
#include "support/presented.hpp"

namespace orvalis::testing {
namespace {

class NetworkScreen : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeMediaPack();
        ASSERT_TRUE(platform::openGraphics(1024, 768, 0, 60));
        hc::setFramePeriodMs(16);
        system = std::make_shared<TSystem>();
        system->status = statusNetworkSetup;
        system->transition = 0.0f;
        system->mpType = 1;
        system->gs = 1;
        system->ds = 0;
        mouse = TMouse::Create("no-such-pointer.png", 40, 43, 2, 21, 4);
        timer = TTimer::create(60.0f);
        gameText = std::make_shared<TGameText>(u"no-such-pack.dat");
        sfx = std::make_shared<TSfx>();
        gfx = std::make_shared<TGfx>();
        multiplayer = std::make_shared<TMultiplayer>();
        const int port = test::freePort();
        ASSERT_NE(port, 0);
        for (TMultiplayer* l : {multiplayer.get(), &peer}) {
            attachPeerReader(*l);
            l->setPort(port);
            l->setTimeout(2000);
        }
    }
    void TearDown() override {
        stopPumping();
        ShellTest::TearDown();
    }

    // One frame as the main loop runs this screen; the peer link runs alongside.
    void frame() {
        platform::clearScreen();
        system->networkScreen();
        multiplayer->update();
        if (!pumping_) peer.update();
        mouse->update();
        platform::flip(platform::Sync::off);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool framesUntil(const std::function<bool()>& done, int limit = 500) {
        for (int i = 0; i < limit && !done(); ++i)
            frame();
        return done();
    }
    void clickAt(int x, int y, int button = 1) {
        schedule(hc::EventKind::move, x, y);
        schedule(hc::EventKind::press, button);
        schedule(hc::EventKind::release, button);
        frames(3);
    }
    // The peer answers on its own thread while this one blocks in the screen's Connect.
    void startPumping() {
        pumping_ = true;
        pump_ = std::thread([this] {
            while (pumping_) {
                peer.update();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void stopPumping() {
        pumping_ = false;
        if (pump_.joinable()) pump_.join();
    }
    bool bothConnected() { return multiplayer->isConnected() && peer.isConnected(); }
    // Lit pixels of the last frame below the lowest option of every state.
    static int litBelowTheOptions() { return test::litPixels(530, 515, 880, 620); }

    // The screen hosts; the peer joins it.
    void hostAndBeJoined() {
        clickAt(670, 310); // HOST GAME
        ASSERT_EQ(multiplayer->getConnectionType(), 1);
        beJoined();
    }
    void beJoined() {
        test::joinOnLoopback(*multiplayer, peer);
        ASSERT_TRUE(framesUntil([&] { return bothConnected(); }));
    }
    // The peer hosts; the screen joins it with the address it holds.
    void joinThePeer() {
        peer.startHost();
        clickAt(670, 350); // JOIN GAME
        ASSERT_EQ(multiplayer->getConnectionType(), -1);
        startPumping();
        clickAt(545, 390); // Connect
        stopPumping();
        ASSERT_TRUE(framesUntil([&] { return bothConnected(); }));
    }
    void peerStarts(int style, int deck, int yang, int yin) {
        peer.setInt(netind_start, 1);
        peer.setInt(netind_style, style);
        peer.setInt(netind_deck, deck);
        peer.setInt(netind_yang, yang);
        peer.setInt(netind_yin, yin);
    }

    TMultiplayer peer;
    std::atomic<bool> pumping_{false};
    std::thread pump_;
};

TEST_F(NetworkScreen, HostWaitsWithPlayGameDisabledUntilJoined) {
    clickAt(670, 310);
    EXPECT_EQ(multiplayer->getConnectionType(), 1);
    EXPECT_EQ(system->plr1, 0);
    EXPECT_EQ(system->plr2, -1);
    EXPECT_EQ(multiplayer->getInternetIp(), u"Unknown") << "no look-up service is set";
    clickAt(545, 485); // PLAY GAME
    EXPECT_FALSE(game);
    EXPECT_EQ(multiplayer->localObj->GetInt(netind_start), 0);
}

TEST_F(NetworkScreen, HostSwapsTheSidesAndStartsTheGame) {
    system->gs = 3;
    system->ds = 1;
    hostAndBeJoined();
    clickAt(560, 305); // "Yang Player:", left click
    EXPECT_EQ(system->plr1, -1);
    EXPECT_EQ(system->plr2, 0);
    clickAt(560, 335, 2); // "Yin Player:", right click
    EXPECT_EQ(system->plr1, 0);
    EXPECT_EQ(system->plr2, -1);
    clickAt(560, 305, 2);
    EXPECT_EQ(system->plr1, -1);
    EXPECT_EQ(system->plr2, 0);

    clickAt(545, 485); // PLAY GAME
    ASSERT_TRUE(game);
    EXPECT_EQ(game->mpType, 1);
    EXPECT_EQ(game->style, 3);
    EXPECT_EQ(game->size, 1);
    EXPECT_EQ(game->plrLevel[1], -1);
    EXPECT_EQ(game->plrLevel[2], 0);
    EXPECT_EQ(game->plrMe, 2);
    EXPECT_EQ(system->transStatus, statusGameScreen);

    ASSERT_TRUE(
        framesUntil([&] { return peer.remoteObj && peer.remoteObj->GetInt(netind_start) == 1; }));
    const ReplixObject& sent = *peer.remoteObj;
    EXPECT_EQ(sent.GetInt(netind_style), 3);
    EXPECT_EQ(sent.GetInt(netind_deck), 1);
    EXPECT_EQ(sent.GetInt(netind_yang), -1);
    EXPECT_EQ(sent.GetInt(netind_yin), 0);
}

TEST_F(NetworkScreen, JoinShowsTheAddressEntryActiveOnlyWhenEmpty) {
    for (const Text& address : {Text(u"127.0.0.1"), Text()}) {
        SCOPED_TRACE(platform::toUtf8(address));
        multiplayer->disconnect();
        frames(6);
        system->hostIp = address;
        clickAt(670, 350);
        ASSERT_TRUE(system->inputField);
        EXPECT_EQ(system->inputField->getActive(), address.empty() ? 1 : 0);
        EXPECT_EQ(system->inputField->t1, address);
        EXPECT_EQ(system->plr1, 0);
        EXPECT_EQ(system->plr2, 0);
    }
    // Only digits and points, at most 15 of them, and Enter does not connect.
    for (const char* c : {"1", "x", "2", ".", "3"}) {
        typeText(c);
        frame();
    }
    frames(2);
    EXPECT_EQ(system->hostIp, u"12.3");
    for (int i = 0; i < 20; ++i) {
        typeText("4");
        frame();
    }
    frames(2);
    EXPECT_EQ(system->hostIp.size(), 15u);
    tapKey(platform::vk::enter);
    frames(3);
    EXPECT_EQ(multiplayer->getConnectionType(), -1);
    EXPECT_TRUE(system->inputField);
}

TEST_F(NetworkScreen, ClientCreatesItsGameFromTheHostsValues) {
    system->hostIp = u"127.0.0.1";
    joinThePeer();
    EXPECT_FALSE(system->inputField);
    peerStarts(2, 1, -1, 0);
    ASSERT_TRUE(framesUntil([&] { return game != nullptr; }));
    EXPECT_EQ(system->gs, 2);
    EXPECT_EQ(system->ds, 1);
    EXPECT_EQ(game->mpType, 1);
    EXPECT_EQ(game->style, 2);
    EXPECT_EQ(game->size, 1);
    EXPECT_EQ(game->plrLevel[1], 0) << "the client sees its own side as 0";
    EXPECT_EQ(game->plrLevel[2], -1);
    EXPECT_EQ(game->plrMe, 1);
}

TEST_F(NetworkScreen, UnusableHostValuesEndTheConnectionWithAnError) {
    system->hostIp = u"127.0.0.1";
    joinThePeer();
    peerStarts(4, 0, 0, -1); // Solitaire is no network style
    ASSERT_TRUE(framesUntil([&] { return !system->netMessage.empty(); }));
    EXPECT_FALSE(game);
    EXPECT_EQ(system->netMessage, u"Connect failed");
    EXPECT_EQ(multiplayer->getConnectionType(), 0);
    EXPECT_EQ(system->gs, 1);
    ASSERT_TRUE(framesUntil([&] { return peer.getConnectionType() == 0; }));
}

TEST_F(NetworkScreen, LinkErrorsShowUntilContinue) {
    ReplixHost squatter(makeEnetTransport());
    ASSERT_TRUE(squatter.Listen(multiplayer->getPort()));
    clickAt(670, 310); // HOST GAME on a taken port
    frame();           // the error is taken in the frame after the click
    EXPECT_EQ(multiplayer->getConnectionType(), 0);
    EXPECT_EQ(system->netMessage, u"Listen failed");

    clickAt(670, 370); // CONTINUE
    EXPECT_TRUE(system->netMessage.empty());
    EXPECT_GT(multiplayer->restartHost, 0) << "the link is rebuilt afresh";

    system->hostIp = u"1.2.3"; // digits and points, but no address: fails at once
    clickAt(670, 350);
    clickAt(545, 390);
    frame();
    EXPECT_EQ(system->netMessage, u"Connect failed");
    EXPECT_EQ(system->hostIp, u"1.2.3") << "the typed address stays";
    EXPECT_FALSE(system->inputField);
}

TEST_F(NetworkScreen, ACopyTurnedAwayByABusyHostShowsConnectFailed) {
    TMultiplayer opponent;
    opponent.setPort(peer.getPort());
    peer.startHost();
    test::joinOnLoopback(peer, opponent);
    for (int i = 0; i < 500 && !(peer.isConnected() && opponent.isConnected()); ++i) {
        peer.update();
        opponent.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(peer.isConnected());
    system->hostIp = u"127.0.0.1";
    clickAt(670, 350); // JOIN GAME
    startPumping();
    clickAt(545, 390); // Connect: the transport lets it in, the host turns it away
    stopPumping();
    ASSERT_TRUE(framesUntil([&] { return !system->netMessage.empty(); }));
    EXPECT_EQ(system->netMessage, u"Connect failed");
    EXPECT_EQ(multiplayer->getConnectionType(), 0);
    EXPECT_TRUE(peer.isConnected()) << "the host keeps its opponent";
}

TEST_F(NetworkScreen, HostGameRightAfterADisconnectListensAgain) {
    hostAndBeJoined();
    peer.disconnect();
    ASSERT_TRUE(framesUntil([&] { return multiplayer->getConnectionType() == 0; }));
    ASSERT_GT(multiplayer->restartHost, 0) << "the old host still holds the port";
    clickAt(670, 310); // HOST GAME
    EXPECT_EQ(multiplayer->getConnectionType(), 1);
    frame();
    EXPECT_TRUE(system->netMessage.empty());
    frames(5); // the peer's own rebuild
    beJoined();
}

TEST_F(NetworkScreen, NetworkHelpOpensTheDocumentFromEitherPlace) {
    clickAt(670, 470); // idle: y 465
    ASSERT_EQ(hc::record().opened.size(), 1u);
    EXPECT_TRUE(hc::record().opened[0].ends_with("/docs/Network%20Help.rtf"))
        << hc::record().opened[0];
    clickAt(670, 310); // HOST GAME
    clickAt(670, 470);
    EXPECT_EQ(hc::record().opened.size(), 1u);
    clickAt(670, 440); // hosting: y 435
    EXPECT_EQ(hc::record().opened.size(), 2u);
    EXPECT_EQ(system->status, statusNetworkSetup);
}

TEST_F(NetworkScreen, AHelpTheDesktopCannotOpenIsToldOnTheScreenWithItsPath) {
    frame();
    ASSERT_EQ(litBelowTheOptions(), 0);
    clickAt(670, 470); // NETWORK HELP, opened
    EXPECT_TRUE(system->helpProblem().empty());
    EXPECT_EQ(litBelowTheOptions(), 0) << "an opened help leaves the screen as it was";

    hc::setOpensFail(true);
    clickAt(670, 470);
    ASSERT_EQ(hc::record().opened.size(), 2u);
    const std::vector<Text> problem = system->helpProblem();
    ASSERT_EQ(problem.size(), 2u);
    EXPECT_EQ(problem[0], u"The network help could not be opened.");
    EXPECT_EQ(problem[1], u"It is the file docs/Network Help.rtf");
    EXPECT_GT(litBelowTheOptions(), 500) << "the screen says so";
    clickAt(670, 310); // HOST GAME: still told, below the host's options
    ASSERT_EQ(multiplayer->getConnectionType(), 1);
    EXPECT_GT(litBelowTheOptions(), 500);

    system->transStatus = statusNetworkSetup; // a new visit starts without it
    system->newStatus();
    frame();
    EXPECT_TRUE(system->helpProblem().empty());
    EXPECT_EQ(litBelowTheOptions(), 0);
}

// Drawn in the game's own small font, each line within the panel, and no third one.
TEST_F(NetworkScreen, AHelpThatCannotBeOpenedIsToldInTwoLinesWithTheFileNameWhole) {
    const char* dir = std::getenv("ORVALIS_GAME_DIR");
    if (!dir) GTEST_SKIP() << "no program folder with the game's fonts";
    gameText = std::make_shared<TGameText>(platform::fromUtf8(std::string(dir) + "/data2.dat"));
    ASSERT_TRUE(gameText->fonts[1]) << "the game's font loads";
    hc::setOpensFail(true);
    clickAt(670, 470);
    const std::vector<Text> problem = system->helpProblem();
    ASSERT_EQ(problem.size(), 2u);
    EXPECT_NE(problem[1].find(u"Network Help.rtf"), Text::npos) << platform::toUtf8(problem[1]);
    gameText->setFont(1);
    for (const Text& line : problem)
        EXPECT_LE(platform::textWidth(line), 880 - 540) << platform::toUtf8(line);
    EXPECT_GT(test::litPixels(530, 515, 880, 540), 100) << "the first line";
    EXPECT_GT(test::litPixels(530, 540, 880, 562), 100) << "the second line";
    EXPECT_EQ(test::litPixels(530, 563, 880, 620), 0) << "a third line";
}

// An opener that takes seconds to fail (xdg-open without a desktop) is the
// only one: clicks meanwhile start none, and one settled lets the next start.
TEST_F(NetworkScreen, NetworkHelpStartsNoOpenerWhileOneRuns) {
    hc::setOpensWait(true);
    hc::setOpensFail(true);
    for (int i = 0; i < 20; ++i)
        clickAt(670, 470);
    EXPECT_EQ(hc::record().opened.size(), 1u);
    EXPECT_TRUE(system->helpProblem().empty()) << "not told before it has failed";
    hc::settleOpens();
    frame();
    EXPECT_EQ(system->helpProblem().size(), 2u);
    clickAt(670, 470);
    EXPECT_EQ(hc::record().opened.size(), 2u) << "a failed one lets the next start";
    clickAt(670, 470);
    EXPECT_EQ(hc::record().opened.size(), 2u);
    hc::setOpensFail(false);
    hc::settleOpens();
    clickAt(670, 470);
    EXPECT_EQ(hc::record().opened.size(), 3u) << "so does an opened one";
}

} // namespace
} // namespace orvalis::testing
