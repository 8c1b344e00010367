// The millisecond clock and sleeping. Headless, both run on the fake clock.
#include <time.h>

#include <cerrno>

#include "platform/backend_state.hpp"
#include "platform/os.hpp"

namespace orvalis::platform {

int32_t clockMs() {
    if (headless()) return int32_t(detail::headlessState().clock);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return int32_t(uint32_t(ms)); // low 32 bits, read as signed
}

void sleepMs(int ms) {
    if (ms <= 0) return;
    if (headless()) {
        detail::advanceFakeClock(ms);
        return;
    }
    timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

} // namespace orvalis::platform
