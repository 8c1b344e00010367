#pragma once
// Two machines on one, as a friend on the LAN would join: two networks of
// their own, "here" (the hosting copy's) and "there" (the joiner's), joined by
// a veth pair, hereAddress on one end and thereAddress on the other. A socket
// lives in the network its thread was in when it made it, so a test enters one
// to make its sockets there and leaves it after. The networks and the pair go
// with the last descriptor of them: nothing of the machine's own is changed,
// whatever becomes of the test. Needs root and iproute2's ip.
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace orvalis::test {

inline constexpr const char* hereAddress = "10.77.0.1";
inline constexpr const char* thereAddress = "10.77.0.2";

class TwoMachines {
  public:
    enum Side { here, there };

    TwoMachines() {
        if (geteuid() != 0) {
            why_ = "two networks of their own need root";
            return;
        }
        if (std::system("ip -V >/dev/null 2>&1") != 0) {
            why_ = "iproute2's ip is not installed";
            return;
        }
        home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        for (int& fd : nets_)
            fd = newNetwork();
        if (home_ < 0 || nets_[here] < 0 || nets_[there] < 0) {
            why_ = "a network of its own could not be made";
            return;
        }
        const std::string there = "/proc/" + std::to_string(getpid()) + "/fd/" +
                                  std::to_string(nets_[TwoMachines::there]);
        if (!run(here, "ip link set lo up && ip link add veth-here type veth peer name veth-there "
                       "netns " +
                           there + " && ip addr add " + hereAddress +
                           "/24 dev veth-here && ip link set veth-here up") ||
            !run(TwoMachines::there, std::string("ip link set lo up && ip addr add ") +
                                         thereAddress +
                                         "/24 dev veth-there && ip link set veth-there up")) {
            why_ = "the veth pair could not be set up";
            return;
        }
        ready_ = true;
    }
    ~TwoMachines() {
        if (home_ >= 0) {
            setns(home_, CLONE_NEWNET);
            close(home_);
        }
        for (int fd : nets_)
            if (fd >= 0) close(fd);
    }
    TwoMachines(const TwoMachines&) = delete;
    TwoMachines& operator=(const TwoMachines&) = delete;

    bool ready() const { return ready_; }
    // Why the machines could not be made, for a test that is skipped.
    const std::string& why() const { return why_; }

    // The calling thread moves to the side's network; threads it starts are there too.
    bool enter(Side side) const { return setns(nets_[side], CLONE_NEWNET) == 0; }
    // Back to the network the thread had before.
    bool leave() const { return setns(home_, CLONE_NEWNET) == 0; }

    // f() with the calling thread on the side's network: its sockets are made there.
    template <class F> decltype(auto) on(Side side, F&& f) const {
        const int back = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        struct Back {
            int fd;
            ~Back() {
                if (fd >= 0) {
                    setns(fd, CLONE_NEWNET);
                    close(fd);
                }
            }
        } restore{back};
        enter(side);
        return f();
    }

    // A shell command of fixed text on the side's network; true when it succeeded.
    bool run(Side side, const std::string& command) const {
        return on(side, [&] {
            const int status = std::system((command + " >/dev/null 2>&1").c_str());
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        });
    }

    // The hosting machine's address changes, as a DHCP renewal or another
    // Wi-Fi network changes it, to `to` on the same network.
    bool moveHereTo(const std::string& to) const {
        return run(here, "ip addr flush dev veth-here && ip addr add " + to + "/24 dev veth-here");
    }

  private:
    // A new network, made by a thread of its own so that this one's stays.
    static int newNetwork() {
        int fd = -1;
        std::thread([&] {
            if (unshare(CLONE_NEWNET) == 0)
                fd = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        }).join();
        return fd;
    }

    int home_ = -1;
    int nets_[2] = {-1, -1};
    bool ready_ = false;
    std::string why_;
};

} // namespace orvalis::test
