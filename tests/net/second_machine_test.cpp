// A joiner on another machine, across a veth pair, as a friend on the LAN joins.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "loopback_link.hpp"
#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"
#include "platform/text.hpp"
#include "second_machine.hpp"

namespace orvalis::test {
namespace {

// A listening host serviced by a thread of its own (on the network the
// calling thread is in) for as long as it lives.
struct ServedLobby {
    ServedLobby() {
        host.Listen(0);
        serving = std::thread([this] {
            while (!done) {
                host.Sync();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~ServedLobby() {
        done = true;
        serving.join();
    }
    ReplixHost host{makeEnetTransport()};
    std::atomic<bool> done{false};
    std::thread serving;
};

// What the hosting machine saw before the joiner came, and where the joiner
// finds it then; false when that could not be set up.
struct Before {
    const char* what;
    std::function<bool(const TwoMachines&, int port, std::string& to)> happen;
};

TEST(SecondMachine, AJoinerFromAnotherMachineGetsInWhateverTheLobbySawBefore) {
    TwoMachines machines;
    if (!machines.ready()) GTEST_SKIP() << machines.why();
    const Before cases[] = {
        {"nothing", [](const TwoMachines&, int, std::string&) { return true; }},
        {"an attempt from this machine that never finished",
         [](const TwoMachines&, int port, std::string&) {
             return attemptAnswered("127.0.0.1", "127.0.0.1", port);
         }},
        {"a copy on this machine that joined and left",
         [](const TwoMachines&, int port, std::string&) {
             ReplixHost local(makeEnetTransport());
             return local.Connect("127.0.0.1", port, 2000);
         }},
        {"an attempt from the other machine, then a new address here",
         [](const TwoMachines& m, int port, std::string& to) {
             const bool answered =
                 m.on(TwoMachines::there, [&] { return attemptAnswered(thereAddress, to, port); });
             to = "10.77.0.3";
             return answered && m.moveHereTo(to);
         }},
    };
    for (const Before& before : cases) {
        SCOPED_TRACE(before.what);
        ASSERT_TRUE(machines.enter(TwoMachines::here));
        std::string to = hereAddress;
        {
            ServedLobby lobby;
            const int port = lobby.host.boundPort();
            ASSERT_TRUE(before.happen(machines, port, to));
            ReplixHost joiner(makeEnetTransport());
            EXPECT_TRUE(
                machines.on(TwoMachines::there, [&] { return joiner.Connect(to, port, 3000); }));
        }
        ASSERT_TRUE(machines.moveHereTo(hereAddress));
        ASSERT_TRUE(machines.leave());
    }
}

// In a process of its own, with a mount and host-name namespace where the
// host name resolves to the second of two addresses on the hosting machine's
// one interface (the hosts file replaced there alone): 0 when a joiner from
// the other machine at the address the network set-up screen shows got in,
// 1 when it did not, 2 when that could not be set up.
int joinAtTheShownAddress() {
    if (unshare(CLONE_NEWNS | CLONE_NEWUTS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 2;
    char hosts[] = "/tmp/orvalis-hosts-XXXXXX";
    const int fd = mkstemp(hosts);
    const std::string names = "127.0.0.1 localhost\n10.77.0.9 orvalis-second\n";
    const bool written = fd >= 0 && write(fd, names.data(), names.size()) == ssize_t(names.size());
    if (fd >= 0) close(fd);
    const bool bound = written && mount(hosts, "/etc/hosts", nullptr, MS_BIND, nullptr) == 0;
    if (fd >= 0) unlink(hosts); // the mount keeps what it shows
    const std::string name = "orvalis-second";
    if (!bound || sethostname(name.c_str(), name.size()) != 0) return 2;
    TwoMachines machines;
    if (!machines.ready() ||
        !machines.run(TwoMachines::here, "ip addr add 10.77.0.9/24 dev veth-here") ||
        !machines.enter(TwoMachines::here))
        return 2;
    TMultiplayer screen;
    const std::string shown = platform::toUtf8(screen.getLocalIp());
    ServedLobby lobby;
    ReplixHost joiner(makeEnetTransport());
    const int port = lobby.host.boundPort();
    return machines.on(TwoMachines::there, [&] { return joiner.Connect(shown, port, 3000); }) ? 0
                                                                                              : 1;
}

// The answer to a joiner leaves from the interface's first address, whichever
// the joiner sent to, and it takes no answer from another: the screen shows
// the first, though the host name resolves to the second.
TEST(SecondMachine, AJoinerGetsInAtTheAddressTheScreenShows) {
    const pid_t child = fork();
    if (child == 0) std::_Exit(joinAtTheShownAddress());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "needs root, namespaces and iproute2's ip";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace orvalis::test
