#pragma once
// The image loader as the game drives it, shared by the PNG and JPEG targets:
// the bytes are loaded from a stream (as a board background from the pack),
// cut into an animation strip the way the game cuts its sheets, drawn, and
// tested for a pixel collision.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz_support.hpp"
#include "platform/gfx.hpp"
#include "platform/stream.hpp"

namespace orvalis::fuzz {

inline void loadCutAndDraw(const uint8_t* data, size_t size) {
    platform::StreamRef stream =
        platform::bankStream(std::make_shared<platform::Bank>(data, data + size));
    platform::ImageRef img = platform::loadImage(stream.get());
    if (!img) return;
    const int w = platform::imageWidth(img), h = platform::imageHeight(img);
    require(w > 0 && h > 0 && platform::frameCount(img) == 1, "a loaded image has one frame");
    const platform::Pixmap* pm = platform::framePixels(img, 0);
    require(pm && pm->width == w && pm->height == h && pm->pixels.size() == size_t(w) * size_t(h),
            "a frame holds its pixels");

    // Cells of a half or a third of the sheet, chosen by the first byte.
    const int split = 1 + data[0] % 3;
    const int cellW = std::max(1, w / split), cellH = std::max(1, h / split);
    const int cells = (w / cellW) * (h / cellH);
    platform::ImageRef strip = platform::loadAnimImage(img, cellW, cellH, 0, cells);
    require(strip && platform::frameCount(strip) == cells, "a whole sheet cuts into its cells");
    require(!platform::loadAnimImage(img, cellW, cellH, 1, cells),
            "a strip past the sheet is refused");

    platform::clearScreen();
    platform::drawImage(strip, 10, 10, cells - 1);
    platform::clearCollisions();
    platform::collideImage(strip, 0, 0, 0, 0, 1);
    platform::collideImage(img, 1, 1, 0, 1, 0);
}

} // namespace orvalis::fuzz
