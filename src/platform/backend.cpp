// The backend switch and the headless controls. The headless backend keeps a
// fake clock that only flips and sleeps move, and turns scripted events into
// SDL events for the same translation real input takes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio.hpp"
#include "platform/backend_state.hpp"
#include "platform/font.hpp"
#include "platform/input_state.hpp"
#include "platform/os.hpp"
#include "platform/screen.hpp"

namespace orvalis::platform {
namespace {

bool initialised = false;
BackendKind kind = BackendKind::headless;

std::vector<headless_control::DisplayMode> defaultModes() {
    return {{screenWidth, screenHeight, 32},
            {screenWidth, screenHeight, 24},
            {screenWidth, screenHeight, 16}};
}

SDL_Event toSdlEvent(const headless_control::ScriptedEvent& s) {
    using headless_control::EventKind;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    switch (s.kind) {
    case EventKind::move:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = s.x;
        e.motion.y = s.y;
        break;
    case EventKind::press:
    case EventKind::release:
        e.type = s.kind == EventKind::press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = s.x == 1   ? SDL_BUTTON_LEFT
                          : s.x == 2 ? SDL_BUTTON_RIGHT
                          : s.x == 3 ? SDL_BUTTON_MIDDLE
                                     : 0;
        e.button.state = s.kind == EventKind::press ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = detail::inputState().pointerX; // scripted buttons press where the pointer is
        e.button.y = detail::inputState().pointerY;
        break;
    case EventKind::keyDown:
    case EventKind::keyUp:
        e.type = s.kind == EventKind::keyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = detail::scancodeFromVk(s.vk);
        e.key.repeat = s.repeat ? 1 : 0;
        break;
    case EventKind::text:
        e.type = SDL_TEXTINPUT;
        break; // the text goes in per piece, see deliverScripted
    case EventKind::enter:
    case EventKind::leave:
        e.type = SDL_WINDOWEVENT;
        e.window.event = s.kind == EventKind::enter ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE;
        break;
    case EventKind::close:
        e.type = SDL_QUIT;
        break;
    case EventKind::focusGained:
    case EventKind::focusLost:
        e.type = SDL_WINDOWEVENT;
        e.window.event = s.kind == EventKind::focusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                          : SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    }
    return e;
}

void deliver(const headless_control::ScriptedEvent& s) {
    SDL_Event e = toSdlEvent(s);
    if (e.type != SDL_TEXTINPUT) {
        detail::inputState().onEvent(e);
        return;
    }
    // SDL's text events hold at most 31 bytes; split at character boundaries.
    const std::string& t = s.text;
    size_t i = 0;
    while (i < t.size()) {
        size_t n = 0;
        while (i + n < t.size()) {
            size_t len = 1;
            while (i + n + len < t.size() && (uint8_t(t[i + n + len]) & 0xC0) == 0x80)
                ++len;
            if (n + len > sizeof e.text.text - 1) break;
            n += len;
        }
        if (n == 0) n = 1; // a malformed run longer than the buffer: let the decoder drop it
        std::memset(e.text.text, 0, sizeof e.text.text);
        std::memcpy(e.text.text, t.data() + i, std::min(n, sizeof e.text.text - 1));
        detail::inputState().onEvent(e);
        i += n;
    }
}

} // namespace

namespace detail {

HeadlessState& headlessState() {
    static HeadlessState state = [] {
        HeadlessState s;
        s.modes = defaultModes();
        return s;
    }();
    return state;
}

void advanceFakeClock(double ms) {
    auto& h = headlessState();
    h.carry += ms;
    // The epsilon keeps 3 x 1000/60 at exactly 50 ms despite rounding.
    double whole = std::floor(h.carry + 1e-9);
    h.carry = std::max(0.0, h.carry - whole);
    h.clock += uint32_t(int64_t(whole));
}

void deliverScripted() {
    auto& h = headlessState();
    // Delivery may schedule nothing new, but copy out first so a reentrant
    // schedule() cannot invalidate the walk.
    std::vector<headless_control::ScriptedEvent> due;
    auto& s = h.schedule;
    for (auto it = s.begin(); it != s.end();) {
        if (it->frame <= h.frame) {
            due.push_back(std::move(*it));
            it = s.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& e : due)
        deliver(e);
}

} // namespace detail

void initPlatform(BackendKind k) {
    if (initialised) return;
    initialised = true;
    kind = k;
    auto& v = detail::video();
    if (k == BackendKind::headless) {
        SDL_Init(0);
        return;
    }
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that gives the window the focus acts like any other: SDL would drop it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The stop signals are the program's own (catchStopSignals): SDL's handlers
    // would keep them from ending a message box's wait.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    v.videoReady = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    v.displayProblem = v.videoReady ? std::string() : std::string("no video: ") + SDL_GetError();
    // Without a display SDL falls back to drivers that draw into memory: the
    // game would run unseen. Only an explicit SDL_VIDEODRIVER may ask for them.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = v.videoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && (!asked || !*asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        v.videoReady = false;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        v.displayProblem =
            (x11 && *x11) || (wayland && *wayland)
                ? std::string("no X11 or Wayland display could be reached (DISPLAY=") +
                      (x11 ? x11 : "") + ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ")"
                : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    detail::applyPointerVisibility();
}

const std::string& displayProblem() {
    return detail::video().displayProblem;
}

void shutdownPlatform() {
    if (!initialised) return;
    closeGraphics();
    shutdownAudio(); // the mixer lets go of the device before SDL closes it
    SDL_Quit();
    detail::video().videoReady = false;
    detail::video().displayProblem.clear();
    initialised = false;
}

BackendKind backendKind() {
    return kind;
}
bool headless() {
    return kind == BackendKind::headless;
}

namespace headless_control {

using detail::headlessState;

const Pixmap& presented() {
    return headlessState().presented;
}
int64_t frameNumber() {
    return headlessState().frame;
}

void setClock(int32_t ms) {
    headlessState().clock = uint32_t(ms);
    headlessState().carry = 0;
}
void setFramePeriodMs(double ms) {
    headlessState().framePeriodMs = std::max(0.0, ms);
}
void setDisplayModes(std::vector<DisplayMode> modes) {
    headlessState().modes = std::move(modes);
}
void setOpenGLAvailable(bool available) {
    headlessState().openGL = available;
}
void setOpenGLStarts(bool starts) {
    headlessState().openGLStarts = starts;
}
void setZoomed(bool zoomed) {
    headlessState().zoomed = zoomed;
}
void requestClose() {
    detail::inputState().closeRequested = true;
}
void schedule(const ScriptedEvent& e) {
    headlessState().schedule.push_back(e);
}
void clearSchedule() {
    headlessState().schedule.clear();
}
void setOpensFail(bool fail) {
    headlessState().opensFail = fail;
}
void setOpensWait(bool wait) {
    headlessState().opensWait = wait;
}
void settleOpens() {
    auto& h = headlessState();
    for (const auto& outcome : h.runningOpens)
        outcome->settle(h.opensFail ? OpenOutcome::State::failed : OpenOutcome::State::opened);
    h.runningOpens.clear();
}
void setFlipBudget(int64_t flips) {
    headlessState().flipsLeft = flips < 0 ? -1 : flips;
}
Record& record() {
    return headlessState().record;
}

void reset() {
    closeGraphics();
    auto& h = headlessState();
    h = detail::HeadlessState();
    h.modes = defaultModes();
    detail::inputState().reset();
    detail::inputState().pointerHidden = false;
    setDriver(Driver::standard);
    setAutoCentre(false);
    setImageFont(nullptr);
}

} // namespace headless_control
} // namespace orvalis::platform
