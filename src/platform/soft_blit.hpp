#pragma once
// Internal to the platform layer: image drawing straight into the headless
// canvas. SDL's software renderer spends about a microsecond on each scaled
// copy and blends tinted pixels slowly, which made one busy game frame cost
// twice its budget; this compositor does the same arithmetic in place.
// Each screen pixel whose centre falls inside the transformed cell takes the
// texel there (bilinear when filtered and not aligned), tinted by the colour,
// weighted by the texel alpha times the current alpha, and blended.
#include <SDL.h>

#include "platform/gfx.hpp"

namespace orvalis::platform::detail {

struct SoftBlit {
    const Pixmap* src = nullptr;
    float x = 0, y = 0;   // the draw position on the canvas
    float hx = 0, hy = 0; // the handle, in texels of src
    float sx = 1, sy = 1; // screen pixels per texel
    float rotation = 0;   // degrees, clockwise on screen
    bool filtered = false;
    bool opaque = false; // every texel of src has alpha 255
    int r = 255, g = 255, b = 255, alpha = 255;
    Blend blend = Blend::alpha;
};

void softBlit(SDL_Surface* canvas, const SoftBlit& p);
// Whether softBlit would set every canvas pixel to a value that does not
// depend on the one under it, so what the canvas held before does not matter.
bool replacesCanvas(const SDL_Surface* canvas, const SoftBlit& p);

} // namespace orvalis::platform::detail
