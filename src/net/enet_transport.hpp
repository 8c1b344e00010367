#pragma once
// The ENet carrier of the replication layer, and ENet's start and end for the
// whole program (once each, before the first and after the last host).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/replix_transport.hpp"

namespace orvalis {

// ENet's limits, set to what two players need. A listening copy keeps room
// for its opponent, connections it is about to refuse or replace, and the
// attempts still waiting for their answer to be acknowledged: as many as ENet
// allows, so that an honest attempt outlives thousands of newer ones; the
// oldest gives way when a new one finds no room, and none lives longer than
// enetHalfOpenMs. The sender of an attempt let go or turned away is told, so
// that a joiner tries again at once. A joining copy talks to its host alone.
// Undelivered data waiting in ENet is held to a few of the largest messages,
// and one channel is all there is.
inline constexpr int enetListenPeers = 4095;
inline constexpr int enetHalfOpenMs = 2000;
// Unfinished attempts one address may hold: a joiner that tries again has
// room. Once they are held, the oldest answered gives way to a newcomer, and
// while that one waits for its answer the address's others are turned away.
inline constexpr int enetAttemptsPerAddress = 4;
// How often a listening copy under a storm of attempts looks at every slot;
// in between it keeps its own book of the attempts it let in.
inline constexpr int enetRescanMs = 16;
// Datagrams a listening copy refuses (none of which ENet could take, or
// connects it turns away), counted over enetShutOutMs: once a sender's reach
// enetJunkToShutOut from its address and port (64 a second), or
// enetJunkToShutOutAddress from all its address's ports together (4,096 a
// second), the kernel drops the sender's datagrams for enetShutOutMs. A burst
// thus counts for no more than the same junk spread over that time. The
// senders counted are bounded, the one heard longest ago giving way. One in
// enetShutOutSample of a shut-out sender's datagrams still comes through; at
// its end the shut-out is renewed if that sample says the junk went on at the
// rate that started it. When the table of shut-outs is full, the one whose
// junk was heard longest ago gives way.
inline constexpr int enetShutOutMs = 10000;
inline constexpr int enetJunkToShutOut = 64 * enetShutOutMs / 1000;
inline constexpr int enetJunkToShutOutAddress = 4096 * enetShutOutMs / 1000;
inline constexpr int enetShutOutSample = 256;
inline constexpr int enetStrangersKept = 256;
inline constexpr int enetShutOutsKept = 64;
// An answered attempt let go younger than this is told, so that its joiner
// tries again rather than wait on an acknowledgement the host no longer takes;
// an older one's joiner has had its round trip, and under a storm from many
// addresses telling each would cost the listening copy more than it gives.
inline constexpr int enetTellWithinMs = 250;
inline constexpr int enetConnectPeers = 1;
inline constexpr int enetChannels = 1;
// Two header bytes and the largest slot data a message may carry.
inline constexpr size_t enetMaxPacket = 2 + 65520;
inline constexpr size_t enetMaxWaitingData = 4 * enetMaxPacket;
// Bytes a second each way: far above the game's few small packets a frame.
inline constexpr uint32_t enetBandwidth = 1024 * 1024;
// The socket's receive queue (the system may grant less): a few frames of a
// flood wait there while a frame is drawn, so the peers' packets are not lost with it.
inline constexpr int enetReceiveBuffer = 4 * 1024 * 1024;

bool netStartup();
void netShutdown();

std::unique_ptr<ReplixTransport> makeEnetTransport();

} // namespace orvalis
