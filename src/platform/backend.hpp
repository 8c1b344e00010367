#pragma once
// Choosing the backend behind the platform layer, and the controls the
// headless backend gives tests: a fake clock, scripted input, the presented
// frame, configurable display modes and recorded notices and opens.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/pixmap.hpp"
#include "platform/text.hpp"

namespace orvalis::platform {

enum class BackendKind { window, headless };

// Initialises SDL and the layer's modules once; later calls change nothing.
void initPlatform(BackendKind kind);
void shutdownPlatform();
BackendKind backendKind();
bool headless();
// Why the window backend cannot show a window (no display reached, or only a
// video driver that draws nowhere); empty when it can, and always headless.
const std::string& displayProblem();

namespace headless_control {

// The canvas as presented by the last flip.
const Pixmap& presented();
int64_t frameNumber();
// The sync argument of the last flip with graphics open; standard until one.
Sync lastFlipSync();

void setClock(int32_t ms);
void setFramePeriodMs(double ms); // virtual time each flip adds; default 1000/60

// displayModeExists answers from this list (w, h and depth must match one
// entry); by default it holds 1024x768 at depths 32, 24 and 16.
struct DisplayMode {
    int w, h, depth;
};
void setDisplayModes(std::vector<DisplayMode> modes);
void setOpenGLAvailable(bool available); // default false
// Whether an available OpenGL driver also starts; when not, graphics opened
// with it run on the standard driver, as a window backend falls back.
void setOpenGLStarts(bool starts); // default true

void setZoomed(bool zoomed);
void requestClose();

// Scripted input, delivered at the pump of the given frame (frameNumber() at delivery).
enum class EventKind {
    move,
    press,
    release,
    keyDown,
    keyUp,
    text,
    enter,
    leave,
    close,
    focusGained,
    focusLost
};
struct ScriptedEvent {
    int64_t frame;
    EventKind kind;
    int x = 0, y = 0;      // move; button in x for press and release
    int vk = 0;            // key events
    std::string text = {}; // UTF-8 for text events
    bool repeat = false;   // keyDown: an auto-repeat
};
void schedule(const ScriptedEvent& e);
void clearSchedule();
// Aborts a loop that never ends: flip() throws ProgramExit{-2} past this many
// more flips; a negative budget (the default) is no limit.
void setFlipBudget(int64_t flips);

// Whether shellOpen's recorded opens come to a failure, as an opener that
// cannot start or cannot open the document does; default false: opened.
void setOpensFail(bool fail);
// Whether shellOpen's recorded opens stay running, as a slow opener does,
// until settleOpens; default false: settled at once.
void setOpensWait(bool wait);
// Settles the recorded opens still running, as setOpensFail says.
void settleOpens();

struct Record {
    std::vector<std::pair<Text, int>> notices; // message and Notice kind
    std::vector<std::string> opened;           // what shellOpen handed to the desktop
    std::vector<Text> errors;                  // what reportError wrote to standard error
    // Graphics and window calls: "open WxHxD", "close", "icon", "maximiseBox".
    std::vector<std::string> windowCalls;
};
Record& record();

// Back to a fresh start for the next test: graphics closed, input, schedule,
// records and budget cleared, display modes, OpenGL, zoom, opens and clock to
// their defaults (clock 0, 1000/60 ms a frame, frame 0).
void reset();

} // namespace headless_control
} // namespace orvalis::platform
