#include "kit/utils.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/os.hpp"

namespace orvalis {

void fatalError(const Text& message) {
    platform::showNotice(message, platform::Notice::plain);
    platform::endProgram(1);
}

bool inRange(int v, int lo, int hi) {
    return lo <= v && v <= hi;
}

int limitValue(int v, int lo, int hi, bool wrap, bool cycle) {
    if (hi < lo) std::swap(lo, hi);
    if (!wrap) return v < lo ? lo : v > hi ? hi : v;
    if (!cycle) return v < lo ? hi : v > hi ? lo : v;
    // Modulo the range's size, in 64 bits so no step can overflow.
    const int64_t size = int64_t(hi) - lo + 1;
    int64_t offset = (int64_t(v) - lo) % size;
    if (offset < 0) offset += size;
    return int(lo + offset);
}

namespace {

// The cyclic loop's end test: v, lo and hi truncated toward zero in range.
bool truncInside(double v, float lo, float hi) {
    const double t = std::trunc(v);
    return std::trunc(lo) <= t && t <= std::trunc(hi);
}

// One pass of the cyclic loop, in float arithmetic as it stands.
float cyclePass(float v, float lo, float hi, float size) {
    if (v < lo) v += size;
    if (v > hi) v -= size;
    return v;
}

// Where floats are evenly spaced: one sign and one power of two.
bool evenlySpaced(float a, float b) {
    return std::isnormal(a) && std::isnormal(b) && std::signbit(a) == std::signbit(b) &&
           std::ilogb(a) == std::ilogb(b);
}

// Far from the range, passes move one way. Within one power of two every
// pass after the first rounds alike, so once two passes inside it have moved
// by the same `step`, the passes that stay in it and well clear of the range are taken at
// once, exactly as the loop would take them one by one. Returns v when fewer
// than two would be.
float skipEvenPasses(float v, double step, float lo, float hi, float size) {
    const double margin = 2.0 * size;
    const double limit = step < 0 ? std::max(double(hi), std::trunc(hi) + 1.0) + margin
                                  : std::min(double(lo), std::trunc(lo) - 1.0) - margin;
    const double low = std::ldexp(1.0, std::ilogb(v)), high = 2.0 * low; // |v|'s power of two
    // The farthest value the passes may reach: inside the power of two, short of the limit.
    double reach = step < 0 ? (v > 0 ? low : -high) : (v > 0 ? high : -low);
    reach = step < 0 ? std::max(reach, limit) : std::min(reach, limit);
    const double passes = std::floor((reach - double(v)) / step) - 1.0;
    if (!(passes >= 2.0)) return v;
    const double target = double(v) + passes * step;
    if (!evenlySpaced(v, float(target)) || double(float(target)) != target) return v;
    return float(target);
}

// No pass ends the loop: v modulo the range's size, inside the range
// whenever a whole number of steps lands there.
float wrapModulo(float v, float lo, float hi, float size) {
    const double s = size;
    double c = std::fmod(double(v) - lo, s);
    if (c < 0) c += s;
    c += lo; // from lo up to lo + size; only it or one step below can land inside
    for (double x : {c, c - s}) {
        if (!truncInside(x, lo, hi)) continue;
        const float r = float(x);
        return truncInside(r, lo, hi) ? r
                                      : std::clamp(r, lo, hi); // rounding carried it over an edge
    }
    return float(c);
}

} // namespace

float limitFloat(float v, float lo, float hi, bool wrap, bool cycle) {
    if (hi < lo) std::swap(lo, hi);
    if (!wrap) return v < lo ? lo : v > hi ? hi : v;
    if (!cycle) return v < lo ? hi : v > hi ? lo : v;
    const float size = hi - lo + 1.0f;
    float last = v;
    double lastStep = 0;
    while (!truncInside(v, lo, hi)) {
        const float next = cyclePass(v, lo, hi, size);
        // A pass that leaves the value as it was would repeat for ever.
        if (next == v || std::isnan(next)) return wrapModulo(v, lo, hi, size);
        const double step = double(next) - double(v);
        const bool even = step == lastStep && evenlySpaced(last, v) && evenlySpaced(v, next);
        last = v;
        lastStep = step;
        v = even ? skipEvenPasses(next, step, lo, hi, size) : next;
        if (v != next) lastStep = 0; // skipped: two more passes before the next skip
    }
    return v;
}

int getDistance(int x1, int y1, int x2, int y2) {
    const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

double curvePointX(int a, int b, int c, int d, float t) {
    const double u = 1.0 - t, tt = t;
    return a * u * u * u + 3.0 * b * u * u * tt + 3.0 * d * u * tt * tt + c * tt * tt * tt;
}

double curvePointY(int a, int b, int c, int d, float t) {
    return curvePointX(a, b, c, d, t);
}

int swapInts(int& a, int& b) {
    std::swap(a, b);
    return 0;
}

float randomFloat(float lo, float hi) {
    return float(lo + platform::randomFraction() * (double(hi) - lo));
}

int hexToInt(const Text& text) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    uint32_t result = 0; // wraps like the 32-bit original, without signed overflow
    for (char16_t c : text) {
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        for (uint32_t d = 0; d < 16; ++d) {
            if (digits[d] == c) {
                result = result * 16 + d;
                break;
            }
        }
    }
    return int(int32_t(result));
}

int roundToInt(double x) {
    const double r = std::trunc(x + (x > 0 ? 0.5 : x < 0 ? -0.5 : 0.0));
    if (std::isnan(r)) return 0;
    if (r >= double(INT_MAX)) return INT_MAX;
    if (r <= double(INT_MIN)) return INT_MIN;
    return int(r);
}

int rotateBits(int value, int width, int amount) {
    if (width < 1 || width > 32) return value;
    amount %= width;
    const uint64_t mask = (uint64_t(1) << width) - 1;
    uint64_t v = uint64_t(int64_t(value)) & mask;
    v <<= amount > 0 ? amount : width + amount;
    return int(int32_t(uint32_t((v >> width) | (v & mask))));
}

Text getSpecialFolder(int id) {
    std::string path = platform::specialFolder(id);
    if (path.empty()) return {};
    if (path.back() != '/') path += '/';
    return platform::fromUtf8(path);
}

} // namespace orvalis
