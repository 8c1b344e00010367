/*
 * Draws a delayed tool tip for hover areas. Each frame the caller passes every area to update,
 * marking the first and last; a text that stays under the mouse longer than the delay is drawn by
 * drawTip, and a frame in which no area was hit forgets the text, so the delay starts again on the
 * next hover. drawTip sets its own colours, font and alpha and puts the caller's back.
 */
#include "kit/tool_tip.hpp"

#include "kit/game_text.hpp"
#include "kit/mouse.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis {

int TToolTip::setDelay(int ms) {
    delayTime = ms;
    return 0;
}

int TToolTip::setBg(int r, int g, int b) {
    bg_r = r, bg_g = g, bg_b = b;
    return 0;
}

int TToolTip::setOutline(int r, int g, int b, int width) {
    out_r = r, out_g = g, out_b = b;
    outlineWidth = width;
    return 0;
}

int TToolTip::setText(int r, int g, int b) {
    text_r = r, text_g = g, text_b = b;
    return 0;
}

int TToolTip::setLook(const platform::ImageFontRef& f, float a, int p) {
    font = f;
    alpha = a;
    padding = p;
    return 0;
}

int TToolTip::update(const Text& txt, int x, int y, int w, int h, int kind) {
    // A delay of 0 turns tips off.
    if (delayTime == 0 || txt.empty()) return 0;
    if (kind == first) collisions = 0;
    if (mouse && mouse->rectCollide(x, y, w, h)) {
        ++collisions;
        // A new text under the mouse restarts the wait.
        if (txt != lastTxt) {
            lastTxt = txt;
            msecs = platform::clockMs();
        } else if (platform::clockDiff(platform::clockMs(), msecs) > delayTime) {
            drawTip(txt, x, y);
        }
    }
    // Only the last area of a frame can tell that none was hit.
    if (kind == last && collisions == 0) lastTxt.clear();
    return 0;
}

void TToolTip::drawTip(const Text& txt, int x, int y) {
    const float oldAlpha = platform::getAlpha();
    const platform::ImageFontRef oldFont = platform::getImageFont();
    int oldR, oldG, oldB;
    platform::getColour(oldR, oldG, oldB);
    platform::setImageFont(font);

    const Text shown = drawableText(txt);
    const int bw = platform::textWidth(shown) + 2 * padding + 2 * outlineWidth;
    const int bh = platform::textHeight(shown) + 2 * padding + 2 * outlineWidth - 1;
    const int sw = platform::graphicsWidth();
    const int sh = platform::graphicsHeight();
    int bx = x;
    // The box sits just above the point and is then pushed back so that a margin of padding stays
    // between it and each screen edge. Example: with a screen 800 wide, box width 100, padding 4
    // and x 750, bx becomes 696.
    int by = y - (bh + 1);
    if (bx + bw + padding > sw) {
        bx = sw - bw - padding;
    } else if (bx < padding) {
        bx = padding;
    }
    if (by + bh + padding > sh) {
        by = sh - bh - padding;
    } else if (by < padding) {
        by = padding;
    }

    platform::setColour(out_r, out_g, out_b);
    const float l = float(bx), t = float(by), r = float(bx + bw), b = float(by + bh);
    platform::drawLine(l, t, r, t, true);
    platform::drawLine(r, t, r, b, true);
    platform::drawLine(r, b, l, b, true);
    platform::drawLine(l, b, l, t, true);

    // The outline was drawn at the caller's alpha; only the fill takes the tip's alpha, and the
    // text goes back to the caller's.
    platform::setAlpha(alpha);
    platform::setColour(bg_r, bg_g, bg_b);
    platform::drawRect(float(bx + outlineWidth), float(by + outlineWidth), float(bw - outlineWidth),
                       float(bh - outlineWidth));

    platform::setAlpha(oldAlpha);
    platform::setColour(text_r, text_g, text_b);
    platform::drawText(shown, float(bx + outlineWidth + padding),
                       float(by + outlineWidth + padding));

    platform::setColour(oldR, oldG, oldB);
    platform::setImageFont(oldFont);
}

} // namespace orvalis
