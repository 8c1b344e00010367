/*
 * Builds, draws and fades a board tile. Its sprite frame is picked from element, owner and score.
 * Its fade starts once resolution lowers alpha below 1 and sets alphaDelay, and the fade ends by
 * giving the tile back to no player.
 */
#include "game/tile.hpp"

#include "game/codes.hpp"
#include "game/game_shell_link.hpp"
#include "kit/gfx.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis {

TTile TTile::create(int element, int score, int owner) {
    TTile t;
    t.element = element;
    t.score = score;
    t.plr = owner;
    return t;
}

int TTile::frame() const {
    // Example: element 3 owned by Yin with score 2 gives frame 3 + 15 + 5 = 23.
    return element + (plr == yin ? 15 : 0) + (score == 2 ? 5 : 0);
}

int TTile::draw(int atX, int atY) const {
    if (element == kindNone || plr == noPlayer) return 0;
    // A negative x means the tile is drawn at its own stored position.
    if (atX < 0) {
        atX = x;
        atY = y;
    }
    platform::setAlpha(alpha - gameShell->transition);
    platform::drawImage(gfx->tileImg, static_cast<float>(atX), static_cast<float>(atY), frame());
    return 0;
}

void TTile::updateFade(int32_t now) {
    if (plr == noPlayer || alpha >= 1.0f) return;
    int32_t elapsed = platform::clockDiff(now, alphaDelay);
    if (elapsed <= 0) return;
    // Alpha falls linearly over one second: 500 ms after alphaDelay it is 0.5.
    alpha = 1.0f - static_cast<float>(elapsed) / 1000.0f;
    if (alpha <= 0.0f) plr = noPlayer;
}

} // namespace orvalis
