#include "kit/text_box.hpp"

#include <algorithm>

#include "kit/mouse.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {
constexpr int32_t blinkMs = 500;
constexpr int pointCode = 46; // accepted in every box, so digit boxes take addresses

bool none(const platform::Typed& t) {
    return t.ch == 0 && t.key == 0;
}
} // namespace

std::shared_ptr<TTextBox> TTextBox::Create(const Text& text, int maxChars, bool active,
                                           bool digitsOnly, bool locked) {
    auto box = std::make_shared<TTextBox>();
    box->t1 = text;
    box->cursor = box->txtLen = static_cast<int>(text.size());
    box->maxChars = maxChars;
    box->active = active;
    box->locked = locked;
    box->lowVal = digitsOnly ? 48 : 32;
    box->highVal = digitsOnly ? 57 : 255;
    return box;
}

Text TTextBox::update(int x, int y, int w, int h, int margin) {
    returnHit = 0;
    if (mouse && mouse->clicked[1] && !locked) {
        active = 0;
        // The input layer's pointer, not the mouse object's: the box answers the click where it is
        // now.
        const int px = platform::pointerX(), py = platform::pointerY();
        if (px >= x && px <= x + w && py >= y && py <= y + h) setActive(true);
    }
    if (active) {
        keyboardTaken = true;
        const int32_t now = platform::clockMs();
        if (platform::clockDiff(now, timer) > blinkMs) {
            timer = now;
            showCursor = !showCursor;
        }
        takeTyped(w - 2 * margin);
        if (showCursor) {
            platform::drawRect(float(x + platform::textWidth(t1) + 1), float(y + 1), 2.0f,
                               float(h - 2));
        }
    }
    const Text whole = t1 + t2;
    platform::drawText(whole, float(x + margin), float(y + margin));
    return whole;
}

bool TTextBox::returnWaiting() {
    for (size_t i = 0;; ++i) {
        const platform::Typed t = platform::peekTyped(i);
        if (none(t)) return false;
        if (t.key == platform::vk::enter && !t.repeat) return true;
    }
}

void TTextBox::takeTyped(int maxWidth) {
    // The strokes come from the typed queue in the order typed; their counts are this box's.
    for (int vk : platform::vk::editing)
        platform::keyHits(vk);
    // Typing outruns the frames: when Enter waits, all that was typed before it belongs to the line
    // it ends and goes in now, and what follows it waits for the next line. Otherwise a frame takes
    // one character and the strokes of one editing key, a held key's repeats all acting.
    const bool ending = returnWaiting();
    bool typed = false;
    int edited = 0; // the editing key that acted in this frame
    for (platform::Typed t = platform::peekTyped(0); !none(t); t = platform::peekTyped(0)) {
        if (t.key == platform::vk::enter) {
            platform::nextTyped();
            resetCursor();          // Enter and Backspace type a character, which shows the cursor
            if (t.repeat) continue; // a held Enter ends one line
            if (!locked) active = 0;
            returnHit = 1;
            return;
        }
        if (t.key != 0) {
            if (!ending && edited != 0 && edited != t.key) return;
            platform::nextTyped();
            if (t.ch != 0) resetCursor();
            if (edit(t.key)) edited = t.key; // one that cannot act loses its stroke
        } else {
            if (!ending && typed) return;
            platform::nextTyped();
            typed = true;
            insertChar(t.ch, maxWidth);
        }
    }
}

void TTextBox::insertChar(int c, int maxWidth) {
    resetCursor();
    const bool accepted = (c >= lowVal && c <= highVal) || c == pointCode;
    if (!accepted || (maxChars != 0 && txtLen >= maxChars)) return;
    const Text widened = t1 + char16_t(c);
    if (platform::textWidth(widened + t2) > maxWidth) return;
    t1 = widened;
    ++txtLen;
    ++cursor;
}

bool TTextBox::edit(int key) {
    switch (key) {
    case platform::vk::backspace:
        if (t1.empty()) return false;
        t1.pop_back();
        --txtLen;
        --cursor;
        resetCursor();
        return true;
    case platform::vk::del:
        if (t2.empty()) return false;
        t2.erase(0, 1);
        --txtLen;
        resetCursor();
        return true;
    case platform::vk::left:
        if (cursor <= 0) return false;
        moveCursor(-1);
        return true;
    case platform::vk::right:
        if (cursor >= txtLen) return false;
        moveCursor(1);
        return true;
    default:
        return false;
    }
}

int TTextBox::moveCursor(int n) {
    const Text whole = t1 + t2;
    cursor = std::clamp(cursor + n, 0, static_cast<int>(whole.size()));
    t1 = whole.substr(0, size_t(cursor));
    t2 = whole.substr(size_t(cursor));
    resetCursor();
    return 0;
}

int TTextBox::resetCursor() {
    timer = platform::clockMs();
    showCursor = 1;
    return 0;
}

int TTextBox::setActive(bool flag) {
    // Only a box that opens discards what was typed before: an open one is being typed into.
    const bool opening = flag && !active;
    active = flag;
    if (flag) resetCursor();
    if (opening) platform::flushKeys();
    return 0;
}

int TTextBox::clearText() {
    t1.clear();
    t2.clear();
    txtLen = 0;
    cursor = 0;
    return 0;
}

} // namespace orvalis
