// The drawing layer over SDL's renderer. The game always draws into a canvas
// of the size it opened: in a window that is a target texture, letterboxed
// into the window at flip; headless it is a surface under SDL's software
// renderer. The drawing state lives here, not in the renderer, so it
// survives a reopen and applies to each draw.
#include <time.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/backend_state.hpp"
#include "platform/font.hpp"
#include "platform/image.hpp"
#include "platform/input_state.hpp"
#include "platform/os.hpp"
#include "platform/soft_blit.hpp"

namespace orvalis::platform {

namespace detail {
// Returns a surface that the caller owns: setWindowIcon frees it right after setting it, and a
// null result leaves the window without an icon.
SDL_Surface* makeWindowIcon(); // window_icon.cpp
}

namespace {

// Every draw reads these settings. The setters keep colour channels in 0..255, alpha in 0..1 and
// scale non-negative. resetDrawState brings back these defaults on each open: white, full alpha,
// alpha blending, no rotation, unit scale and a black clear colour.
struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    Blend blend = Blend::alpha;
    float rotation = 0, sx = 1, sy = 1;
    int clearR = 0, clearG = 0, clearB = 0;
};
DrawState state;

int clampChannel(int c) {
    return std::clamp(c, 0, 255);
}
// Maps alpha 0..1 to a byte, rounding to nearest. For example, 0.5 gives 127.5, which rounds to
// 128.
uint8_t alphaByte() {
    return uint8_t(std::lround(state.alpha * 255.0f));
}

// Solid replaces pixels outright and light adds to them. Alpha, and any other value, blends by
// source alpha.
SDL_BlendMode sdlBlend(Blend b) {
    switch (b) {
    case Blend::solid:
        return SDL_BLENDMODE_NONE;
    case Blend::light:
        return SDL_BLENDMODE_ADD;
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

// Nothing a blended draw at alpha 0 would change.
bool invisible() {
    // A solid draw still paints at alpha 0, because SDL_BLENDMODE_NONE writes the colour without
    // weighing it.
    return state.blend != Blend::solid && state.alpha <= 0;
}

// The monotonic clock does not jump when the wall clock is set. For example, 2 s and 5 ns gives
// 2000000005.
uint64_t monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

// nanosleep writes the time still left back into ts, so a wait broken by a signal resumes with
// only the remainder. Any other error ends the wait early.
void sleepNs(uint64_t ns) {
    timespec ts{time_t(ns / 1000000000u), long(ns % 1000000000u)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Also clears the image font, so each open starts with no image font set.
void resetDrawState() {
    state = DrawState();
    setImageFont(nullptr);
}

// The renderer keeps no state of its own here, so every primitive draw pushes the current colour,
// alpha byte and blend first.
void prepareDraw() {
    SDL_Renderer* r = detail::video().renderer;
    SDL_SetRenderDrawColor(r, uint8_t(state.r), uint8_t(state.g), uint8_t(state.b), alphaByte());
    SDL_SetRenderDrawBlendMode(r, sdlBlend(state.blend));
}

// Uses floor, not truncation, so a coordinate of -0.5 lands on pixel -1 rather than 0.
int floorInt(float v) {
    return int(std::floor(v));
}

// Headless, the surface draws into pixels of our own, so a flip hands them to
// presented() by swapping buffers rather than copying. The canvas then holds
// an older frame, and a clear is only noted: both are settled when something
// reads or blends into the canvas, and dropped when a draw replaces every
// pixel anyway, as the background drawn over each frame's clear does.
enum class CanvasDebt { none, clear, restore };

// pixels backs the headless SDL surface directly, so the surface's pixel pointer must follow it
// whenever the vector is swapped or replaced.
struct HeadlessCanvas {
    std::vector<uint32_t> pixels;
    CanvasDebt debt = CanvasDebt::none;
    int clearR = 0, clearG = 0, clearB = 0; // the colour of a noted clear
    Sync sync = Sync::standard;             // what the last flip asked for, read back by tests
};
HeadlessCanvas headlessCanvas;

// Makes the headless canvas hold what has been drawn, before SDL or the blitter touches it.
void settleCanvas() {
    // A noted clear is carried out with no blending and alpha 255. A pending restore copies the
    // presented frame back, and both buffers are w*h because presentHeadless sizes presented to
    // the surface. Later draws call prepareDraw, which sets blend and colour again after this.
    HeadlessCanvas& c = headlessCanvas;
    if (c.debt == CanvasDebt::clear) {
        SDL_Renderer* r = detail::video().renderer;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, uint8_t(c.clearR), uint8_t(c.clearG), uint8_t(c.clearB), 255);
        SDL_RenderClear(r);
    } else if (c.debt == CanvasDebt::restore) {
        // Nothing was queued since the flip, so the presented frame can come straight back.
        const Pixmap& shown = detail::headlessState().presented;
        std::copy(shown.pixels.begin(), shown.pixels.end(), c.pixels.begin());
    }
    c.debt = CanvasDebt::none;
}

// Skips empty rects, so a zero-length span sends nothing to SDL.
void fillCells(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect rc{x, y, w, h};
    SDL_RenderFillRect(detail::video().renderer, &rc);
}

// SDL's OpenGL render driver; -1 when it has none.
int openGLRenderIndex() {
    // Matches the driver by its SDL name. The first driver whose info can be read and is called
    // "opengl" wins.
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0)
            return i;
    }
    return -1;
}

// Only when OpenGL is the chosen driver does its index go to SDL_CreateRenderer; otherwise -1 lets
// SDL pick. Any failure returns false, and openGraphics then calls closeGraphics to free whatever
// was made.
bool openWindowed(int w, int h, int depth) {
    auto& v = detail::video();
    if (!v.videoReady) return false;
    const int glIndex = openGLRenderIndex();
    const int index = v.driver == Driver::openGL ? glIndex : -1;
    // Any non-zero depth opens a desktop-sized full-screen window, into which the canvas of w x h
    // is scaled.
    uint32_t flags = SDL_WINDOW_SHOWN | (depth != 0 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    std::string title = toUtf8(appTitle());
    // Where SDL has OpenGL, every renderer draws through it, the software one
    // for the window's own framebuffer too; given a window not made for
    // OpenGL, it replaces the window with a new one, and the desktop sees two.
    const uint32_t glFlag = glIndex >= 0 ? SDL_WINDOW_OPENGL : 0;
    auto create = [&](uint32_t f) {
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                f);
    };
    v.window = create(flags | glFlag);
    if (!v.window && glFlag) v.window = create(flags); // no OpenGL after all: SDL picks another
    if (!v.window) return false;
    // Tries three renderers in turn: the chosen driver with target textures, then any driver with
    // target textures, then SDL's software renderer.
    v.renderer = SDL_CreateRenderer(v.window, index, SDL_RENDERER_TARGETTEXTURE);
    if (!v.renderer && index != -1)
        v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!v.renderer) v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
    if (v.renderer)
        v.canvas =
            SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Drawing needs the canvas set as the render target, so if the texture or the target cannot be
    // set, the open fails.
    if (!v.canvas || SDL_SetRenderTarget(v.renderer, v.canvas) != 0) return false;
    SDL_RendererInfo info;
    // The driver in use comes from the renderer actually made. When OpenGL was chosen but SDL fell
    // back, this reports standard.
    v.inUse = SDL_GetRendererInfo(v.renderer, &info) == 0 && std::strcmp(info.name, "opengl") == 0
                  ? Driver::openGL
                  : Driver::standard;
    // Linear filtering smooths the canvas when it is scaled into the window. With no blending, the
    // copy at flip replaces what lies under it.
    SDL_SetTextureScaleMode(v.canvas, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(v.canvas, SDL_BLENDMODE_NONE);
    // Input events are matched to this window by its id, and closeGraphics sets the id back to 0.
    detail::inputState().windowId = SDL_GetWindowID(v.window);
    v.handle.sdl = v.window;
    detail::applyPointerVisibility();
    SDL_StartTextInput();
    return true;
}

// The surface wraps headlessCanvas.pixels without a copy of its own. The vector must not
// reallocate while the surface lives; presentHeadless points the surface at the swapped buffer.
bool openHeadless(int w, int h) {
    auto& v = detail::video();
    headlessCanvas.pixels.assign(size_t(w) * h, 0);
    headlessCanvas.debt = CanvasDebt::none;
    v.surface = SDL_CreateRGBSurfaceWithFormatFrom(headlessCanvas.pixels.data(), w, h, 32, w * 4,
                                                   SDL_PIXELFORMAT_ARGB8888);
    if (!v.surface) return false;
    v.renderer = SDL_CreateSoftwareRenderer(v.surface);
    const auto& state = detail::headlessState();
    // Headless OpenGL counts as in use only when it was chosen and the headless state reports it
    // both available and able to start.
    v.inUse = v.driver == Driver::openGL && state.openGL && state.openGLStarts ? Driver::openGL
                                                                               : Driver::standard;
    return v.renderer != nullptr;
}

// Sets vertical sync on the renderer when it changes and works out whether it paces at 60 Hz.
void applySync(bool on) {
    // openGraphics sets vsync to -1, so this never matches on the first present after an open, and
    // the first present always sets vsync.
    auto& v = detail::video();
    if (v.vsync == int(on)) return;
    v.vsync = on;
    v.vsyncPaces = false;
    // vsyncPaces stays false when SDL refuses vsync or when sync is off, so limitTo60Hz or no
    // pacing takes over.
    if (SDL_RenderSetVSync(v.renderer, on ? 1 : 0) != 0 || !on) return;
    SDL_RendererInfo info;
    SDL_DisplayMode mode;
    // The renderer must confirm present-vsync, must not be the software one, and the display must
    // run at 59..61 Hz. Only then is vsync trusted to hold the loop near 60 frames a second.
    if (SDL_GetRendererInfo(v.renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC) ||
        std::strcmp(info.name, "software") == 0)
        return;
    if (SDL_GetWindowDisplayMode(v.window, &mode) == 0 && mode.refresh_rate >= 59 &&
        mode.refresh_rate <= 61)
        v.vsyncPaces = true;
}

// At most one present per 1/60 s when vertical sync does not pace the loop.
void limitTo60Hz() {
    auto& v = detail::video();
    // The period is 16666666 ns, the integer division of one second by 60.
    constexpr uint64_t period = 1000000000u / 60;
    uint64_t now = monotonicNs();
    // On the first call, or when more than a period late, the schedule restarts from now, so a
    // stall does not cause a burst of unpaced frames. Example: with next at 1000 and now at 500,
    // the loop sleeps 500 ns and the next frame is due at 1000 + 16666666.
    if (v.nextPresentNs == 0 || now > v.nextPresentNs + period) {
        v.nextPresentNs = now;
    } else if (now < v.nextPresentNs) {
        sleepNs(v.nextPresentNs - now);
    }
    v.nextPresentNs += period;
}

// Draws the canvas onto the window and restores the canvas as target afterwards, so the next
// frame's draws land on the canvas again.
void presentWindow(Sync sync) {
    auto& v = detail::video();
    SDL_Renderer* r = v.renderer;
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    // Clears the window to black so that the bars left around the letterboxed canvas are black.
    SDL_RenderClear(r);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    // The smaller ratio keeps the aspect ratio. Example: a 640x480 canvas in a 1920x1080 window
    // gives min(3, 2.25) = 2.25, a 1440x1080 image at x 240.
    float scale = std::min(float(ow) / v.width, float(oh) / v.height);
    SDL_FRect dst{(ow - v.width * scale) / 2, (oh - v.height * scale) / 2, v.width * scale,
                  v.height * scale};
    SDL_RenderCopyF(r, v.canvas, nullptr, &dst);
    bool paced = sync != Sync::off;
    applySync(paced);
    if (paced && !v.vsyncPaces) limitTo60Hz();
    SDL_RenderPresent(r);
    SDL_SetRenderTarget(r, v.canvas);
}

void presentHeadless() {
    HeadlessCanvas& c = headlessCanvas;
    // A restore debt means nothing was drawn since the last flip, and presented already holds that
    // frame.
    if (c.debt == CanvasDebt::restore) return; // nothing drawn since the last flip showed it
    settleCanvas();
    auto& v = detail::video();
    // Flush pushes queued renderer commands into the surface pixels before the buffers change
    // hands.
    SDL_RenderFlush(v.renderer);
    SDL_Surface* s = v.surface;
    Pixmap& out = detail::headlessState().presented;
    if (out.width != s->w || out.height != s->h) out = Pixmap(s->w, s->h);
    // presented takes the new frame, and the canvas takes presented's old buffer of the same size.
    // That buffer holds an older frame, which the restore debt marks.
    std::swap(out.pixels, c.pixels);
    s->pixels = c.pixels.data();
    c.debt = CanvasDebt::restore;
}

} // namespace

namespace detail {

Video& video() {
    static Video v; // trivially destructible: images freed at exit may still look at it
    return v;
}

bool rendererReady() {
    return video().renderer != nullptr;
}

// Inverts the letterbox of presentWindow. Example: scale 2.25 with offset 240 maps window x 240 to
// 0 and x 1679 to floor(1439/2.25) = 639. Headless leaves coordinates as they are. Every result is
// clamped, so a pointer in the bars maps to the nearest canvas edge.
void mapPointer(int wx, int wy, int& cx, int& cy) {
    const Video& v = video();
    cx = wx;
    cy = wy;
    if (v.width <= 0 || v.height <= 0) return;
    if (v.window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(v.window, &ww, &wh);
        float scale = std::min(float(ww) / v.width, float(wh) / v.height);
        if (scale > 0) {
            cx = int(std::floor((wx - (ww - v.width * scale) / 2) / scale));
            cy = int(std::floor((wy - (wh - v.height * scale) / 2) / scale));
        }
    }
    cx = std::clamp(cx, 0, v.width - 1);
    cy = std::clamp(cy, 0, v.height - 1);
}

} // namespace detail

using detail::video;

// Standard is always available. Headless asks the headless state; otherwise it needs video and an
// SDL OpenGL render driver.
bool driverAvailable(Driver d) {
    if (d == Driver::standard) return true;
    if (headless()) return detail::headlessState().openGL;
    if (!video().videoReady) return false;
    return openGLRenderIndex() >= 0;
}

void setDriver(Driver d) {
    video().driver = d;
}
Driver currentDriver() {
    return video().driver;
}
Driver driverInUse() {
    return video().inUse;
}

// Headless checks width, height and depth for an exact match in the listed modes. Windowed, depth
// 32 or 24 needs a 24-bit desktop and 16 needs 15 bits, so a 565 desktop reporting 16 qualifies.
// Any other depth, including 0, is compared as it stands. The refresh rate is ignored.
bool displayModeExists(int w, int h, int depth, int) {
    if (headless()) {
        for (const auto& m : detail::headlessState().modes)
            if (m.w == w && m.h == h && m.depth == depth) return true;
        return false;
    }
    // The canvas is scaled into the desktop, so a large enough desktop offers
    // every size; X11 reports 24 bits for 32-bit visuals.
    SDL_DisplayMode dm;
    if (!video().videoReady || SDL_GetDesktopDisplayMode(0, &dm) != 0) return false;
    if (dm.w < w || dm.h < h) return false;
    int bits = int(SDL_BITSPERPIXEL(dm.format));
    int needed = depth >= 24 ? 24 : depth == 16 ? 15 : depth;
    return bits >= needed;
}

bool openGraphics(int w, int h, int depth, int) {
    // Closing first releases the previous renderer. Bumping generation marks every texture made
    // for it as stale, so Image::texture rebuilds it.
    closeGraphics();
    if (w <= 0 || h <= 0) return false;
    auto& v = video();
    ++v.generation;
    bool ok = headless() ? openHeadless(w, h) : openWindowed(w, h, depth);
    // Headless records the open attempt whether or not it succeeded.
    if (headless())
        detail::headlessState().record.windowCalls.push_back(
            "open " + std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(depth));
    if (!ok) {
        closeGraphics();
        return false;
    }
    v.width = w;
    v.height = h;
    v.fullScreen = depth != 0;
    v.active = true;
    // -1 matches neither on nor off, so the first flip always applies the vsync setting.
    v.vsync = -1;
    v.nextPresentNs = 0;
    resetDrawState();
    // Starts the canvas at the clear colour, which resetDrawState has just set back to black.
    clearScreen();
    return true;
}

void closeGraphics() {
    auto& v = video();
    // Taken before the pointers are nulled, so the headless log records "close" only for a real
    // open.
    bool wasOpen = v.renderer || v.window || v.surface;
    if (v.renderer) SDL_DestroyRenderer(v.renderer); // frees the canvas and every texture with it
    if (v.window) SDL_DestroyWindow(v.window);
    // The surface is freed before headlessCanvas is reset, because it points into
    // headlessCanvas.pixels.
    if (v.surface) SDL_FreeSurface(v.surface);
    v.renderer = nullptr;
    v.canvas = nullptr;
    v.window = nullptr;
    v.surface = nullptr;
    headlessCanvas = HeadlessCanvas();
    v.handle.sdl = nullptr;
    v.width = v.height = 0;
    v.fullScreen = false;
    v.active = false;
    v.inUse = Driver::standard;
    ++v.generation;
    detail::inputState().windowId = 0;
    if (wasOpen && headless()) detail::headlessState().record.windowCalls.push_back("close");
}

bool graphicsOpen() {
    return video().renderer != nullptr;
}
int graphicsWidth() {
    return video().width;
}
int graphicsHeight() {
    return video().height;
}

WindowRef activeWindow() {
    auto& v = video();
    // Null while v.active is false. A window also needs v.window, but headless returns the handle
    // without one.
    if (!v.renderer || !v.active) return nullptr;
    return headless() || v.window ? &v.handle : nullptr;
}

bool isZoomed(WindowRef w) {
    // Only the one handle this layer hands out counts. Any other pointer is answered as not
    // zoomed.
    if (!w || w != &video().handle || !graphicsOpen()) return false;
    if (headless()) return detail::headlessState().zoomed && !video().fullScreen;
    uint32_t f = SDL_GetWindowFlags(w->sdl);
    return (f & SDL_WINDOW_MAXIMIZED) && (f & SDL_WINDOW_INPUT_FOCUS) &&
           !(f & SDL_WINDOW_FULLSCREEN);
}

// The program file and kind arguments are ignored. The icon always comes from makeWindowIcon.
void setWindowIcon(WindowRef w, const std::string&, int) {
    if (!w || w != &video().handle || !graphicsOpen()) return;
    if (headless()) {
        detail::headlessState().record.windowCalls.push_back("icon");
        return;
    }
    if (SDL_Surface* icon = detail::makeWindowIcon()) {
        SDL_SetWindowIcon(w->sdl, icon);
        SDL_FreeSurface(icon);
    }
}

void enableMaximiseBox(WindowRef w) {
    if (!w || w != &video().handle || !graphicsOpen()) return;
    if (headless()) {
        detail::headlessState().record.windowCalls.push_back("maximiseBox");
        return;
    }
    SDL_SetWindowResizable(w->sdl, SDL_TRUE);
}

// Takes effect at the next clearScreen, including the one that openGraphics makes.
void setClearColour(int r, int g, int b) {
    state.clearR = clampChannel(r);
    state.clearG = clampChannel(g);
    state.clearB = clampChannel(b);
}

void clearScreen() {
    SDL_Renderer* r = video().renderer;
    if (!r) return;
    if (headless()) {
        // Headless only notes the clear. A later settleCanvas carries it out, or a draw covering
        // the whole canvas drops it.
        headlessCanvas.debt = CanvasDebt::clear;
        headlessCanvas.clearR = state.clearR;
        headlessCanvas.clearG = state.clearG;
        headlessCanvas.clearB = state.clearB;
        return;
    }
    // No blending and alpha 255, so the clear replaces every pixel whatever the current blend.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, uint8_t(state.clearR), uint8_t(state.clearG), uint8_t(state.clearB),
                           255);
    SDL_RenderClear(r);
}

void flip(Sync sync) {
    if (headless()) {
        auto& h = detail::headlessState();
        // flipsLeft of 0 ends the run with ProgramExit{-2}, and a negative value never runs out.
        // Example: at 2, two flips pass and the third throws.
        if (h.flipsLeft == 0) throw ProgramExit{-2};
        if (h.flipsLeft > 0) --h.flipsLeft;
        if (graphicsOpen()) {
            presentHeadless();
            headlessCanvas.sync = sync;
        }
        // The frame count and the fake clock advance even when no graphics are open.
        ++h.frame;
        detail::advanceFakeClock(h.framePeriodMs);
    } else if (graphicsOpen()) {
        presentWindow(sync);
    }
    // Events are pumped after every flip, in both modes.
    pumpEvents();
}

void setColour(int r, int g, int b) {
    state.r = clampChannel(r);
    state.g = clampChannel(g);
    state.b = clampChannel(b);
}

void getColour(int& r, int& g, int& b) {
    r = state.r;
    g = state.g;
    b = state.b;
}

void setAlpha(float a) {
    // std::clamp would pass NaN through unchanged, so NaN is set to 0, which makes blended draws
    // invisible.
    state.alpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}
float getAlpha() {
    return state.alpha;
}
void setBlend(Blend b) {
    state.blend = b;
}
Blend getBlend() {
    return state.blend;
}
void setRotation(float degrees) {
    state.rotation = degrees;
}
float getRotation() {
    return state.rotation;
}
void setScale(float sx, float sy) {
    // Only magnitudes are kept: a scale of -2 draws the same as 2.
    state.sx = std::fabs(sx);
    state.sy = std::fabs(sy);
}

void getScale(float& sx, float& sy) {
    sx = state.sx;
    sy = state.sy;
}

void drawImage(const ImageRef& img, float x, float y, int frame) {
    SDL_Renderer* r = video().renderer;
    // Draws nothing when the renderer is missing, the image is null, the frame is out of range, or
    // a blended draw is at alpha 0.
    if (!r || !img || frame < 0 || frame >= frameCount(img) || invisible()) return;
    if (state.sx == 0 || state.sy == 0) return;
    // Uses the halved frame when the image is mipmapped, both scales are 0.5 or less, and the cell
    // is at least 2x2.
    bool half = (img->flags & mipmapped) && state.sx <= 0.5f && state.sy <= 0.5f &&
                img->cellW >= 2 && img->cellH >= 2;
    if (headless()) {
        const Pixmap& src = half ? img->halfFrame(frame) : img->frames[frame];
        // f restores the on-screen size. Example: a 33-wide cell halves to 16, so f = 16/33. At sx
        // 0.5 the blit scale becomes 0.5/f, about 1.03, and the drawn width stays about 16.5.
        float f = half ? float(src.width) / img->cellW : 1.0f,
              fy = half ? float(src.height) / img->cellH : 1.0f;
        detail::SoftBlit p;
        p.src = &src;
        p.x = x;
        p.y = y;
        p.hx = img->hx * f;
        p.hy = img->hy * fy;
        p.sx = state.sx / f;
        p.sy = state.sy / fy;
        p.rotation = state.rotation;
        p.filtered = img->flags & filtered;
        p.opaque = img->opaque[frame];
        p.r = state.r;
        p.g = state.g;
        p.b = state.b;
        p.alpha = alphaByte();
        p.blend = state.blend;
        // When the blit covers every canvas pixel, a noted clear or restore would be overwritten
        // anyway, so it is dropped. Otherwise it is settled first so the blit blends over the
        // right pixels.
        if (detail::replacesCanvas(video().surface, p))
            headlessCanvas.debt = CanvasDebt::none;
        else
            settleCanvas();
        SDL_RenderFlush(r); // rects queued before this draw land first
        detail::softBlit(video().surface, p);
        return;
    }
    // The texture is made lazily for the current renderer. If it cannot be made, nothing is drawn.
    SDL_Texture* t = img->texture(frame, half);
    if (!t) return;
    bool rotated = state.rotation != 0;
    // An opaque frame at full alpha blends to a plain copy, which is much cheaper.
    SDL_BlendMode mode = sdlBlend(state.blend);
    if (state.blend == Blend::alpha && state.alpha >= 1 && img->opaque[frame] && !rotated)
        mode = SDL_BLENDMODE_NONE;
    SDL_SetTextureColorMod(t, uint8_t(state.r), uint8_t(state.g), uint8_t(state.b));
    SDL_SetTextureAlphaMod(t, alphaByte());
    SDL_SetTextureBlendMode(t, mode);
    // The top-left corner is the position less the scaled handle, so the handle lands on (x, y).
    SDL_FRect dst{x - img->hx * state.sx, y - img->hy * state.sy, img->cellW * state.sx,
                  img->cellH * state.sy};
    if (!rotated) {
        SDL_RenderCopyF(r, t, nullptr, &dst);
    } else {
        // The centre is measured from dst's corner, so SDL's clockwise rotation turns the image
        // about its handle.
        SDL_FPoint centre{img->hx * state.sx, img->hy * state.sy};
        SDL_RenderCopyExF(r, t, nullptr, &dst, state.rotation, &centre, SDL_FLIP_NONE);
    }
}

void drawRect(float x, float y, float w, float h) {
    SDL_Renderer* r = video().renderer;
    if (!r || w <= 0 || h <= 0 || invisible()) return;
    // Settles first so that a pending clear or restore lands under the rectangle, not over it.
    settleCanvas();
    prepareDraw();
    SDL_FRect rc{x, y, w, h};
    SDL_RenderFillRectF(r, &rc);
}

void drawLine(float x1f, float y1f, float x2f, float y2f, bool lastPixel) {
    SDL_Renderer* r = video().renderer;
    if (!r || invisible()) return;
    // Endpoints are floored to pixel cells before any rule about the last pixel is applied.
    int x1 = floorInt(x1f), y1 = floorInt(y1f), x2 = floorInt(x2f), y2 = floorInt(y2f);
    settleCanvas();
    prepareDraw();
    // Straight lines as one rect each, so no pixel is drawn twice and the end rule is exact.
    if (y1 == y2) {
        int step = x2 >= x1 ? 1 : -1;
        // Example: x1 2 to x2 5 without the last pixel gives end 4 and fills 3 cells, 2..4.
        // Reversed, 5 to 2 gives end 3 and fills 3..5.
        int end = lastPixel ? x2 : x2 - step; // inclusive
        // A single-cell line without its last pixel draws nothing. This branch also catches the
        // case x1 == x2.
        if (!lastPixel && x1 == x2) return;
        fillCells(std::min(x1, end), y1, std::abs(end - x1) + 1, 1);
        return;
    }
    if (x1 == x2) {
        int step = y2 >= y1 ? 1 : -1;
        int end = lastPixel ? y2 : y2 - step;
        fillCells(x1, std::min(y1, end), 1, std::abs(end - y1) + 1);
        return;
    }
    std::vector<SDL_Point> points;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    // Integer Bresenham, with dy negative and err = dx + dy. Example: (0,0) to (3,1) plots (0,0),
    // (1,0), (2,1), (3,1); without the last pixel, (3,1) is left out.
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (int x = x1, y = y1;;) {
        bool last = x == x2 && y == y2;
        if (last && !lastPixel) break;
        points.push_back({x, y});
        if (last) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    SDL_RenderDrawPoints(r, points.data(), int(points.size()));
}

void plot(float x, float y) {
    SDL_Renderer* r = video().renderer;
    if (!r || invisible()) return;
    settleCanvas();
    prepareDraw();
    SDL_RenderDrawPoint(r, floorInt(x), floorInt(y));
}

// Clips to the canvas, with 64-bit sums so that x + w cannot overflow. Example: x -10 and w 50 on
// a 640-wide canvas gives columns 0..39. Returns an empty pixmap when nothing overlaps or the read
// fails.
Pixmap grabPixmap(int x, int y, int w, int h) {
    auto& v = video();
    if (!v.renderer) return {};
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = int(std::min<int64_t>(v.width, int64_t(x) + std::max(0, w)));
    int y1 = int(std::min<int64_t>(v.height, int64_t(y) + std::max(0, h)));
    if (x1 <= x0 || y1 <= y0) return {};
    // Settles first so that a noted clear or a stale headless frame is not what gets read.
    settleCanvas();
    Pixmap pm(x1 - x0, y1 - y0);
    SDL_Rect rc{x0, y0, pm.width, pm.height};
    if (SDL_RenderReadPixels(v.renderer, &rc, SDL_PIXELFORMAT_ARGB8888, pm.pixels.data(),
                             pm.width * 4) != 0)
        return {};
    // Forces alpha to 255, so the grab is fully opaque whatever alpha bytes the canvas held.
    for (uint32_t& p : pm.pixels)
        p |= 0xFF000000u;
    return pm;
}

ImageRef grabImage(int x, int y, int w, int h) {
    Pixmap pm = grabPixmap(x, y, w, h);
    if (pm.empty()) return nullptr;
    std::vector<Pixmap> frames;
    frames.push_back(std::move(pm));
    // Flags 0 yields an unmasked, unfiltered image, though auto-centre still sets its handle.
    return detail::makeImage(std::move(frames), 0);
}

namespace headless_control {
Sync lastFlipSync() {
    return headlessCanvas.sync;
}
} // namespace headless_control

} // namespace orvalis::platform
