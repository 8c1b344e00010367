#pragma once
// Internal to the platform layer (includes SDL): the state its modules share.
// One Video record describes the open graphics of either backend; the
// headless record holds what tests control and read back.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis::platform {

// What a WindowRef points at: the one window of the window backend, or a
// stand-in while headless graphics are open.
struct Window {
    SDL_Window* sdl = nullptr;
};

namespace detail {

struct Video {
    SDL_Window* window = nullptr; // window backend only
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* canvas = nullptr;  // window backend: the render target
    SDL_Surface* surface = nullptr; // headless backend: the canvas itself
    int width = 0, height = 0;      // the canvas; 0 when closed
    bool fullScreen = false;
    // The window counts as active from its opening until it loses the focus,
    // and again once it regains it: a just-opened window often has no focus yet.
    bool active = false;
    Driver inUse = Driver::standard; // the driver the open graphics really run on
    uint64_t generation = 0;         // bumped per renderer; textures carry the one they belong to
    Driver driver = Driver::standard;
    bool videoReady = false;    // the SDL video subsystem is up
    std::string displayProblem; // why the window backend can show no window
    int vsync = -1;             // as last set on the renderer, -1 unknown
    bool vsyncPaces = false;    // real vertical sync at about 60 Hz
    uint64_t nextPresentNs = 0; // the 60 Hz limiter's next slot
    Window handle;
};
Video& video();
bool rendererReady(); // graphics are open and drawing can happen

struct HeadlessState {
    uint32_t clock = 0;
    double carry = 0; // fraction of a millisecond not yet on the clock
    double framePeriodMs = 1000.0 / 60.0;
    int64_t frame = 0;
    Pixmap presented;
    std::vector<headless_control::DisplayMode> modes;
    bool openGL = false;
    bool openGLStarts = true; // a listed OpenGL driver that fails to start falls back
    bool zoomed = false;
    int64_t flipsLeft = -1; // -1: no budget
    bool opensFail = false; // what shellOpen's recorded opens come to
    bool opensWait = false; // they stay running until settled
    std::vector<std::shared_ptr<OpenOutcome>> runningOpens;
    std::vector<headless_control::ScriptedEvent> schedule;
    headless_control::Record record;
};
HeadlessState& headlessState();
void advanceFakeClock(double ms);
// Feeds the scripted events due at the current frame through the input translation.
void deliverScripted();

} // namespace detail
} // namespace orvalis::platform
