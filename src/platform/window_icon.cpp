// The window icon, drawn from code so it is part of the binary: a hexagonal
// tile split into a white and a black half, ringed with the five element colours.
#include <cmath>

#include "platform/backend_state.hpp"

namespace orvalis::platform::detail {

SDL_Surface* makeWindowIcon() {
    constexpr int size = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    static constexpr uint32_t elements[5] = {0xFF3FA34D, 0xFFE0452B, 0xFFC9A227, 0xFFB8C2CC,
                                             0xFF2F6FD6};
    const float c = (size - 1) / 2.0f, outer = size / 2.0f - 1;
    SDL_LockSurface(s);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            float dx = x - c, dy = y - c;
            // Distance in the hexagon's own metric (pointy top).
            float hex = std::max(std::fabs(dx) * 0.8660254f + std::fabs(dy) * 0.5f, std::fabs(dy));
            uint32_t p = 0;
            if (hex <= outer) {
                float angle = std::atan2(dy, dx) + float(M_PI);
                int sector = int(angle / (2 * float(M_PI)) * 5) % 5;
                p = hex > outer - 6 ? elements[sector]
                                    : (dx + dy * 0.3f < 0 ? 0xFFF4F1E8 : 0xFF141414);
            }
            row[x] = p;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

} // namespace orvalis::platform::detail
