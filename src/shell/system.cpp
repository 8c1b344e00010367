// The system object's start-up, the display mode and driver, and the tips.
#include "shell/system.hpp"

#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/sfx.hpp"
#include "kit/utils.hpp"
#include "kit/window_utils.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"
#include "platform/screen.hpp"
#include "platform/stream.hpp"
#include "shell/velomar.hpp"

namespace orvalis {

// The depth found by findDisplayMode becomes screenD before loadOptions, so stored options can
// replace it. The driver is chosen before the splash opens graphics, and images, fonts and sounds
// load only after graphics are open.
void TSystem::New() {
    readHighScores();
    lastName[1] = u"Yang Player";
    lastName[2] = u"Yin Player";
    findDisplayMode();
    screenD = bestDepth;
    loadOptions();
    setGfxDriver();
    velomar = std::make_shared<TVelomar>();
    velomar->splash(screenD, vsync, 1);
    // When the last splash image was as wide as the screen, its graphics are kept. Otherwise,
    // including when no splash image loaded and the width stayed 0, setRes opens screen-sized
    // graphics without choosing the driver again.
    if (velomar->getLastSplashWidth() == platform::screenWidth) {
        orvalis::enableMaximiseBox(platform::activeWindow());
        noteDriverInUse();
    } else {
        setRes(0, platform::screenWidth, platform::screenHeight);
    }
    gfx->load();
    gameText->setFont(0);
    sfx->load(musicVol, soundVol, clickVol);
    readTips();
    setStatus(statusIntro);
}

void TSystem::findDisplayMode() {
    // The first depth the display offers at screen size wins: a display offering only 24 and 16
    // gives bestDepth 24.
    for (int depth : {32, 24, 16}) {
        if (platform::displayModeExists(platform::screenWidth, platform::screenHeight, depth)) {
            bestDepth = depth;
            return;
        }
    }
    fatalError(u"Error: Your graphics card is not sufficient to run the game!");
}

int TSystem::setGfxDriver() {
    platform::closeGraphics();
    if (ogl && platform::driverAvailable(platform::Driver::openGL)) {
        platform::setDriver(platform::Driver::openGL);
    } else {
        // Clearing ogl when OpenGL is not chosen keeps the option in step with the driver actually
        // set.
        ogl = 0;
        platform::setDriver(platform::Driver::standard);
    }
    return 0;
}

int TSystem::setRes(int changeDriver, int w, int h) {
    if (changeDriver) setGfxDriver();
    platform::closeGraphics();
    // A depth the display refuses falls back to the best depth, then to a window.
    auto tryOpen = [&](int depth) {
        return (depth == 0 || platform::displayModeExists(w, h, depth)) &&
               platform::openGraphics(w, h, depth, 60);
    };
    // Example: with screenD 16 refused and bestDepth 32, this tries 32 and then 0. Depth 0 skips
    // the mode check and opens a window.
    bool open = tryOpen(screenD);
    if (!open && screenD != bestDepth) {
        screenD = bestDepth;
        open = tryOpen(screenD);
    }
    if (!open && screenD != 0) {
        screenD = 0;
        open = tryOpen(screenD);
    }
    if (!open) fatalError(u"Error: Your graphics card is not sufficient to run the game!");
    noteDriverInUse();
    if (screenD == 0) {
        setWindowIcon(platform::programFile(), platform::activeWindow(), 1);
        orvalis::enableMaximiseBox(platform::activeWindow());
    }
    gameText->setFont(0);
    platform::setBlend(platform::Blend::alpha);
    return 0;
}

void TSystem::noteDriverInUse() {
    if (ogl && platform::driverInUse() != platform::Driver::openGL) ogl = 0;
}

void TSystem::readTips() {
    // Entry 0 is re-created and the count reset, so a second call does not add to the earlier
    // tips. A missing file leaves only entry 0.
    tips.assign(1, Text());
    tipCount = 0;
    auto s = platform::openRead("tips.dat");
    if (!s) return;
    while (!s->eof() && !s->failed()) {
        Text line = platform::readLine(*s);
        // Lines of ten characters or fewer, blank ones included, are not taken as tips.
        if (line.size() <= 10) continue;
        ++tipCount;
        tips.push_back(line);
    }
}

} // namespace orvalis
