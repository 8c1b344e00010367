#pragma once
// TMultiplayer: the two-player network link, the one `multiplayer`. It owns the
// replication host and this copy's replicated object, hosts or joins, runs the
// handshake, keeps the ping, ends the connection on either side's request, a
// time-out or a misbehaving peer, and rebuilds the host five updates after each
// disconnect. The listening side keeps one opponent: before the handshake a new
// connection replaces an unfinished one; after it, other connections are refused.
// The joining side talks to the host it connected to and no one else, and
// tries again while its connect time-out lasts when the host lets its
// unfinished attempt go and says so. On both sides only the opponent's object
// is read, each change as it arrived, and nothing is passed on between peers.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/replication.hpp"
#include "platform/text.hpp"

namespace orvalis {

// Error texts of the link for the network set-up screen, oldest first.
class TNetMessageQueue {
  public:
    std::deque<Text> messageList;

    void add(const Text& text) { messageList.push_back(text); }
    Text getFirst();
};

// What this copy does on the network (TMultiplayer::conType).
inline constexpr int conNone = 0;
inline constexpr int conHost = 1;
inline constexpr int conClient = -1;

// Makes the carrier of each new replication host; ENet's by default.
using TransportFactory = std::function<std::unique_ptr<ReplixTransport>()>;

class TMultiplayer {
  public:
    static constexpr int netind_disconnect = 0;
    static constexpr int netind_connect = 1;
    static constexpr int netind_ping = 2;
    static constexpr int restartTicks = 5;

    std::unique_ptr<ReplixHost> host;
    ReplixObjectRef localObj;
    ReplixObjectRef remoteObj;
    ReplixList objList;
    int port = 8086;
    int timeout = 10000;
    int conType = conNone;
    int connected = 0;
    int ping = 0;
    int lastPing = 0;
    int currentMs = 0;
    int lastMs = 0;
    int pingTimer = 0;
    int displayPing = 0;
    int restartHost = 0;
    TNetMessageQueue messageQ;
    Text localIp;
    Text internetIp;

    // Takes each change of the opponent's object after the link has read its
    // own slots: the game registers its slot reader here. Empty, a change
    // only drives the link.
    std::function<int(TMultiplayer&, const ReplixObject&)> slotReader;

    // The internet-address look-up service; an empty host sends nothing.
    std::string lookupHost;
    int lookupPort = 80;

    explicit TMultiplayer(TransportFactory transports = {});
    ~TMultiplayer();

    int startHost();
    int startClient();
    int connectToHost(const Text& address);
    int setInt(int slot, int value);
    int setString(int slot, const Text& value);
    int update();
    int disconnect();
    int clearConnection();
    int createObjectIndexes();
    int getPing() const { return displayPing; }
    int getConnectionType() const { return conType; }
    int isConnected() const { return connected; }
    Text getMessage() { return messageQ.getFirst(); }
    Text getLocalIp();
    Text getInternetIp();
    int getPort() const { return port; }
    int getTimeout() const { return timeout; }
    int setPort(int value);
    int setTimeout(int value);

  private:
    void newHost();
    void rebuildHost();
    void joined();
    bool timeLeftToJoin() const;
    bool joinAgain();
    void keepOneOpponent();
    bool opponentLeft() const;
    bool fromOpponent(const ReplixObject& o) const;
    void readChange(const ReplixObjectRef& o);

    TransportFactory transports_;
    PeerHandle opponent_ = nullptr;  // the host joined, or the peer whose handshake completed
    PeerHandle candidate_ = nullptr; // the newest peer still in its handshake
    int candidateSince_ = 0;
    std::string joinAddress_; // the host this copy joins, since joinStart_
    std::chrono::steady_clock::time_point joinStart_;
    bool rejoining_ = false; // a new attempt after the host let one go
};

// The address inside the look-up page, or "Unknown" when it holds no plausible one.
Text internetIpFromPage(const std::string& page);

// Shared object: the network link, created by the start-up; empty until then.
inline std::shared_ptr<TMultiplayer> multiplayer;

} // namespace orvalis
