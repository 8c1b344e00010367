// A joiner on another machine, across a veth pair, as a friend on the LAN joins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "loopback_link.hpp"
#include "net/enet_transport.hpp"
#include "net/replication.hpp"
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

} // namespace
} // namespace orvalis::test
