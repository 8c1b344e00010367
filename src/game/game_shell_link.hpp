#pragma once
// GameShellLink: what the game asks of the shell's system object beyond what
// the kit does: the set-up choices it writes back (style, deck, sides), the
// special tiles already explained, the prompts and quick-save settings, the
// high-score entry, and the screen's status and fade step. The fields stay the
// system object's; the shell installs the link when it creates it.
#include "kit/upward_link.hpp"

namespace orvalis {

class GameShellLink {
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
    virtual int status() const = 0;
    virtual float transInc() const = 0;
    virtual void setPlayed(int played) = 0;
    virtual void setGs(int style) = 0;
    virtual void setDs(int deck) = 0;
    virtual void setP1(int level) = 0;
    virtual void setPlr1(int level) = 0;
    virtual void setPlr2(int level) = 0;
    // Whether the explanation of a special tile kind has been shown.
    virtual int info(int kind) const = 0;
    virtual void setInfo(int kind, int shown) = 0;
    virtual void clearInfo() = 0;
    virtual int playerPrompt() const = 0;
    virtual int saveGame() const = 0;
    virtual int updateScore(int side, int opponent, int deck, int duration, int score,
                            int style) = 0;
    virtual int updateScores() const = 0;
    virtual void setDisableKeys(int disable) = 0;
    virtual void setMusicVol(float volume) = 0;

protected:
    ~GameShellLink() = default;
};

// The system object as the game sees it; empty while there is none.
inline constinit UpwardLink<GameShellLink> gameShell;

} // namespace orvalis
