#pragma once
// Reading back what the headless backend presented at the last flip.
#include "platform/backend.hpp"
#include "platform/pixmap.hpp"

namespace orvalis::test {

// Pixels of the rectangle [x0, x1) x [y0, y1) of the last presented frame that
// are not black.
inline int litPixels(int x0, int y0, int x1, int y1) {
    const platform::Pixmap& p = platform::headless_control::presented();
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += (p.at(x, y) & 0x00FFFFFFu) != 0;
    return lit;
}

} // namespace orvalis::test
