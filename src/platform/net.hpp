#pragma once
// Name look-ups and a small HTTP/1.0 GET over POSIX sockets. Every call blocks
// its caller; the HTTP read is bounded in time and size, so a slow or hostile
// server can stall the caller for at most the time-out and cost at most the caps.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvalis::platform {

// Four bytes, most significant first (127.0.0.1 is {127, 0, 0, 1}).
using Ipv4 = std::array<uint8_t, 4>;

// A strict dotted quad: four decimal parts 0..255, nothing else.
std::optional<Ipv4> parseDottedIpv4(const std::string& text);
std::string dottedIpv4(const Ipv4& address);
bool isLoopback(const Ipv4& address);

// The first IPv4 address of a host name or dotted address. A text made only of
// digits and points is taken as an address and never handed to the resolver.
std::optional<Ipv4> resolveIpv4(const std::string& name);

// This computer's address on the network: the first address of its host name
// that is not a loopback address, else the first non-loopback IPv4 address of
// an interface that is up; of that address's network, the address this
// computer's answers leave from (its primary one), which a joiner can use.
std::optional<Ipv4> localIpv4();

struct HttpLimits {
    int connectTimeoutMs = 3000; // also the longest wait for each read
    int totalTimeoutMs = 5000;   // from the start of the call to the last byte
    size_t maxHeader = 8 * 1024;
    size_t maxBody = 64 * 1024;
};

// GET path from host:port with HTTP/1.0 and a Host header. Gives the body of a
// 2xx answer; nothing when the server cannot be reached, does not answer in
// time, answers too much, or answers with anything but a 2xx status.
std::optional<std::string> httpGet(const std::string& host, int port, const std::string& path,
                                   const HttpLimits& limits = {});

} // namespace orvalis::platform
