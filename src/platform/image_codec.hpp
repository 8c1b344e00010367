#pragma once
// Internal to the platform layer: PNG and JPEG in memory. Decoders never
// trust the bytes: a damaged or oversized image is refused, never an exit
// of the library or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixmap.hpp"

namespace orvalis::platform::detail {

struct DecodedImage {
    Pixmap pixels;
    bool hasAlpha = false; // the source carries alpha (PNG alpha channel or tRNS)
};

constexpr int maxImageSide = 8192;
constexpr int64_t maxImagePixels = 16 * 1024 * 1024;

std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size);
std::optional<DecodedImage> decodePng(const uint8_t* data, size_t size);
std::optional<DecodedImage> decodeJpeg(const uint8_t* data, size_t size);

bool encodePng(const Pixmap& pm, std::vector<uint8_t>& out);
bool encodeJpeg(const Pixmap& pm, int quality, std::vector<uint8_t>& out);

} // namespace orvalis::platform::detail
