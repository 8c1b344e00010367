#pragma once
// The ENet carrier of the replication layer, and ENet's start and end for the
// whole program (once each, before the first and after the last host).
#include <memory>

#include "net/replix_transport.hpp"

namespace orvalis {

inline constexpr int enetMaxPeers = 32;
// Two header bytes and the largest slot data a message may carry.
inline constexpr size_t enetMaxPacket = 2 + 65520;

bool netStartup();
void netShutdown();

std::unique_ptr<ReplixTransport> makeEnetTransport();

} // namespace orvalis
