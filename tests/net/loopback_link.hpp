#pragma once
// Links over real ENet on loopback: a free port, and a join in which the host
// answers from a thread while the joining copy's connectToHost blocks.
#include <atomic>
#include <chrono>
#include <thread>

#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"

namespace orvalis::test {

inline int freePort() {
    ReplixHost probe(makeEnetTransport());
    return probe.Listen(0) ? probe.boundPort() : 0;
}

// Without the update before connecting, the copy's object reaches the host
// already written, and the handshake never completes.
inline void joinOnLoopback(TMultiplayer& hostLink, TMultiplayer& client, bool updateFirst = true) {
    client.startClient();
    if (updateFirst)
        client.update();
    std::atomic<bool> done{false};
    std::thread answer([&] {
        while (!done) {
            hostLink.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    client.connectToHost(u"127.0.0.1");
    done = true;
    answer.join();
}

} // namespace orvalis::test
