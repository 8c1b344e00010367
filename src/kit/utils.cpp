#include "kit/utils.hpp"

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

int wholePart(float f) {
    return std::isfinite(f) && std::fabs(f) < 2e9f ? int(f) : INT_MIN;
}

constexpr int nearSteps = 64;

// Far values take all but their last few steps at once; those last steps go
// one by one, because the range test looks at truncated values.
float nearRange(float v, float lo, float hi, float size) {
    constexpr double margin = 4;
    double steps = 0;
    if (v > hi) steps = std::floor((double(v) - hi) / size) - margin;
    if (v < lo) steps = -(std::floor((double(lo) - v) / size) - margin);
    if (!std::isfinite(steps) || std::fabs(steps) < nearSteps) return v;
    return float(double(v) - steps * size);
}

}  // namespace

float limitFloat(float v, float lo, float hi, bool wrap, bool cycle) {
    if (hi < lo) std::swap(lo, hi);
    if (!wrap) return v < lo ? lo : v > hi ? hi : v;
    if (!cycle) return v < lo ? hi : v > hi ? lo : v;
    const float size = hi - lo + 1.0f;
    const auto inside = [&](float f) { return inRange(wholePart(f), wholePart(lo), wholePart(hi)); };
    float r = nearRange(v, lo, hi, size);
    for (int pass = 0; pass < 2 * nearSteps && !inside(r); ++pass) {
        const bool below = r < lo;
        if (below) r += size;
        if (r > hi) {
            if (below) break;   // would swing for ever between lo - f and hi + 1 - f
            r -= size;
        }
    }
    if (inside(r)) return r;
    // No whole step lands inside: the value modulo the range's size.
    r = lo + std::fmod(v - lo, size);
    if (r < lo) r += size;
    return r;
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
    uint32_t result = 0;   // wraps like the 32-bit original, without signed overflow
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
