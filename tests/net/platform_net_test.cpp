// Name look-ups and the bounded HTTP GET, against a server thread on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net.hpp"

namespace orvalis::test {
namespace {

using platform::Ipv4;
using namespace std::chrono_literals;

TEST(NameLookup, DottedAddressesAreStrict) {
    struct Case {
        const char* text;
        bool valid;
        Ipv4 address;
    };
    const Case cases[] = {
        {"1.2.3.4", true, {1, 2, 3, 4}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"192.168.001.010", true, {192, 168, 1, 10}},
        {"256.1.1.1", false, {}},
        {"1.2.3", false, {}},
        {"1.2.3.4.", false, {}},
        {".1.2.3", false, {}},
        {"1..2.3", false, {}},
        {"1.2.3.4 ", false, {}},
        {"1234.1.1.1", false, {}},
        {"", false, {}},
        {"a.b.c.d", false, {}},
        {"1.2.3.-4", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = platform::parseDottedIpv4(c.text);
        ASSERT_EQ(parsed.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*parsed, c.address);
            EXPECT_EQ(platform::resolveIpv4(c.text), parsed);
        }
    }
    EXPECT_EQ(platform::dottedIpv4({10, 0, 200, 7}), "10.0.200.7");
}

// None of the four texts is a strict dotted address, and the 50 ms bound over all four shows they
// fail without waiting on any name resolver.
TEST(NameLookup, NumericTextThatIsNoAddressNeverReachesTheResolver) {
    const auto start = std::chrono::steady_clock::now();
    for (const char* bad : {"999.0.0.1", "1.2.3", "127.1", "12345"})
        EXPECT_FALSE(platform::resolveIpv4(bad).has_value()) << bad;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(NameLookup, HostNamesResolveToTheirFirstIpv4Address) {
    // A bare system (a fresh chroot) has no hosts file, and then no name resolves offline.
    if (!std::filesystem::exists("/etc/hosts"))
        GTEST_SKIP() << "no /etc/hosts: names cannot resolve here";
    auto local = platform::resolveIpv4("localhost");
    ASSERT_TRUE(local.has_value());
    // Only the kind of address is checked, not which loopback address localhost maps to.
    EXPECT_TRUE(platform::isLoopback(*local));
}

TEST(NameLookup, LocalAddressIsNeverALoopbackAddress) {
    // Without an address, as on a machine with no usable interface, nothing is checked.
    if (auto a = platform::localIpv4()) {
        EXPECT_FALSE(platform::isLoopback(*a)) << platform::dottedIpv4(*a);
    }
}

// One connection at a time: reads the request, then plays the script.
class LoopbackServer {
  public:
    struct Script {
        std::string answer;
        std::chrono::milliseconds gap{0}; // between the bytes of the answer (0: all at once)
        bool silent = false;              // accept, then never answer
    };

    // Binding port 0 on loopback lets the kernel choose a free port, which getsockname reads back
    // into sa; a backlog of 1 suits the single connection served.
    explicit LoopbackServer(Script script) : script_(std::move(script)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
            ADD_FAILURE() << "no loopback server";
        port_ = ntohs(sa.sin_port);
        // The thread starts only after port_ is set, so port() never races with it.
        thread_ = std::thread([this] { serve(); });
    }
    // serve checks stop_ at least every 5 ms poll or every gap sleep, so the join returns promptly
    // even if no client ever connected.
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    int port() const { return port_; }
    // Joining before returning keeps request_ from being read while the thread still appends to
    // it; the empty thread leaves the destructor a joinable thread to join.
    std::string request() {
        stop_ = true;
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

  private:
    // The 5 ms wait bounds how long any loop in serve takes to notice stop_.
    bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 5) > 0;
    }

    void serve() {
        while (!stop_ && !readable(listener_)) {
        }
        if (stop_) return;
        int fd = accept(listener_, nullptr, nullptr);
        char buf[1024];
        // The whole accumulated request is searched each pass, so a blank line split across two
        // recv calls is still found.
        while (!stop_ && request_.find("\r\n\r\n") == std::string::npos) {
            if (!readable(fd)) continue;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            // On close or error the reading stops, and the script is still played.
            if (n <= 0) break;
            request_.append(buf, static_cast<size_t>(n));
        }
        // Silent keeps the accepted connection open without a byte until stopped, so only the
        // client's own time limit can end its wait.
        if (script_.silent) {
            while (!stop_)
                std::this_thread::sleep_for(2ms);
        } else if (script_.gap.count() == 0) {
            send(fd, script_.answer.data(), script_.answer.size(), MSG_NOSIGNAL);
        } else {
            // One byte per gap: the trickle test's 19 header bytes plus 500 body bytes at 5 ms
            // take about 2.6 s, far past the 300 ms total limit.
            for (size_t i = 0; i < script_.answer.size() && !stop_; ++i) {
                if (send(fd, &script_.answer[i], 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(script_.gap);
            }
        }
        // Closing marks the end of the body, as the answers carry no length.
        close(fd);
    }

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::string request_;
    std::thread thread_;
};

// Small limits keep failing cases short: the 2000-byte header field exceeds maxHeader 1024 and the
// 5000-byte body exceeds maxBody 4096.
platform::HttpLimits quickLimits() {
    platform::HttpLimits l;
    l.connectTimeoutMs = 150;
    l.totalTimeoutMs = 300;
    l.maxHeader = 1024;
    l.maxBody = 4096;
    return l;
}

TEST(HttpGet, SendsAnHttp10RequestWithHostAndReturnsTheBody) {
    LoopbackServer server(
        {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<IP_ADDRESS>1.2.3.4</IP_ADDRESS>\r\n"});
    auto body = platform::httpGet("127.0.0.1", server.port(), "/scripts/info.asp", quickLimits());
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, "<IP_ADDRESS>1.2.3.4</IP_ADDRESS>\r\n");
    // request() stops the server before the comparison, after the GET has already finished.
    EXPECT_EQ(server.request(), "GET /scripts/info.asp HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(HttpGet, AcceptsBareLineFeedsAndAnyOk) {
    // Bare line feeds and a 204 status with a body are accepted.
    LoopbackServer server({"HTTP/1.1 204 No Content\nServer: x\n\nbody\n"});
    EXPECT_EQ(platform::httpGet("127.0.0.1", server.port(), "/", quickLimits()),
              std::optional<std::string>("body\n"));
}

TEST(HttpGet, RefusesAnswersThatAreNotPlainSuccess) {
    const std::string bigHeader =
        "HTTP/1.0 200 OK\r\nX: " + std::string(2000, 'h') + "\r\n\r\nbody";
    const std::string bigBody = "HTTP/1.0 200 OK\r\n\r\n" + std::string(5000, 'b');
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n<IP_ADDRESS>1.2.3.4</IP_ADDRESS>"},
        {"no empty line", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n"},
        {"not http", "hello\r\n\r\nworld"},
        {"short status", "HTTP/1.0 2\r\n\r\n"},
        {"nothing", ""},
        {"header over the cap", bigHeader},
        {"body over the cap", bigBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server({c.answer});
        EXPECT_FALSE(platform::httpGet("127.0.0.1", server.port(), "/", quickLimits()).has_value());
    }
}

TEST(HttpGet, GivesUpOnSilentTricklingAndAbsentServers) {
    {
        LoopbackServer silent({"", {}, true});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(platform::httpGet("127.0.0.1", silent.port(), "/", quickLimits()).has_value());
        // Well under a second shows the 300 ms total limit, not the server, ended the wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    {
        LoopbackServer trickle({"HTTP/1.0 200 OK\r\n\r\n" + std::string(500, 'x'), 5ms});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(
            platform::httpGet("127.0.0.1", trickle.port(), "/", quickLimits()).has_value());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    }
    int port;
    {
        // Destroying the server closes its listener, so the later GET to the same port finds
        // nothing listening.
        LoopbackServer gone({"x"});
        port = gone.port();
    }
    EXPECT_FALSE(platform::httpGet("127.0.0.1", port, "/", quickLimits()).has_value());
    // An empty host name yields no body.
    EXPECT_FALSE(platform::httpGet("", 80, "/", quickLimits()).has_value());
}

} // namespace
} // namespace orvalis::test
