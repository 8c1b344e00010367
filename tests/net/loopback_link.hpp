#pragma once
// Links over real ENet on loopback: a free port, a join in which the host
// answers from a thread while the joining copy's connectToHost blocks, and
// frames of several links in one thread.
#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "net/enet_transport.hpp"
#include "net/multiplayer.hpp"
#include "net/replication.hpp"
#include "platform/os.hpp"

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

// One frame of each link: update, fakeMs of the headless backend's fake clock,
// a real millisecond for the packets.
inline void frame(std::initializer_list<TMultiplayer*> links, int fakeMs = 16) {
    for (TMultiplayer* l : links)
        l->update();
    platform::sleepMs(fakeMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

inline bool framesUntil(std::initializer_list<TMultiplayer*> links, const std::function<bool()>& done,
                        int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        frame(links);
    }
    return done();
}

} // namespace orvalis::test
