#pragma once
// ChatHost: what the chat panel asks of the game that owns it: the side this
// copy plays, and that a line has arrived in a panel (the game opens its
// chat when the panel is its own). The game installs the link when it is
// created; while there is no game the link is empty.
#include "kit/upward_link.hpp"

namespace orvalis {

class TChat;

class ChatHost {
public:
    virtual int chatSide() const = 0;
    virtual void chatLineAdded(const TChat& panel) = 0;

protected:
    ~ChatHost() = default;
};

inline constinit UpwardLink<ChatHost> chatHost;

} // namespace orvalis
