#pragma once
// What the game shares with the shell's system object: plain fields both read
// and write (the screen's status and fade, the input lock, the effects' flag,
// the set-up choices the game writes back, the special tiles already
// explained, the prompts and quick-save settings, the system message count),
// and the few things it asks of it: a screen change and a high-score entry.
// The system object derives from this and owns the fields; it points
// `gameShell` at itself while it exists.
#include <array>

#include "game/codes.hpp"

namespace orvalis {

struct ShellShared {
    int status = statusStartUp; // the screen shown
    int played = 0;             // the first-run welcome answered or a game played
    std::array<int, 5> info{};  // by kind 2..4: that special tile's one-time help was shown
    float transition = 1.0f;    // the screen fade: 0 fully shown, 1 faded out
    float transInc = 0.0f;      // the fade's step (times delta): > 0 out, < 0 in, 0 none
    int effectsInProgress = 0;  // an effect runs this frame: the turn waits
    int lockInput = 0;          // input locked during a fade-in, a flight or a network dialog
    float musicVol = 0.5f;
    // The set-up screen's choices the game writes back.
    int p1 = levelHuman;    // Yang's player type
    int gs = styleTutorial; // game style
    int ds = deckSmall;     // deck size
    // The network set-up's sides as this copy sees them: levelHuman its own, levelRemote the
    // peer's.
    int plr1 = levelHuman;
    int plr2 = levelHuman;
    int playerPrompt = 1; // the hotseat turn prompt between two humans
    int disableKeys = 0;  // a network game: P and F are ignored
    int sysMessageID = 0; // counter of the last system message sent or taken
    int updateScores = 0; // a new high-score entry waits for its name
    int saveGame = 1;     // quick-save a game left unfinished
};

class GameShellLink : public ShellShared {
  public:
    virtual int setStatus(int n) = 0;
    virtual int updateScore(int side, int opponent, int deck, int duration, int score,
                            int style) = 0;

  protected:
    ~GameShellLink() = default;
};

// The system object as the game sees it; null while there is none.
inline constinit GameShellLink* gameShell = nullptr;

} // namespace orvalis
