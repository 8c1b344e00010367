/*
 * A CPU image stored as one packed 0xAARRGGBB value per pixel, row by row, with helpers that split
 * a pixel into channels or pack four channels into one.
 */
#pragma once
// CPU pixels: 0xAARRGGBB per pixel, rows top to bottom.
#include <cstdint>
#include <vector>

namespace orvalis::platform {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Pixmap() = default;
    Pixmap(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel index is y * width + x, widened to size_t first; x must lie in [0, width) and y in
    // [0, height).
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

inline int alphaOf(uint32_t p) {
    return int(p >> 24);
}
inline int redOf(uint32_t p) {
    return int((p >> 16) & 255);
}
inline int greenOf(uint32_t p) {
    return int((p >> 8) & 255);
}
inline int blueOf(uint32_t p) {
    return int(p & 255);
}
// Each channel must be 0..255, or it spills into the next one; for example, r = 256 sets alpha's
// low bit.
inline uint32_t argb(int a, int r, int g, int b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

} // namespace orvalis::platform
