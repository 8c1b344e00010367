// The one random generator: PCG32 (XSH-RR output on a 64-bit LCG), on the
// stream of the reference implementation's example (sequence 54). It is our
// own so that a seeded run draws the same numbers everywhere; the standard
// distributions differ between library versions.
#include "platform/os.hpp"

namespace orvalis::platform {

namespace {

constexpr uint64_t multiplier = 6364136223846793005ull;
constexpr uint64_t increment = (54u << 1) | 1u; // any odd value; fixed

uint64_t state = 0x853c49e6748fea9bull;

uint32_t next() {
    const uint64_t old = state;
    state = old * multiplier + increment;
    const uint32_t xorShifted = uint32_t(((old >> 18) ^ old) >> 27);
    const uint32_t rot = uint32_t(old >> 59);
    return (xorShifted >> rot) | (xorShifted << ((32 - rot) & 31));
}

} // namespace

void seedRandom(uint32_t seed) {
    state = 0;
    next();
    state += seed;
    next();
}

int randomInt(int lo, int hi) {
    if (hi < lo) {
        const int t = lo;
        lo = hi;
        hi = t;
    }
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    if (span > UINT32_MAX) return int(int64_t(lo) + next());
    // Reject the few low values that would make some results more likely.
    const uint32_t span32 = uint32_t(span);
    const uint32_t threshold = uint32_t(-span32) % span32;
    uint32_t r;
    do {
        r = next();
    } while (r < threshold);
    return int(int64_t(lo) + r % span32);
}

double randomFraction() {
    return next() * (1.0 / 4294967296.0);
}

} // namespace orvalis::platform
