#pragma once
// Encoders for the generated pictures: 8-bit RGBA PNG and baseline JPEG,
// both into memory and both byte-for-byte repeatable.
#include <cstdint>
#include <vector>

#include "canvas.hpp"

namespace orvalis::gen {

using Bytes = std::vector<uint8_t>;

// Colour type 6, not interlaced, no time stamp.
Bytes encodePng(const RgbaImage& img);
// Alpha is dropped. Every channel is raised to at least 12 first, so that no
// decoded pixel is the pure black a masked load would make transparent.
Bytes encodeJpeg(const RgbaImage& img, int quality);

} // namespace orvalis::gen
