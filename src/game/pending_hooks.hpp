#pragma once
// Record of the calls into the game's operations that later work completes
// (the end of the game, the quick save, the lesson dialogs, the game and score
// screens); pending_hooks.cpp holds their placeholder bodies. Tests read the
// record to see that the rules called them, and how often.
#include <vector>

namespace orvalis {

struct PendingHookCalls {
    int endGame = 0;
    int load = 0;
    int save = 0;
    std::vector<int> getLesson;   // the advance flag of each call
};

inline PendingHookCalls pendingHookCalls;

} // namespace orvalis
