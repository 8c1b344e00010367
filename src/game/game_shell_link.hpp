#pragma once
// What the game shares with the shell's system object: plain fields both read
// and write (the screen's status and fade, the input lock, the effects' flag,
// the set-up choices the game writes back, the special tiles already
// explained, the prompts and quick-save settings, the system message count),
// and the few things it asks of it: a screen change and a high-score entry.
// The system object derives from this and owns the fields; it points
// `gameShell` at itself while it exists.
#include <array>

namespace orvalis {

struct ShellShared {
    int status = 0;
    int played = 0;
    // Whether the explanation of a special tile kind has been shown.
    std::array<int, 5> info{};
    float transition = 1.0f;
    float transInc = 0.0f;
    int effectsInProgress = 0;
    int lockInput = 0;
    float musicVol = 0.5f;
    int p1 = 0;
    int gs = 0;
    int ds = 0;
    int plr1 = 0;
    int plr2 = 0;
    int playerPrompt = 1;
    int disableKeys = 0;
    int sysMessageID = 0;
    int updateScores = 0;
    int saveGame = 1;
};

class GameShellLink : public ShellShared {
public:
    virtual int setStatus(int n) = 0;
    virtual int updateScore(int side, int opponent, int deck, int duration, int score, int style) = 0;

protected:
    ~GameShellLink() = default;
};

// The system object as the game sees it; null while there is none.
inline constinit GameShellLink* gameShell = nullptr;

} // namespace orvalis
