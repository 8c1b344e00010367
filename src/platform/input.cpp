// Input state from events only. SDL_GetMouseState and friends are never
// asked, so scripted events and real ones give the same state.
#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/backend_state.hpp"
#include "platform/input_state.hpp"

namespace orvalis::platform {
namespace detail {
namespace {

// X1, X2 and any other SDL button map to 0, which onEvent ignores.
int buttonFromSdl(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

// The control characters Windows types along with the key.
int controlChar(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return 13;
    case SDL_SCANCODE_BACKSPACE:
        return 8;
    case SDL_SCANCODE_TAB:
        return 9;
    case SDL_SCANCODE_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

// True only for the codes in vk::editing; code 0, given by keys without a code, is never among
// them.
bool editingKey(int vk) {
    return std::find(std::begin(vk::editing), std::end(vk::editing), vk) != std::end(vk::editing);
}

// Code points of a UTF-8 text; malformed bytes and characters beyond U+FFFF are dropped.
template <typename F> void decodeUtf8(const char* s, F&& emit) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        unsigned c = *p;
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Stray continuation bytes and lead bytes of F8 or above start no sequence and are skipped
        // one at a time.
        if (extra < 0) {
            ++p;
            continue;
        }
        // The lead byte keeps its payload bits. For é, C3 A9: extra is 1, C3 & 1F is 3, and 3 << 6
        // | 29 gives E9.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        for (; i <= extra; ++i) {
            // The terminating NUL also fails this test, so a sequence cut short at the end of the
            // text never reads past it.
            if ((p[i] & 0xC0) != 0x80) break;
            cp = cp << 6 | (p[i] & 0x3F);
        }
        if (i <= extra) { // truncated sequence: skip the lead byte only
            ++p;
            continue;
        }
        p += extra + 1;
        static constexpr unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        // Drops overlong forms (C0 80 decodes to 0, under the 0x80 minimum), code points above
        // U+FFFF, and surrogate values.
        if (cp < minimum[extra] || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        emit(int(cp));
    }
}

} // namespace

InputState& inputState() {
    // One state for the whole process, built on first use.
    static InputState state;
    return state;
}

void InputState::reset() {
    // The hidden-pointer flag and the watched window survive a reset; every other field returns to
    // its default.
    bool hidden = pointerHidden;
    uint32_t id = windowId;
    *this = InputState();
    pointerHidden = hidden;
    windowId = id;
}

void InputState::pushTyped(const Typed& t) {
    // A full queue is one nobody reads: the newest strokes, Enter's among them, are the ones a box
    // opened later can still use.
    if (typed.size() >= maxTyped) typed.pop_front();
    typed.push_back(t);
}

void InputState::pushWindowEvent(WindowEvent w) {
    // Once nobody polls, only the newest maxWindowEvents entries are kept.
    if (windowEvents.size() >= maxWindowEvents) windowEvents.pop_front();
    windowEvents.push_back(w);
}

void InputState::onEvent(const SDL_Event& e) {
    // A window id of 0 counts as this window's, so events that carry no id still apply.
    auto foreign = [this](uint32_t id) { return id != 0 && id != windowId; };
    switch (e.type) {
    case SDL_QUIT:
        closeRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (foreign(e.window.windowID)) break;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            closeRequested = true;
        else if (e.window.event == SDL_WINDOWEVENT_ENTER)
            pushWindowEvent(WindowEvent::pointerEnter);
        else if (e.window.event == SDL_WINDOWEVENT_LEAVE)
            pushWindowEvent(WindowEvent::pointerLeave);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            video().active = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            video().active = false;
        break;
    case SDL_MOUSEMOTION:
        if (foreign(e.motion.windowID)) break;
        mapPointer(e.motion.x, e.motion.y, pointerX, pointerY);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (foreign(e.button.windowID)) break;
        // A press carries where it happened: after a reopened window no motion
        // may have come yet, and the click must not land where the old one mapped.
        mapPointer(e.button.x, e.button.y, pointerX, pointerY);
        int b = buttonFromSdl(e.button.button);
        if (b == 0) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // Hits count presses until mouseHits reads them. Unlike keyDown, the down value is a
            // flag and not a count.
            ++buttonHits[b];
            buttonDown[b] = 1;
        } else {
            buttonDown[b] = 0;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (foreign(e.key.windowID)) break;
        SDL_Scancode sc = e.key.keysym.scancode;
        int vk = vkFromScancode(sc);
        if (e.type == SDL_KEYUP) {
            // keyDown counts presses not yet released, so when several keys give one code it stays
            // down until the last is up. It never drops below 0, which matters when flushKeys
            // zeroes it while a key is held.
            if (vk) keyDown[vk] = std::max(0, keyDown[vk] - 1);
            break;
        }
        // Keyboard repeats count neither as hits nor as presses.
        if (vk && !e.key.repeat) {
            ++keyHits[vk];
            ++keyDown[vk];
        }
        // Typed, so repeats count here.
        const int c = controlChar(sc);
        // An editing key queues with both its code and its character: Enter gives ch 13 and key
        // 13, Delete gives ch 0 and key 46. Tab and Escape queue only as the characters 9 and 27.
        if (editingKey(vk))
            pushTyped({c, vk, e.key.repeat != 0});
        else if (c)
            pushTyped({c, 0, e.key.repeat != 0});
        break;
    }
    case SDL_TEXTINPUT:
        if (foreign(e.text.windowID)) break;
        // Each decoded code point becomes its own entry, in the order it was typed.
        decodeUtf8(e.text.text, [this](int c) { pushTyped({c, 0, false}); });
        break;
    default:
        break;
    }
}

void applyPointerVisibility() {
    // Without video, the flag is only stored in the state.
    if (video().videoReady) SDL_ShowCursor(inputState().pointerHidden ? SDL_DISABLE : SDL_ENABLE);
}

} // namespace detail

using detail::inputState;

int pointerX() {
    return inputState().pointerX;
}
int pointerY() {
    return inputState().pointerY;
}

int mouseHits(int button) {
    if (button < 1 || button > 3) return 0;
    // Returns the presses since the last read and zeroes the count, so two calls in a row give n,
    // then 0.
    return std::exchange(inputState().buttonHits[button], 0);
}

bool mouseDown(int button) {
    return button >= 1 && button <= 3 && inputState().buttonDown[button] != 0;
}

int keyHits(int vk) {
    if (vk < 0 || vk > 255) return 0;
    return std::exchange(inputState().keyHits[vk], 0);
}

bool keyDown(int vk) {
    return vk >= 0 && vk <= 255 && inputState().keyDown[vk] > 0;
}

int nextChar() {
    // Entries without a character, such as Delete or Left, are taken and dropped along the way. No
    // queued entry is all zero, so the loop ends only when the queue is empty.
    for (Typed t = nextTyped(); t.key != 0 || t.ch != 0; t = nextTyped())
        if (t.ch != 0) return t.ch;
    return 0;
}

Typed nextTyped() {
    auto& q = inputState().typed;
    if (q.empty()) return {};
    const Typed t = q.front();
    q.pop_front();
    return t;
}

Typed peekTyped(size_t at) {
    const auto& q = inputState().typed;
    return at < q.size() ? q[at] : Typed{};
}

void flushKeys() {
    auto& s = inputState();
    s.keyHits.fill(0);
    // Keys held at this moment read as up until they are pressed again.
    s.keyDown.fill(0);
    s.typed.clear();
}

void flushMouse() {
    auto& s = inputState();
    s.buttonHits.fill(0);
    s.buttonDown.fill(0);
}

void hidePointer(bool hidden) {
    inputState().pointerHidden = hidden;
    detail::applyPointerVisibility();
}

WindowEvent pollWindowEvent() {
    auto& q = inputState().windowEvents;
    if (q.empty()) return WindowEvent::none;
    WindowEvent w = q.front();
    q.pop_front();
    return w;
}

bool takeCloseRequest() {
    return std::exchange(inputState().closeRequested, false);
}

void pumpEvents() {
    // Headless runs take scripted events instead of SDL's. With no video open, nothing is polled.
    if (headless()) {
        detail::deliverScripted();
        return;
    }
    if (!detail::video().videoReady) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        inputState().onEvent(e);
}

} // namespace orvalis::platform
