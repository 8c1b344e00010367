// The system object as the layers below the shell reach it: the game through
// `gameShell`, the kit through the fade. Creating the system object is all it
// takes to connect it: the start-up, the tests and the tools get the same links.
#include "game/game_shell_link.hpp"
#include "kit/shell_link.hpp"
#include "shell/system.hpp"

namespace orvalis {

TSystem::TSystem() {
    gameShell = this;
    shellFade = &transition;
}

// A system object made in place of this one has connected itself already.
TSystem::~TSystem() {
    if (gameShell == this) gameShell = nullptr;
    if (shellFade == &transition) shellFade = nullptr;
}

} // namespace orvalis
