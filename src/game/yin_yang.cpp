/*
 * Keeps the live signs in yinYangList. create appends at most one sign per position, updateAll
 * turns, fades, draws and compacts them once per frame, and destroyAll drops them all at once.
 * updateAll raises effectsInProgress once for each sign it keeps.
 */
#include "game/yin_yang.hpp"

#include <algorithm>

#include "game/game_shell_link.hpp"
#include "kit/gfx.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis {

int TYinYang::create(int x, int y) {
    bool taken = std::any_of(yinYangList.begin(), yinYangList.end(),
                             [&](const TYinYang& s) { return s.x == x && s.y == y; });
    if (taken) return 0;
    TYinYang s;
    s.x = x;
    s.y = y;
    // The sum is taken in unsigned arithmetic, so adding lifeMs near the clock's top wraps instead
    // of overflowing a signed int. updateAll compares it with clockDiff.
    s.timeout = static_cast<int32_t>(static_cast<uint32_t>(platform::clockMs()) + lifeMs);
    yinYangList.push_back(s);
    gameShell->effectsInProgress = 1;
    if (sfx->sounds) sfx->sounds->play(soundTransform);
    return 0;
}

int TYinYang::updateAll() {
    const int32_t now = platform::clockMs();
    const float delta = timer->delta;
    const platform::ImageRef image = gfx->tileImg;
    size_t kept = 0;
    for (size_t i = 0; i < yinYangList.size(); ++i) {
        TYinYang& s = yinYangList[i];
        s.rotation -= delta;
        s.alpha += s.fadeInc * delta;
        // At full opacity the increment flips sign, so the sign rises from 0.4 and then falls. At
        // 0.006 per unit of delta, the rise takes 100 units.
        if (s.alpha > 1.0f) {
            s.alpha = 1.0f;
            s.fadeInc = -s.fadeInc;
        }
        if (image) {
            platform::setAlpha(s.alpha - gameShell->transition);
            platform::setRotation(s.rotation);
            platform::drawImage(image, float(s.x), float(s.y), 0);
        }
        // The sign is drawn in the frame it ends, but no longer holds the turn.
        if (s.alpha < 0 || platform::clockDiff(now, s.timeout) > 0) continue;
        gameShell->effectsInProgress = 1;
        // Compacts in place: kept signs slide down over ended ones in order, and the resize after
        // the loop trims the tail.
        if (kept != i) yinYangList[kept] = s;
        ++kept;
    }
    yinYangList.resize(kept);
    platform::setRotation(0.0f);
    // Resets rotation and alpha so that later draws are upright and follow only the transition.
    platform::setAlpha(1.0f - gameShell->transition);
    return 0;
}

int TYinYang::destroyAll() {
    yinYangList.clear();
    return 0;
}

} // namespace orvalis
