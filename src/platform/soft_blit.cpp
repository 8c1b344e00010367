// The headless compositor. Aligned draws run row by row (SSE2 where there
// is one); scaled draws step through each row's covered span; rotated draws
// map every pixel of their bounding box back into the cell. Channel
// arithmetic is exact rounding of x / 255 throughout.
#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/soft_blit.hpp"

namespace orvalis::platform::detail {
namespace {

inline uint32_t div255(uint32_t x) { // round(x / 255) for x <= 65535
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
}

// floor for the small coordinates of a cell, without a library call.
inline int floorSmall(float v) {
    return int(v + 65536.0f) - 65536;
}

struct Mod {
    uint32_t r, g, b, a;
    bool tint;
};

template <Blend mode> inline void put(uint32_t& d, uint32_t t, const Mod& m) {
    uint32_t a = div255((t >> 24) * m.a);
    if (mode != Blend::solid && a == 0) return;
    uint32_t r = (t >> 16) & 255, g = (t >> 8) & 255, b = t & 255;
    if (m.tint) {
        r = div255(r * m.r);
        g = div255(g * m.g);
        b = div255(b * m.b);
    }
    if constexpr (mode == Blend::solid) {
        d = a << 24 | r << 16 | g << 8 | b;
    } else if constexpr (mode == Blend::alpha) {
        uint32_t k = 255 - a;
        uint32_t dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255, da = d >> 24;
        d = (a + div255(da * k)) << 24 | div255(r * a + dr * k) << 16 |
            div255(g * a + dg * k) << 8 | div255(b * a + db * k);
    } else {
        uint32_t dr = std::min(255u, ((d >> 16) & 255) + div255(r * a));
        uint32_t dg = std::min(255u, ((d >> 8) & 255) + div255(g * a));
        uint32_t db = std::min(255u, (d & 255) + div255(b * a));
        d = (d & 0xFF000000u) | dr << 16 | dg << 8 | db;
    }
}

// Bilinear mix of four texels with 8-bit weights summing to 256: red with
// blue and alpha with green are weighted two at a time, each lane below 2^16.
inline uint32_t mix4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx,
                     uint32_t wy) {
    uint32_t w00 = ((256 - wx) * (256 - wy)) >> 8, w10 = (wx * (256 - wy)) >> 8,
             w01 = ((256 - wx) * wy) >> 8;
    uint32_t w11 = 256 - w00 - w10 - w01;
    auto mix = [&](uint32_t mask, int shift) {
        return ((((p00 >> shift) & mask) * w00 + ((p10 >> shift) & mask) * w10 +
                 ((p01 >> shift) & mask) * w01 + ((p11 >> shift) & mask) * w11) >>
                8) &
               mask;
    };
    return mix(0x00FF00FFu, 0) | mix(0x00FF00FFu, 8) << 8;
}

// Bilinear sample at texel coordinates (u, v), edges clamped.
inline uint32_t bilinear(const Pixmap& pm, float u, float v) {
    float fu = u - 0.5f, fv = v - 0.5f;
    int x0 = floorSmall(fu), y0 = floorSmall(fv);
    uint32_t wx = uint32_t((fu - x0) * 256), wy = uint32_t((fv - y0) * 256);
    int x1 = std::min(x0 + 1, pm.width - 1), y1 = std::min(y0 + 1, pm.height - 1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    return mix4(pm.at(x0, y0), pm.at(x1, y0), pm.at(x0, y1), pm.at(x1, y1), wx, wy);
}

#ifdef __SSE2__
// The tint and alpha of put() for two pixels in 16-bit lanes.
inline __m128i modLanes(const Mod& m) {
    return _mm_set_epi16(short(m.a), short(m.r), short(m.g), short(m.b), short(m.a), short(m.r),
                         short(m.g), short(m.b));
}

inline __m128i div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels at a time in 16-bit lanes, the same arithmetic as put().
template <Blend mode> inline __m128i blendPair(__m128i s8, __m128i d8, __m128i mod) {
    __m128i sp = div255x8(_mm_mullo_epi16(s8, mod));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
    const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    if constexpr (mode == Blend::alpha) {
        __m128i src =
            _mm_or_si128(_mm_and_si128(sp, rgb), _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
        __m128i k = _mm_sub_epi16(_mm_set1_epi16(255), a);
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(d8, k)));
    } else {
        __m128i add = div255x8(_mm_mullo_epi16(_mm_and_si128(sp, rgb), a));
        return _mm_add_epi16(d8, add); // saturated by the pack
    }
}

template <Blend mode> int blendRowSimd(uint32_t* d, const uint32_t* s, int n, const Mod& m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = modLanes(m);
    const bool fullAlpha = mode == Blend::alpha && m.a == 255;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i alpha = _mm_srli_epi32(sv, 24);
        // Four clear texels change nothing (the corners of every tile).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        // Four opaque ones at full alpha cover what is under them: the blend leaves the tinted
        // texels.
        if (fullAlpha && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
            __m128i lo = div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), mod));
            __m128i hi = div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), mod));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
            continue;
        }
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = blendPair<mode>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), mod);
        __m128i hi = blendPair<mode>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), mod);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

// One bilinear texel in 16-bit lanes: the four texels weighted with 8-bit
// weights, rows first, then columns, each step truncated like mix4's lanes.
inline __m128i mix4Lanes(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t wx,
                         uint32_t wy) {
    const __m128i zero = _mm_setzero_si128();
    __m128i left = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p00)), _mm_cvtsi32_si128(int(p01))), zero);
    __m128i right = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(p10)), _mm_cvtsi32_si128(int(p11))), zero);
    __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(short(256 - wx))),
                                             _mm_mullo_epi16(right, _mm_set1_epi16(short(wx)))),
                               8);
    __m128i bottom = _mm_srli_si128(h, 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(h, _mm_set1_epi16(short(256 - wy))),
                                        _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                          8);
}

template <Blend mode> inline void putLanes(uint32_t& d, __m128i texel, __m128i mod) {
    const __m128i zero = _mm_setzero_si128();
    __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(d)), zero);
    d = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(blendPair<mode>(texel, d16, mod), zero)));
}
#endif

template <Blend mode>
void alignedRows(SDL_Surface* s, const Pixmap& src, int left, int top, const Mod& m, bool copy) {
    int x0 = std::max(0, left), x1 = std::min(s->w, left + src.width);
    int y0 = std::max(0, top), y1 = std::min(s->h, top + src.height);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = rowOf(s, y) + x0;
        const uint32_t* t = &src.pixels[size_t(y - top) * src.width + (x0 - left)];
        if (copy) {
            std::memcpy(d, t, size_t(x1 - x0) * 4);
            continue;
        }
        int i = 0, n = x1 - x0;
#ifdef __SSE2__
        if constexpr (mode != Blend::solid) i = blendRowSimd<mode>(d, t, n, m);
#endif
        for (; i < n; ++i)
            put<mode>(d[i], t[i], m);
    }
}

template <Blend mode>
inline void sampleAndPut(uint32_t& d, const SoftBlit& p, float u, float v, const Mod& m) {
    const Pixmap& src = *p.src;
    uint32_t t = p.filtered
                     ? bilinear(src, u, v)
                     : src.at(std::min(int(u), src.width - 1), std::min(int(v), src.height - 1));
    if (mode == Blend::light && (t & 0xFFFFFF) == 0) return; // adds nothing
    put<mode>(d, t, m);
}

// The texel columns of a run of screen columns, the same on every row of a
// scaled draw, so they are worked out once per draw rather than per pixel.
struct Columns {
    static constexpr int run = 256;
    int a[run], b[run];              // the left and right texels (nearest: a alone)
    alignas(16) uint16_t wx[run][4]; // b's 8-bit weight, once per channel lane
};

// Fills n columns from the 16.16 texel column U, stepping by dU; returns the U after them.
int32_t fillColumns(Columns& c, int n, int32_t U, int32_t dU, int maxX, bool filtered) {
    for (int i = 0; i < n; ++i, U += dU) {
        if (!filtered) {
            c.a[i] = std::min(U >> 16, maxX);
            continue;
        }
        int tx = U >> 16; // arithmetic shift: floor, also below 0
        c.a[i] = std::clamp(tx, 0, maxX);
        c.b[i] = std::clamp(tx + 1, 0, maxX);
        std::fill_n(c.wx[i], 4, uint16_t(uint32_t(U >> 8) & 255));
    }
    return U;
}

template <Blend mode>
void nearestRow(uint32_t* d, int n, const uint32_t* row, const Columns& c, const Mod& m) {
    for (int i = 0; i < n; ++i) {
        uint32_t t = row[c.a[i]];
        if (mode == Blend::light && (t & 0xFFFFFF) == 0) continue; // adds nothing
        put<mode>(d[i], t, m);
    }
}

#ifdef __SSE2__
// Two screen pixels at a time, each bilinear texel worked out as mix4Lanes does.
template <Blend mode>
int filteredPairsSimd(uint32_t* d, int n, const uint32_t* rowA, const uint32_t* rowB,
                      const Columns& c, uint32_t wy, const Mod& m) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256),
                  colour = _mm_set1_epi32(0xFFFFFF);
    const __m128i mod = modLanes(m), wyB = _mm_set1_epi16(short(wy)),
                  wyA = _mm_sub_epi16(full, wyB);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        int a0 = c.a[i], a1 = c.a[i + 1], b0 = c.b[i], b1 = c.b[i + 1];
        __m128i left = _mm_set_epi32(int(rowB[a1]), int(rowB[a0]), int(rowA[a1]), int(rowA[a0]));
        __m128i right = _mm_set_epi32(int(rowB[b1]), int(rowB[b0]), int(rowA[b1]), int(rowA[b0]));
        if constexpr (mode == Blend::light) { // black adds nothing
            __m128i black = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(left, right), colour), zero);
            if (_mm_movemask_epi8(black) == 0xFFFF) continue;
        }
        __m128i wxB = _mm_load_si128(reinterpret_cast<const __m128i*>(c.wx[i])),
                wxA = _mm_sub_epi16(full, wxB);
        __m128i top =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, zero), wxA),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(right, zero), wxB)),
                           8);
        __m128i bottom =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(left, zero), wxA),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(right, zero), wxB)),
                           8);
        __m128i texels = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(top, wyA), _mm_mullo_epi16(bottom, wyB)), 8);
        __m128i dv =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i)), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(blendPair<mode>(texels, dv, mod), zero));
    }
    return i;
}
#endif

template <Blend mode>
void filteredRow(uint32_t* d, int n, const Pixmap& src, float v, const Columns& c, const Mod& m) {
    float fv = v - 0.5f;
    int ty = floorSmall(fv);
    uint32_t wy = uint32_t((fv - ty) * 256);
    const uint32_t* rowA = &src.pixels[size_t(std::clamp(ty, 0, src.height - 1)) * src.width];
    const uint32_t* rowB = &src.pixels[size_t(std::clamp(ty + 1, 0, src.height - 1)) * src.width];
    int i = 0;
#ifdef __SSE2__
    if constexpr (mode != Blend::solid) i = filteredPairsSimd<mode>(d, n, rowA, rowB, c, wy, m);
#endif
    for (; i < n; ++i) {
        uint32_t p00 = rowA[c.a[i]], p10 = rowA[c.b[i]], p01 = rowB[c.a[i]], p11 = rowB[c.b[i]],
                 wx = c.wx[i][0];
        if (mode == Blend::light && ((p00 | p10 | p01 | p11) & 0xFFFFFF) == 0) continue;
#ifdef __SSE2__
        if constexpr (mode != Blend::solid) {
            putLanes<mode>(d[i], mix4Lanes(p00, p10, p01, p11, wx, wy), modLanes(m));
            continue;
        }
#endif
        put<mode>(d[i], mix4(p00, p10, p01, p11, wx, wy), m);
    }
}

// Scaled but not rotated: each row's span of covered pixels is known
// outright, and the texel column steps in 16.16 fixed point.
template <Blend mode> void scaledPixels(SDL_Surface* s, const SoftBlit& p, const Mod& m) {
    const Pixmap& src = *p.src;
    float left = p.x - p.hx * p.sx, top = p.y - p.hy * p.sy;
    float right = left + src.width * p.sx, bottom = top + src.height * p.sy;
    // Pixel px is covered when its centre px + 0.5 lies in [left, right).
    int x0 = std::max(0, int(std::ceil(left - 0.5f))),
        x1 = std::min(s->w, int(std::ceil(right - 0.5f)));
    int y0 = std::max(0, int(std::ceil(top - 0.5f))),
        y1 = std::min(s->h, int(std::ceil(bottom - 0.5f)));
    if (x0 >= x1) return;
    const float u0 = std::max(0.0f, (x0 + 0.5f - left) / p.sx);
    const int32_t dU = int32_t(65536 / p.sx);
    // Filtered, U is the centre of the left texel, and its fraction weighs the right one.
    int32_t U = p.filtered ? int32_t((u0 - 0.5f) * 65536) : int32_t(u0 * 65536);
    Columns cols;
    for (int cx = x0; cx < x1; cx += Columns::run) {
        int n = std::min(Columns::run, x1 - cx);
        U = fillColumns(cols, n, U, dU, src.width - 1, p.filtered);
        for (int y = y0; y < y1; ++y) {
            float v = std::max(0.0f, (y + 0.5f - top) / p.sy);
            uint32_t* d = rowOf(s, y) + cx;
            if (p.filtered)
                filteredRow<mode>(d, n, src, v, cols, m);
            else
                nearestRow<mode>(d, n,
                                 &src.pixels[size_t(std::min(int(v), src.height - 1)) * src.width],
                                 cols, m);
        }
    }
}

template <Blend mode> void rotatedPixels(SDL_Surface* s, const SoftBlit& p, const Mod& m) {
    const Pixmap& src = *p.src;
    float rad = p.rotation * float(M_PI / 180.0), c = std::cos(rad), sn = std::sin(rad);
    // The screen bounds of the turned cell.
    float cx[4] = {-p.hx, src.width - p.hx, src.width - p.hx, -p.hx};
    float cy[4] = {-p.hy, -p.hy, src.height - p.hy, src.height - p.hy};
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        float u = cx[i] * p.sx, v = cy[i] * p.sy;
        float X = p.x + u * c - v * sn, Y = p.y + u * sn + v * c;
        minX = std::min(minX, X), maxX = std::max(maxX, X);
        minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
    int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(s->w, int(std::ceil(maxX)) + 1);
    int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(s->h, int(std::ceil(maxY)) + 1);
    // Texel coordinates move by a constant step along a screen row.
    float du = c / p.sx, dv = -sn / p.sy;
    float w = float(src.width), h = float(src.height);
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = rowOf(s, y);
        float dx = x0 + 0.5f - p.x, dy = y + 0.5f - p.y;
        float u = (dx * c + dy * sn) / p.sx + p.hx, v = (-dx * sn + dy * c) / p.sy + p.hy;
        for (int x = x0; x < x1; ++x, u += du, v += dv)
            if (u >= 0 && v >= 0 && u < w && v < h) sampleAndPut<mode>(d[x], p, u, v, m);
    }
}

// Neither turned nor scaled, and on whole pixels where filtering would blend neighbours.
bool aligned(const SoftBlit& p) {
    float left = p.x - p.hx, top = p.y - p.hy;
    return p.rotation == 0 && p.sx == 1 && p.sy == 1 &&
           (!p.filtered || (left == std::floor(left) && top == std::floor(top)));
}

// The canvas pixel an aligned draw starts at: pixel px shows texel floor(px + 0.5 - left),
// so the cell starts at ceil(left - 0.5), the rule the collision test and the scaled path use too.
int alignedStart(float position, float handle) {
    return int(std::ceil(position - handle - 0.5f));
}

bool drawable(const SDL_Surface* canvas, const SoftBlit& p) {
    return canvas && p.src && !p.src->empty() && p.sx > 0 && p.sy > 0;
}

template <Blend mode> void blitAs(SDL_Surface* s, const SoftBlit& p, const Mod& m) {
    if (p.rotation != 0) {
        rotatedPixels<mode>(s, p, m);
        return;
    }
    if (!aligned(p)) {
        scaledPixels<mode>(s, p, m);
        return;
    }
    bool copy = mode == Blend::solid ? !m.tint && m.a == 255
                                     : mode == Blend::alpha && p.opaque && !m.tint && m.a == 255;
    alignedRows<mode>(s, *p.src, alignedStart(p.x, p.hx), alignedStart(p.y, p.hy), m, copy);
}

} // namespace

void softBlit(SDL_Surface* canvas, const SoftBlit& p) {
    if (!drawable(canvas, p)) return;
    Mod m{uint32_t(p.r), uint32_t(p.g), uint32_t(p.b), uint32_t(p.alpha),
          p.r != 255 || p.g != 255 || p.b != 255};
    switch (p.blend) {
    case Blend::solid:
        blitAs<Blend::solid>(canvas, p, m);
        break;
    case Blend::alpha:
        blitAs<Blend::alpha>(canvas, p, m);
        break;
    case Blend::light:
        blitAs<Blend::light>(canvas, p, m);
        break;
    }
}

bool replacesCanvas(const SDL_Surface* canvas, const SoftBlit& p) {
    if (!drawable(canvas, p) || !aligned(p)) return false;
    // A solid draw ignores what is under it; an alpha draw does where every texel is opaque at full
    // alpha.
    bool ignoresCanvas =
        p.blend == Blend::solid || (p.blend == Blend::alpha && p.opaque && p.alpha == 255);
    int left = alignedStart(p.x, p.hx), top = alignedStart(p.y, p.hy);
    return ignoresCanvas && left <= 0 && top <= 0 && left + p.src->width >= canvas->w &&
           top + p.src->height >= canvas->h;
}

} // namespace orvalis::platform::detail
