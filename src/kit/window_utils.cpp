#include "kit/window_utils.hpp"

namespace orvalis {

// The platform layer initialises its window bindings in initPlatform; the
// start-up still calls this at its place, so the order of its steps stays visible.
void initWindowUtils() {}

void setWindowIcon(const std::string& programFile, platform::WindowRef window, int kind) {
    platform::setWindowIcon(window, programFile, kind);
}

void enableMaximiseBox(platform::WindowRef window) {
    platform::enableMaximiseBox(window);
}

} // namespace orvalis
