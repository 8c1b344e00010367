#pragma once
// Record of the calls into the game's operations that later work completes.
// Tests read the record to see that the rules called them, and how often.
namespace orvalis {

struct PendingHookCalls {
    // The end of the game is real (end_game.cpp); its count stays only until
    // the opponent's tests look at the game's scoreMode instead.
    int endGame = 0;
    // The quick save is real (quick_save.cpp); these two counts stay only
    // until the shell's tests look at the file instead.
    int load = 0;
    int save = 0;
};

inline PendingHookCalls pendingHookCalls;

} // namespace orvalis
