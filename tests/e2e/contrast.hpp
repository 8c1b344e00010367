#pragma once
// How well a text reads on what lies behind it, on the frame a player sees:
// the WCAG contrast ratio between the text's fill colour (white or black)
// and the backdrop's mean colour (sRGB channels averaged) over the text's
// box, one pixel of outline included, leaving out every pixel a text of the
// screen touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/game_text.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"

namespace orvalis::testing {

struct Label {
    Text txt;
    int x, y, font, style;
    bool drawn = true; // false: drawn there in another state; measured only
};

inline double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

inline double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The labels drawn alone on a grey canvas: what they cover, to the faintest
// edge of a white or a black outline.
inline std::vector<bool> textCover(const std::vector<Label>& labels) {
    platform::setClearColour(128, 128, 128);
    platform::clearScreen();
    for (const Label& l : labels) {
        if (!l.drawn) continue;
        gameText->setFont(l.font);
        gameText->draw(l.txt, l.x, l.y, l.style, false, 1.0f, false);
    }
    const platform::Pixmap blank = platform::grabPixmap(0, 0, 1024, 768);
    std::vector<bool> cover(blank.pixels.size());
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = (blank.pixels[i] & 0xFFFFFFu) != 0x808080u;
    return cover;
}

struct Backdrop {
    double r = 0, g = 0, b = 0; // mean sRGB channels
    double luminance() const { return testing::luminance(r, g, b); }
    double whiteContrast() const { return contrast(1.0, luminance()); }
    double blackContrast() const { return contrast(0.0, luminance()); }
};

inline void PrintTo(const Backdrop& d, std::ostream* os) {
    *os << "(" << d.r << ", " << d.g << ", " << d.b << ")";
}

// What lies behind a label on the shot, outside the cover.
inline Backdrop backdropOf(const Label& l, const platform::Pixmap& shot,
                           const std::vector<bool>& cover) {
    gameText->setFont(l.font);
    const Text shown = drawableText(l.txt);
    const int w = platform::textWidth(shown), h = platform::textHeight(shown);
    Backdrop d;
    int n = 0;
    for (int y = l.y - 1; y <= l.y + h; ++y)
        for (int x = l.x - 1; x <= l.x + w; ++x) {
            if (cover[size_t(y) * 1024 + size_t(x)]) continue;
            const uint32_t p = shot.at(x, y);
            d.r += platform::redOf(p);
            d.g += platform::greenOf(p);
            d.b += platform::blueOf(p);
            ++n;
        }
    EXPECT_GT(n, 0) << "the label's box holds pixels of its backdrop";
    if (n == 0) return d;
    d.r /= n;
    d.g /= n;
    d.b /= n;
    return d;
}

} // namespace orvalis::testing
