// Two copies of the whole program on loopback, each in its own process (the
// platform is one state per process): the child hosts and plays Yang, this
// process joins and plays Yin, both driven by scripted clicks through the
// network set-up screen and the game screen. They exchange a chat line each
// way, play three turns each and compare their boards, then the host leaves
// and the client must show the disconnect dialog; or they play a whole game,
// compare the final boards and scores, and "Play Again" leads both back to
// the network set-up screen. The copies meet through files in a shared folder.
#include "play_fixture.hpp"

#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

#include "game/chat.hpp"
#include "net/enet_transport.hpp"
#include "net/replication.hpp"
#include "platform/input.hpp"
#include "support/stop_signals.hpp"

namespace orvalis::testing {
namespace {

constexpr int turnsEach = 3;
// Far more frames than any wait here needs; frames, not seconds, so that a
// loaded machine only makes the wait longer.
constexpr int frameLimit = 60000;
// The link's time-out in the copies' fake clocks: no stall of the other
// process under load may pass for a lost connection.
constexpr int linkTimeoutMs = 600000;

int freePort() {
    ReplixHost probe(makeEnetTransport());
    return probe.Listen(0) ? probe.boundPort() : 0;
}

// Whole or not at all: the other copy looks for the file while it is written.
void writeFile(const fs::path& p, const std::string& s) {
    const fs::path part = p.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << s;
    }
    fs::rename(part, p);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The board and the scores as both copies must see them.
std::string boardRecord(const TGame& g) {
    std::string s;
    for (int r = 1; r <= boardRows; ++r)
        for (int c = 1; c <= boardColumns; ++c) {
            const TTile& t = g.tiles[c][r];
            s += std::to_string(t.plr) + ":" + std::to_string(t.element) + ":" +
                 std::to_string(t.score) + " ";
        }
    for (int p = 1; p <= 2; ++p)
        s += "| " + std::to_string(g.getScore(p, 1));
    return s;
}

bool heardLine(const TGame& g, const Text& line) {
    if (!g.chat) return false;
    for (const auto& m : g.chat->messageList)
        if (m.txt == line) return true;
    return false;
}

// After the given number of turns of each side, Yang to move and all at rest.
bool atRestAfterTurns(const TGame& g) {
    return g.turnNum == turnsEach + 1 && g.plr == yang && !g.nextTurn && !g.moveCpuTile &&
           !system->effectsInProgress;
}

// What the hosting copy does once the client has joined.
enum class HostPlan {
    turnsAndChat, // a chat line, three turns each, then it leaves
    wholeGame,    // plays to the end and chooses "Play Again"
    waitForLeave, // waits until the client has gone
};

class NetworkPlayTest : public PlayTest {
  protected:
    // One frame and a real millisecond for the peer's packets.
    void tick() {
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits for a state, however long the frames take; gives up early only
    // once the other copy can no longer bring it about.
    bool tickUntil(const std::function<bool()>& done) {
        for (int i = 0; i < frameLimit; ++i) {
            if (done()) return true;
            if (peerGone()) break;
            tick();
        }
        return done();
    }
    std::function<bool()> peerGone = [] { return false; };
    void tap(int x, int y) {
        click(x, y);
        for (int i = 0; i < 3; ++i)
            tick();
    }
    // To the network set-up screen through the game set-up screen's "SETUP GAME".
    void toNetworkScreen(int port) {
        writeOptions("gameStyle:\t1\r\ndeckSize:\t0\r\nmultiplayer:\t1\r\nyangPlayer:"
                     "\t0\r\nyinPlayer:\t0\r\n"
                     "playerPrompt:\t0\r\n");
        toMainMenu();
        clickOption(u"NEW GAME", TSystem::menuX, TSystem::menuY + 15, true);
        runUntilStatus(statusGameSetup);
        clickOption(u"SETUP GAME", 530, 480, false);
        runUntilStatus(statusNetworkSetup);
        multiplayer->setPort(port);
        multiplayer->setTimeout(linkTimeoutMs);
        system->hostIp = u"127.0.0.1";
    }
    void sendChat(const std::string& line) {
        if (game->chatMode == 0)
            tap(978 + 15, 15 + 34 * 3 + 15); // the chat button; a peer's line opens it too
        for (char c : line) {
            hc::schedule({hc::frameNumber(), hc::EventKind::text, 0, 0, 0, std::string(1, c)});
            tick();
        }
        hc::schedule({hc::frameNumber(), hc::EventKind::keyDown, 0, 0, platform::vk::enter});
        hc::schedule({hc::frameNumber(), hc::EventKind::keyUp, 0, 0, platform::vk::enter});
        for (int i = 0; i < 3; ++i)
            tick();
    }
    // Plays this copy's turns until the board is at rest after turnsEach turns of each side.
    bool playTurns(Player& player) {
        return tickUntil([&] {
            if (atRestAfterTurns(*game)) return true;
            player.step();
            return false;
        });
    }

    // Plays this copy's turns to the score screen; a disconnect on the way
    // (a side that cannot place hangs up) is answered with the dialog's OK.
    bool playToTheEnd(Player& player) {
        return tickUntil([&] {
            if (system->status == statusScoreScreen && settled()) return true;
            if (system->status != statusGameScreen) return false;
            if (game->netDialog) {
                tap(game->netDialog->x + 340 + 10, game->netDialog->y + 210 + 8);
                return false;
            }
            player.step();
            return false;
        });
    }

    // The child's whole part; its result is its exit code, its complaint a file.
    int hostSide(int port, const fs::path& talk, HostPlan plan) {
        auto fail = [&](const std::string& why) {
            writeFile(talk / "host-failed", why + " (" + state() + ")");
            return 1;
        };
        toNetworkScreen(port);
        if (system->status != statusNetworkSetup) return fail("no network screen");
        tap(670, 310); // HOST GAME
        if (multiplayer->getConnectionType() != 1) return fail("not hosting");
        writeFile(talk / "hosting", "");
        if (!tickUntil([] { return multiplayer->isConnected() != 0; }))
            return fail("nobody joined");
        tap(545, 485); // PLAY GAME
        if (!tickUntil([] {
                return game && system->status == statusGameScreen && game->fadeInDelay == 0;
            }))
            return fail("no game");
        if (!tickUntil([] { return !system->lockInput; })) return fail("input stays locked");
        if (plan == HostPlan::waitForLeave) {
            if (!tickUntil([] { return game->netDialog != nullptr; }))
                return fail("the client's leaving was not seen");
            return 0;
        }
        if (plan == HostPlan::wholeGame) {
            Player player;
            if (!playToTheEnd(player)) return fail("game not ended");
            writeFile(talk / "host-board", boardRecord(*game));
            if (!tickUntil([&] { return fs::exists(talk / "client-board"); }))
                return fail("client board missing");
            clickOption(u"Play Again", 512, 655, true);
            if (!tickUntil([this] { return system->status == statusNetworkSetup && settled(); }))
                return fail("no network screen again");
            for (int i = 0; i < 20; ++i)
                tick();
            return 0;
        }
        sendChat("hello from yang");
        if (!heardLine(*game, u"hello from yang")) return fail("own chat line not sent");
        Player player;
        if (!playTurns(player)) return fail("turns not played");
        if (!tickUntil([] { return heardLine(*game, u"hello from yin"); }))
            return fail("no chat line heard");
        writeFile(talk / "host-board", boardRecord(*game));
        if (!tickUntil([&] { return fs::exists(talk / "client-board"); }))
            return fail("client board missing");
        tap(978 + 15, 15 + 15); // the menu button: a network game asks first
        if (!game->quitDialog) return fail("no quit dialog");
        tap(game->quitDialog->x + 15 + 10, game->quitDialog->y + 210 + 8); // YES
        if (!tickUntil([] { return system->status == statusMainMenu; }))
            return fail("did not leave");
        for (int i = 0; i < 20; ++i)
            tick();
        return 0;
    }
};

// The fixture's own part: the host forked off in a copy of the program
// folder, and this copy at the network set-up screen, joined to it.
class TwoCopies : public NetworkPlayTest {
  protected:
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        NetworkPlayTest::TearDown();
    }
    void joinAHost(HostPlan plan) {
        const int port = freePort();
        ASSERT_NE(port, 0);
        talk_ = dir_ / "talk";
        fs::create_directory(talk_);
        const fs::path hostDir = dir_ / "host";
        fs::create_directory(hostDir);
        for (const char* part : {"gfx", "sfx", "data.dat", "data2.dat", "tips.dat"})
            fs::copy(dir_ / part, hostDir / part, fs::copy_options::recursive);
        const pid_t parent = getpid();
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            peerGone = [parent] { return getppid() != parent; };
            fs::current_path(hostDir);
            const int code = hostSide(port, talk_, plan);
            releaseSharedObjects();
            _exit(code);
        }
        peerGone = [this] { return !hostSays().empty() || hostFailed(); };
        toNetworkScreen(port);
        ASSERT_TRUE(tickUntil([&] { return fs::exists(talk_ / "hosting") || !hostSays().empty(); }))
            << "host never listened";
        ASSERT_EQ(hostSays(), "");
        clickAndRun(670, 350); // JOIN GAME
        ASSERT_EQ(multiplayer->getConnectionType(), -1);
        clickAndRun(545, 390); // Connect: blocks until the host answers
        ASSERT_TRUE(tickUntil([] { return multiplayer->isConnected() != 0; })) << hostSays();
        ASSERT_TRUE(tickUntil([] {
            return game && system->status == statusGameScreen && game->fadeInDelay == 0;
        })) << hostSays();
        EXPECT_EQ(game->plrLevel[yang], levelRemote);
        EXPECT_EQ(game->plrLevel[yin], levelHuman);
        ASSERT_TRUE(tickUntil([] { return !system->lockInput; })) << hostSays();
    }
    std::string hostSays() const {
        return fs::exists(talk_ / "host-failed") ? readFile(talk_ / "host-failed") : std::string();
    }
    // Whether the host has ended, its status kept once it has.
    bool hostExited() {
        if (child_ > 0 && waitpid(child_, &hostStatus_, WNOHANG) == child_) child_ = 0;
        return child_ == 0;
    }
    bool hostExitedWell() const { return WIFEXITED(hostStatus_) && WEXITSTATUS(hostStatus_) == 0; }
    bool hostFailed() { return hostExited() && !hostExitedWell(); }
    // The host's exit once it has ended by itself.
    bool hostEndedWell() {
        return tickUntil([&] { return hostExited(); }) && hostExitedWell();
    }
    void compareBoards() {
        writeFile(talk_ / "client-board", boardRecord(*game));
        ASSERT_TRUE(
            tickUntil([&] { return fs::exists(talk_ / "host-board") || !hostSays().empty(); }));
        ASSERT_EQ(hostSays(), "");
        EXPECT_EQ(readFile(talk_ / "host-board"), boardRecord(*game))
            << "the same board and scores on both sides";
    }

    pid_t child_ = 0;
    int hostStatus_ = -1;
    fs::path talk_;
};

TEST_F(TwoCopies, PlayTurnsChatAndTheOneLeftShowsTheDisconnect) {
    joinAHost(HostPlan::turnsAndChat);
    ASSERT_TRUE(
        tickUntil([&] { return heardLine(*game, u"hello from yang") || !hostSays().empty(); }));
    ASSERT_EQ(hostSays(), "");
    sendChat("hello from yin");
    ASSERT_TRUE(heardLine(*game, u"hello from yin")) << "the own line shows too";

    Player player;
    ASSERT_TRUE(playTurns(player)) << state() << " / " << hostSays();
    EXPECT_EQ(player.placements, turnsEach);
    compareBoards();

    ASSERT_TRUE(tickUntil([] { return game->netDialog != nullptr; })) << hostSays();
    EXPECT_EQ(game->netDialog->bodyTxt, u"Opponent disconnected.\\n\\nGame has ended.");
    tap(game->netDialog->x + 340 + 10, game->netDialog->y + 210 + 8); // OK
    runUntilStatus(statusScoreScreen);
    EXPECT_TRUE(hostEndedWell()) << hostSays();
}

TEST_F(TwoCopies, AWholeGameEndsWithTheSameScoresAndPlayAgainLeadsBothBack) {
    joinAHost(HostPlan::wholeGame);
    Player player;
    ASSERT_TRUE(playToTheEnd(player)) << state() << " / " << hostSays();
    EXPECT_GT(player.placements, turnsEach);
    compareBoards();
    // The host's "Play Again" brings this copy along while the link lasts;
    // after a hang-up this copy chooses it itself.
    ASSERT_TRUE(tickUntil(
        [] { return system->status == statusNetworkSetup || !multiplayer->isConnected(); }));
    if (system->status == statusScoreScreen) clickOption(u"Play Again", 512, 655, true);
    runUntilStatus(statusNetworkSetup);
    frames(10);
    EXPECT_FALSE(game) << "the old game is not started again";
    EXPECT_EQ(multiplayer->getConnectionType(), 0) << "every visit starts unconnected";
    EXPECT_TRUE(hostEndedWell()) << hostSays();
}

// A session manager sends one stop signal and nobody answers the quit question.
TEST_F(TwoCopies, OneStopSignalEndsAConnectedGameAndSaves) {
    joinAHost(HostPlan::waitForLeave);
    ASSERT_TRUE(multiplayer->isConnected());
    ASSERT_FALSE(game->quitDialog || game->netDialog);
    system->hostIp = u"10.1.2.3"; // a setting written only at exit
    test::catchStopSignalsFromDefault();
    std::raise(SIGTERM);
    for (int i = 0; i < 100 && !system->exitgame; ++i)
        tick();
    std::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(system->exitgame, 1) << "ended by one signal, without a question";
    EXPECT_EQ(exitProgram(), 0);
    EXPECT_NE(readFile("options.dat").find("hostIp:\t10.1.2.3\r\n"), std::string::npos);
    EXPECT_TRUE(hostEndedWell()) << "the host saw this copy leave: " << hostSays();
}

} // namespace
} // namespace orvalis::testing
