// The program's entry until the shell's start-up lands: the 1024 x 768
// graphics, the frame timer and the mouse, frames until the close request.
#include <cstdlib>
#include <cstring>

#include "kit/mouse.hpp"
#include "kit/timer.hpp"
#include "kit/utils.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "shell/shared_objects.hpp"

namespace {

int run() {
    using namespace orvalis;
    const char* headless = std::getenv("ORVALIS_HEADLESS");
    const bool useHeadless = headless && std::strcmp(headless, "1") == 0;
    platform::initPlatform(useHeadless ? platform::BackendKind::headless : platform::BackendKind::window);
    platform::setAppTitle(u"Orvalis: The Veve Radorovo");
    platform::changeDir(platform::programDir());
    if (!platform::openGraphics(1024, 768, 0, 60)) {
        fatalError(u"Error: Your graphics card is not sufficient to run the game!");
    }
    timer = TTimer::create(60.0f);
    mouse = TMouse::Create("gfx\\mouse_pointers.png", 40, 43, 2, 21, 4);
    while (!platform::takeCloseRequest()) {
        platform::clearScreen();
        timer->update();
        mouse->update();
        platform::sleepMs(2);
        platform::flip(platform::Sync::on);
    }
    mouse.reset();   // images go before the layer that drew them
    timer.reset();
    platform::closeGraphics();
    platform::shutdownPlatform();
    return 0;
}

} // namespace

int main() {
    try {
        return run();
    } catch (const orvalis::platform::ProgramExit& exit) {   // the headless backend's endProgram
        return exit.code;
    }
}
