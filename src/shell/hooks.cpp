#include "shell/hooks.hpp"

namespace orvalis {

// PLACEHOLDER: the spark and yin-yang effects come with the game screen.
void updateEffects() {}
// PLACEHOLDER: as above.
void destroyEffects() {}
// PLACEHOLDER: the chat panel comes with network play.
void activateChat() {}

} // namespace orvalis
