/*
 * Resolves IPv4 names, finds the address this machine answers others from, and fetches a document
 * by HTTP/1.0 GET over POSIX sockets. httpGet resolves the host, connects a non-blocking Socket
 * through connectWithin, writes the request with sendAll and reads until the server closes. Every
 * wait goes through poll, each capped by the connect timeout and by one overall deadline that
 * msLeft counts down. localIpv4 picks an address from the host name or the interfaces, then passes
 * it through answeringAddress. The result is the body only, and only for a 2xx status within the
 * header and body limits.
 */
#include "platform/net.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace orvalis::platform {

namespace {

Ipv4 fromInAddr(const in_addr& a) {
    Ipv4 out;
    // The bytes are kept as they lie, so out[0] is the first dotted part.
    std::memcpy(out.data(), &a.s_addr, 4); // s_addr is already in network order
    return out;
}

// Names made only of digits and points are parsed and never resolved, so a short form such as
// "10.1" is refused rather than expanded by the resolver.
bool onlyDigitsAndPoints(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789.") == std::string::npos;
}

// All IPv4 addresses of a name, in the resolver's order.
template <typename Visit> void forEachAddress(const std::string& name, Visit visit) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // On failure the list stays empty and visit is never called.
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            // A visit returning true stops the walk.
            if (visit(fromInAddr(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr)))
                break;
        }
    }
    freeaddrinfo(list);
}

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 rather than going negative, since poll treats a negative wait as endless.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for the events or the wait is over.
bool waitFor(int fd, short events, int waitMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        int r = poll(&p, 1, waitMs);
        if (r > 0) return true;
        // EINTR retries the poll. A timeout or any other error gives false.
        if (r == 0 || errno != EINTR) return false;
    }
}

class Socket {
  public:
    // Non-blocking, so connect, send and recv never block; every wait goes through waitFor.
    Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool connectWithin(int fd, const Ipv4& address, int port, int waitMs) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&sa.sin_addr.s_addr, address.data(), 4);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
    // A non-blocking connect reports EINPROGRESS. POLLOUT signals that it is done, and SO_ERROR
    // tells whether it worked.
    if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, waitMs)) return false;
    int err = 0;
    socklen_t len = sizeof err;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline, int waitMs) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        } else if (!waitFor(fd, POLLOUT, std::min(waitMs, msLeft(deadline)))) {
            return false;
        }
    }
    return true;
}

// "HTTP/1.x 2xx ..." on the first line.
bool statusIsSuccess(const std::string& head) {
    if (head.compare(0, 5, "HTTP/") != 0) return false;
    size_t sp = head.find(' ');
    // sp + 4 must not exceed the size, so the three digits after the space exist. For "HTTP/1.1
    // 204 No Content", sp is 8 and the code read is 204.
    if (sp == std::string::npos || sp + 4 > head.size()) return false;
    const char* code = head.c_str() + sp + 1;
    return code[0] == '2' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9';
}

} // namespace

std::optional<Ipv4> parseDottedIpv4(const std::string& text) {
    Ipv4 out{};
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return std::nullopt;
            ++pos;
        }
        size_t start = pos;
        int value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3)
            value = value * 10 + (text[pos++] - '0');
        if (pos == start || value > 255) return std::nullopt;
        out[part] = static_cast<uint8_t>(value);
    }
    if (pos != text.size()) return std::nullopt;
    return out;
}

std::string dottedIpv4(const Ipv4& a) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}

bool isLoopback(const Ipv4& a) {
    return a[0] == 127;
}

std::optional<Ipv4> resolveIpv4(const std::string& name) {
    if (onlyDigitsAndPoints(name)) return parseDottedIpv4(name);
    std::optional<Ipv4> found;
    // Keeps the first address the resolver gives.
    forEachAddress(name, [&](const Ipv4& a) {
        found = a;
        return true;
    });
    return found;
}

namespace {

uint32_t hostOrder(const sockaddr* a) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
}

// The address this machine's answers to others on the network of its own
// address `a` leave from: a listening copy answers from it, whichever of
// the network's addresses a joiner sent to, and the joiner takes an answer
// only from the address it sent to. `a` itself when it is no address of an
// interface, its network has no room for another machine, or no route is found.
Ipv4 answeringAddress(const Ipv4& a) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return a;
    uint32_t address = 0, mask = 0;
    bool onInterface = false;
    std::memcpy(&address, a.data(), 4);
    address = ntohl(address);
    std::vector<uint32_t> own;
    for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
        own.push_back(hostOrder(ifa->ifa_addr));
        // The first interface carrying the address supplies the mask. Every IPv4 address still
        // goes into own, so the search below avoids all of them.
        if (own.back() == address && ifa->ifa_netmask && !onInterface) {
            mask = hostOrder(ifa->ifa_netmask);
            onInterface = true;
        }
    }
    freeifaddrs(list);
    if (!onInterface) return a;
    // Another machine's place on the network, which no route through this
    // machine's own addresses answers for.
    uint32_t other = 0;
    for (uint32_t host = 1; host < std::min<uint32_t>(~mask, 256) && other == 0; ++host) {
        const uint32_t candidate = (address & mask) | host;
        if (std::find(own.begin(), own.end(), candidate) == own.end()) other = candidate;
    }
    Ipv4 from = a;
    // Connecting a UDP socket sends nothing; it only makes the kernel choose a route and a source
    // address, so the port merely fills the field.
    const int probe = other ? socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) : -1;
    if (probe < 0) return a;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = htonl(other);
    sockaddr_in source{};
    socklen_t size = sizeof source;
    if (connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&source), &size) == 0) {
        const uint32_t chosen = ntohl(source.sin_addr.s_addr);
        // The chosen source is used only if it is one of own and on a's network; otherwise a
        // stands.
        if ((chosen & mask) == (address & mask) &&
            std::find(own.begin(), own.end(), chosen) != own.end())
            from = fromInAddr(source.sin_addr);
    }
    close(probe);
    return from;
}

} // namespace

std::optional<Ipv4> localIpv4() {
    char name[256] = {};
    std::optional<Ipv4> found;
    // One byte is held back so the name stays terminated even when gethostname truncates it.
    if (gethostname(name, sizeof name - 1) == 0) {
        forEachAddress(name, [&](const Ipv4& a) {
            if (!isLoopback(a)) found = a;
            return found.has_value();
        });
    }
    ifaddrs* list = nullptr;
    // Falls back to the first interface that is up and not loopback.
    if (!found && getifaddrs(&list) == 0) {
        for (ifaddrs* ifa = list; ifa && !found; ifa = ifa->ifa_next) {
            if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
            if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
            Ipv4 a = fromInAddr(reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr)->sin_addr);
            if (!isLoopback(a)) found = a;
        }
        freeifaddrs(list);
    }
    if (found) found = answeringAddress(*found);
    return found;
}

std::optional<std::string> httpGet(const std::string& host, int port, const std::string& path,
                                   const HttpLimits& limits) {
    // The deadline is taken before the lookup, so time spent resolving comes out of the total.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
    if (host.empty() || port <= 0 || port > 65535) return std::nullopt;
    std::optional<Ipv4> address = resolveIpv4(host);
    if (!address) return std::nullopt;
    Socket sock;
    if (sock.fd() < 0) return std::nullopt;
    const int stepMs = limits.connectTimeoutMs;
    if (!connectWithin(sock.fd(), *address, port, std::min(stepMs, msLeft(deadline))))
        return std::nullopt;
    // HTTP/1.0 makes the server close the connection after its response, and that close (recv
    // returning 0) is how the end of the body is found.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    if (!sendAll(sock.fd(), request, deadline, stepMs)) return std::nullopt;

    std::string data;
    size_t bodyStart = std::string::npos;
    char buf[4096];
    for (;;) {
        if (msLeft(deadline) == 0) return std::nullopt;
        ssize_t n = recv(sock.fd(), buf, sizeof buf, 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return std::nullopt;
            if (!waitFor(sock.fd(), POLLIN, std::min(stepMs, msLeft(deadline))))
                return std::nullopt;
            continue;
        }
        data.append(buf, static_cast<size_t>(n));
        if (bodyStart == std::string::npos) {
            size_t crlf = data.find("\r\n\r\n");
            // The header may end with either CRLF CRLF or a bare LF LF, whichever comes first. A
            // CRLF pair at offset 100 puts the body at 104.
            size_t lf = data.find("\n\n");
            if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf))
                bodyStart = crlf + 4;
            else if (lf != std::string::npos)
                bodyStart = lf + 2;
            // Until the header's end is found, all data received counts against maxHeader; after
            // that, only the header's own length does.
            if (bodyStart == std::string::npos ? data.size() > limits.maxHeader
                                               : bodyStart > limits.maxHeader)
                return std::nullopt;
        }
        if (bodyStart != std::string::npos && data.size() - bodyStart > limits.maxBody)
            return std::nullopt;
    }
    // The status is checked only after the connection closes; a response without a blank line
    // gives nullopt.
    if (bodyStart == std::string::npos || !statusIsSuccess(data)) return std::nullopt;
    return data.substr(bodyStart);
}

} // namespace orvalis::platform
