// libFuzzer target: the input is the whole options file "options.dat", read
// by the system object as at start-up. Every setting must come out within
// the range the rest of the game relies on, and the file the game writes
// back at exit must read back to the same settings.
#include <cmath>
#include <cstdint>

#include "fuzz_support.hpp"
#include "net/multiplayer.hpp"
#include "shell/system.hpp"

using namespace orvalis;

namespace {

void checkRanges(const TSystem& s) {
    using fuzz::require;
    require(s.ogl == 0 || s.ogl == 1, "glDriver is 0 or 1");
    require(s.vsync == 0 || s.vsync == 1, "vsync is 0 or 1");
    require(s.debugMode == 0 || s.debugMode == 1, "debugMode is 0 or 1");
    require(s.played == 0 || s.played == 1, "played is 0 or 1");
    require(s.screenD >= 0, "gfxDepth is not negative");
    require(std::isfinite(s.musicVol) && std::isfinite(s.soundVol) && std::isfinite(s.clickVol),
            "volumes are numbers");
    require(s.p1 >= 0 && s.p1 <= 4 && s.p2 >= 0 && s.p2 <= 4, "player types are 0..4");
    require(s.mpType >= 0 && s.mpType <= 1, "multiplayer is 0 or 1");
    require(s.gs >= 0 && s.gs <= 4, "gameStyle is 0..4");
    require(s.ds >= 0 && s.ds <= 1, "deckSize is 0 or 1");
    for (int i : s.info)
        require(i == 0 || i == 1, "info flags are 0 or 1");
    require(multiplayer->port >= 1 && multiplayer->port <= 65535, "the port is a port");
    require(multiplayer->timeout > 0, "the time-out is positive");
}

// The settings saveOptions writes; `played` is always written as 1.
bool sameSettings(const TSystem& a, const TSystem& b) {
    auto sameFloat = [](float x, float y) { return x == y; };
    return a.ogl == b.ogl && a.screenD == b.screenD && a.vsync == b.vsync &&
           sameFloat(a.musicVol, b.musicVol) && sameFloat(a.soundVol, b.soundVol) &&
           sameFloat(a.clickVol, b.clickVol) && a.p1 == b.p1 && a.p2 == b.p2 &&
           a.mpType == b.mpType && a.gs == b.gs && a.ds == b.ds && a.hostIp == b.hostIp &&
           a.toolTips == b.toolTips && a.playerPrompt == b.playerPrompt &&
           a.lastName == b.lastName && b.played == 1 && a.info == b.info;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "options");
    platform::initPlatform(platform::BackendKind::headless);
    multiplayer = std::make_shared<TMultiplayer>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("options.dat", data, size);
    multiplayer->setPort(8086);
    multiplayer->setTimeout(10000);

    TSystem first;
    first.loadOptions();
    checkRanges(first);
    const int port = multiplayer->port, timeout = multiplayer->timeout;

    first.saveOptions();
    TSystem second;
    second.loadOptions();
    checkRanges(second);
    fuzz::require(sameSettings(first, second), "saved options read back the same");
    fuzz::require(multiplayer->port == port && multiplayer->timeout == timeout,
                  "the link's settings read back the same");
    return 0;
}
