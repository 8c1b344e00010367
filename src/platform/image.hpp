#pragma once
// Internal to the platform layer: what an image is. Each frame keeps its
// pixels on the CPU (after masking), which collisions and grabs read; its
// texture is made on first draw and belongs to one renderer generation, so
// an image outlives any number of graphics reopens.
#include <vector>

#include "platform/gfx.hpp"

struct SDL_Texture;

namespace orvalis::platform {

class Image {
  public:
    Image(std::vector<Pixmap> frames, int flags);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int cellW = 0, cellH = 0;
    float hx = 0, hy = 0; // the handle, in cell pixels
    int flags = 0;
    std::vector<Pixmap> frames;
    std::vector<bool> opaque; // every pixel of the frame has alpha 255

    // The frame's texture for the open renderer (half: the half-size copy
    // used for mip-mapped images drawn at half size or less); null when no
    // graphics are open.
    SDL_Texture* texture(int frame, bool half);
    // The frame at half size (made on first use), for mip-mapped drawing.
    const Pixmap& halfFrame(int frame);

  private:
    struct Texture {
        SDL_Texture* tex = nullptr;
        uint64_t generation = 0;
    };
    std::vector<Texture> full_, half_;
    std::vector<Pixmap> halfPixels_;
};

namespace detail {
// Flags as the caller gives them (-1: the default, masked and filtered) to the bits used.
int effectiveFlags(int flags);
// An image over ready frames of one size; the handle follows the auto-centre switch.
ImageRef makeImage(std::vector<Pixmap> frames, int flags);
} // namespace detail

} // namespace orvalis::platform
