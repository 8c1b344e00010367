#include "net/multiplayer.hpp"

#include <algorithm>
#include <chrono>

#include "net/enet_transport.hpp"
#include "platform/net.hpp"
#include "platform/os.hpp"

#ifndef ORVALIS_LOOKUP_HOST
#define ORVALIS_LOOKUP_HOST ""
#endif

namespace orvalis {

namespace {

constexpr const char* lookupPath = "/scripts/info.asp";
constexpr size_t longestAddressText = 45;

bool contains(const std::vector<PeerHandle>& handles, PeerHandle h) {
    return std::find(handles.begin(), handles.end(), h) != handles.end();
}

} // namespace

Text TNetMessageQueue::getFirst() {
    if (messageList.empty()) return u"";
    Text first = std::move(messageList.front());
    messageList.pop_front();
    return first;
}

TMultiplayer::TMultiplayer(TransportFactory transports)
    : lookupHost(ORVALIS_LOOKUP_HOST),
      transports_(transports ? std::move(transports) : makeEnetTransport) {
    newHost();
}

TMultiplayer::~TMultiplayer() = default;

void TMultiplayer::newHost() {
    host = std::make_unique<ReplixHost>(transports_());
    host->setChangeHandler([this](const ReplixObjectRef& o) { readChange(o); });
    localObj = host->CreateObject();
    remoteObj.reset();
    objList.clear();
    opponent_ = nullptr;
    candidate_ = nullptr;
    rejoining_ = false;
}

// The old host goes at once when a new connection is asked for before its
// rebuild came due: its port must be free to listen again.
void TMultiplayer::rebuildHost() {
    restartHost = 0;
    if (localObj->state() != ReplixObject::dead && localObj->state() != ReplixObject::closed)
        localObj->Close();
    host->Close();
    newHost();
}

int TMultiplayer::startHost() {
    if (restartHost > 0) rebuildHost();
    conType = conHost;
    createObjectIndexes();
    if (!host->Listen(port)) {
        conType = conNone;
        messageQ.add(u"Listen failed");
    }
    return 0;
}

int TMultiplayer::startClient() {
    if (restartHost > 0) rebuildHost();
    conType = conClient;
    createObjectIndexes();
    return 0;
}

int TMultiplayer::connectToHost(const Text& address) {
    if (conType != conClient) return 0;
    joinAddress_ = platform::toUtf8(address);
    joinStart_ = std::chrono::steady_clock::now();
    host->setPeerLimit(1);
    if (host->Connect(joinAddress_, port, timeout)) {
        joined();
    } else {
        conType = conNone;
        messageQ.add(u"Connect failed");
    }
    return 0;
}

void TMultiplayer::joined() {
    const auto peers = host->peerHandles();
    opponent_ = peers.empty() ? nullptr : peers.front();
    setInt(netind_connect, 1);
}

bool TMultiplayer::timeLeftToJoin() const {
    return std::chrono::steady_clock::now() - joinStart_ < std::chrono::milliseconds(timeout);
}

// The host let the attempt go before its handshake, as it does when attempts
// in this copy's name crowd it out: a new one on a fresh host, as after
// startClient and its update, which the next updates see through while the
// time-out lasts.
bool TMultiplayer::joinAgain() {
    if (!timeLeftToJoin()) return false;
    rebuildHost();
    createObjectIndexes();
    host->Sync();
    host->setPeerLimit(1);
    rejoining_ = host->StartConnect(joinAddress_, port);
    return rejoining_;
}

int TMultiplayer::setInt(int slot, int value) {
    localObj->SetInt(slot, value);
    return 0;
}

int TMultiplayer::setString(int slot, const Text& value) {
    localObj->SetString(slot, value);
    return 0;
}

int TMultiplayer::createObjectIndexes() {
    for (int i = 0; i < replixSlotCount; ++i)
        localObj->SetInt(i, 0);
    return 0;
}

int TMultiplayer::clearConnection() {
    conType = conNone;
    connected = 0;
    ping = 0;
    lastPing = 0;
    displayPing = 0;
    return 0;
}

int TMultiplayer::disconnect() {
    setInt(netind_disconnect, 1);
    host->Sync();
    clearConnection();
    opponent_ = nullptr;
    candidate_ = nullptr;
    rejoining_ = false;
    restartHost = restartTicks;
    return 0;
}

// Before the handshake the newest connection replaces older ones, and one that
// stays unfinished for the time-out is dropped; after it, only the opponent stays.
void TMultiplayer::keepOneOpponent() {
    const auto peers = host->peerHandles();
    if (connected) {
        for (PeerHandle p : peers) {
            if (p != opponent_) host->disconnectPeer(p);
        }
        return;
    }
    if (peers.empty()) {
        candidate_ = nullptr;
        return;
    }
    for (size_t i = 0; i + 1 < peers.size(); ++i)
        host->disconnectPeer(peers[i]);
    const int now = platform::clockMs();
    if (peers.back() != candidate_) {
        candidate_ = peers.back();
        candidateSince_ = now;
    } else if (platform::clockDiff(now, candidateSince_) > timeout) {
        host->disconnectPeer(candidate_);
        candidate_ = nullptr;
    }
}

bool TMultiplayer::opponentLeft() const {
    return opponent_ && !contains(host->peerHandles(), opponent_);
}

// A joining copy's opponent is the host it joined; a listening copy's, the
// peer whose handshake completed, or before that the newest connection.
bool TMultiplayer::fromOpponent(const ReplixObject& o) const {
    const PeerHandle from = o.ownerHandle();
    if (!from) return false;
    if (conType == conClient || connected) return from == opponent_;
    const auto peers = host->peerHandles();
    return !peers.empty() && from == peers.back();
}

// One change of the peer's object, read while it holds what that message
// carried. Once the connection has ended, the rest of the Sync is not read.
void TMultiplayer::readChange(const ReplixObjectRef& o) {
    if (conType == conNone || !o || !fromOpponent(*o)) return;
    remoteObj = o;
    if (o->GetInt(netind_connect) != 0 && !connected) {
        setInt(netind_connect, 1);
        connected = 1;
        // Count from the handshake, so a peer that stops before its first
        // clock value still times out.
        lastPing = platform::clockMs();
        if (conType == conHost) {
            opponent_ = o->ownerHandle();
            host->setPeerLimit(1);
        }
    }
    if (o->GetInt(netind_disconnect) != 0) disconnect();
    if (slotReader) slotReader(*this, *o);
    currentMs = o->GetInt(netind_ping);
    if (currentMs != lastMs) {
        lastMs = currentMs;
        lastPing = platform::clockMs();
    }
}

int TMultiplayer::update() {
    if (restartHost > 0 && --restartHost == 0) rebuildHost();
    if (conType == conNone) return 0;

    host->Sync(); // the opponent's changes are read as they come (readChange)
    objList = host->ObjectsModified();
    if (rejoining_) {
        rejoining_ = host->peerCount() == 0;
        if (!rejoining_) {
            joined();
        } else if (!timeLeftToJoin()) {
            messageQ.add(u"Connect failed");
            disconnect();
            return 0;
        }
    }
    if (opponentLeft()) {
        // A joining copy let in by the transport but turned away by the host.
        if (conType == conClient && !connected) {
            if (host->letGo() && joinAgain()) return 0;
            messageQ.add(u"Connect failed");
        }
        disconnect();
        return 0;
    }
    if (conType == conHost) keepOneOpponent();

    if (connected) {
        const int now = platform::clockMs();
        setInt(netind_ping, now);
        if (lastPing != 0) ping = platform::clockDiff(now, lastPing);
        if (platform::clockDiff(now, pingTimer) >= 1000) {
            displayPing = host->roundTripMs(opponent_);
            pingTimer = now;
        }
        if (ping > timeout) disconnect();
    }
    return 0;
}

int TMultiplayer::setPort(int value) {
    port = value;
    return 0;
}

int TMultiplayer::setTimeout(int value) {
    timeout = value;
    return 0;
}

Text TMultiplayer::getLocalIp() {
    if (!localIp.empty()) return localIp;
    localIp = u"Unknown";
    if (auto address = platform::localIpv4()) {
        const std::string text = platform::dottedIpv4(*address);
        if (text.size() >= 7) localIp = platform::fromUtf8(text);
    }
    return localIp;
}

Text TMultiplayer::getInternetIp() {
    if (!internetIp.empty()) return internetIp;
    internetIp = u"Unknown";
    if (lookupHost.empty()) return internetIp;
    if (auto page = platform::httpGet(lookupHost, lookupPort, lookupPath))
        internetIp = internetIpFromPage(*page);
    return internetIp;
}

Text internetIpFromPage(const std::string& page) {
    std::string text;
    for (char c : page) {
        if (c != '\r' && c != '\n') text.push_back(c);
    }
    const std::string open = "<IP_ADDRESS>";
    const size_t start = text.find(open);
    const size_t end = text.find("</IP_ADDRESS>");
    if (start == std::string::npos || end == std::string::npos || end < start + open.size())
        return u"Unknown";
    std::string address = text.substr(start + open.size(), end - start - open.size());
    const size_t first = address.find_first_not_of(" \t");
    const size_t last = address.find_last_not_of(" \t");
    address = first == std::string::npos ? "" : address.substr(first, last - first + 1);
    if (address.size() > longestAddressText || !platform::parseDottedIpv4(address))
        return u"Unknown";
    return platform::fromUtf8(address);
}

} // namespace orvalis
