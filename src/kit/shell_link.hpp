#pragma once
// ShellLink: what the kit and the network layer ask of the shell's system
// object: its screen fade, the input lock, a screen change, the count of
// system messages and the flag the effects raise each frame. The fields stay
// the system object's; the shell installs the link when it creates it.
#include "kit/upward_link.hpp"

namespace orvalis {

class ShellLink {
public:
    virtual float transition() const = 0;
    virtual void setTransition(float t) = 0;
    virtual int lockInput() const = 0;
    virtual void setLockInput(int lock) = 0;
    virtual int setStatus(int n) = 0;
    virtual int sysMessageID() const = 0;
    virtual void setSysMessageID(int id) = 0;
    virtual int effectsInProgress() const = 0;
    virtual void setEffectsInProgress(int flag) = 0;

protected:
    ~ShellLink() = default;
};

// The system object as the kit and the network layer see it; empty while there is none.
inline constinit UpwardLink<ShellLink> shell;

// The screen fade that drawing takes off its alpha; 0 while there is no
// system object, as in the kit's and the link's own tests.
inline float screenFade() { return shell ? shell->transition() : 0.0f; }

} // namespace orvalis
