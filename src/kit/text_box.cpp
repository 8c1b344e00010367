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
constexpr int pointCode = 46;  // accepted in every box, so digit boxes take addresses
constexpr int returnCode = 13; // what the Enter key types into the character queue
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
        const int maxWidth = w - 2 * margin;
        const bool returnTaken = typeChar(maxWidth) == returnCode;
        editKeys(maxWidth, returnTaken);
        if (showCursor) {
            platform::drawRect(float(x + platform::textWidth(t1) + 1), float(y + 1), 2.0f,
                               float(h - 2));
        }
    }
    const Text whole = t1 + t2;
    platform::drawText(whole, float(x + margin), float(y + margin));
    return whole;
}

int TTextBox::typeChar(int maxWidth) {
    const int c = platform::nextChar();
    if (c != 0) insertChar(c, maxWidth);
    return c;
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

void TTextBox::typeUpToReturn(int maxWidth) {
    for (int c = platform::nextChar(); c != 0 && c != returnCode; c = platform::nextChar())
        insertChar(c, maxWidth);
}

void TTextBox::editKeys(int maxWidth, bool returnTaken) {
    // Each test asks for the key first, so a key whose condition fails loses its strokes. A held
    // editing key acts once per keyboard repeat, however many land in one frame; Enter does not
    // repeat.
    const auto strokes = [](int vk, size_t room) {
        return int(std::min(size_t(platform::keyStrokes(vk)), room));
    };
    if (const int n = strokes(platform::vk::backspace, t1.size())) {
        t1.erase(t1.size() - size_t(n));
        txtLen -= n;
        cursor -= n;
        resetCursor();
    } else if (const int n = strokes(platform::vk::del, t2.size())) {
        t2.erase(0, size_t(n));
        txtLen -= n;
        resetCursor();
    } else if (const int n = strokes(platform::vk::left, size_t(std::max(cursor, 0)))) {
        moveCursor(-n);
    } else if (const int n = strokes(platform::vk::right, size_t(std::max(txtLen - cursor, 0)))) {
        moveCursor(n);
    } else if (platform::keyHits(platform::vk::enter)) {
        // Typing outruns the frames: what was typed before Enter belongs to the line it ends, so
        // the characters still waiting go in first, up to the one Enter typed itself.
        if (!returnTaken) typeUpToReturn(maxWidth);
        if (!locked) active = 0;
        returnHit = 1;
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
    active = flag;
    if (flag) {
        resetCursor();
        platform::flushKeys();
    }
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
