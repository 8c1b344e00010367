// libFuzzer target: typed input reaching a text box. The input scripts the
// keyboard and the mouse through the headless backend's event translation
// (arbitrary, also malformed, UTF-8 text; any key, repeated or not; clicks),
// and the box runs frame by frame in the game font as the screens run it.
//
// Byte 0 sets the box up (bit 0 digits only, bit 1 locked, bit 2 active,
// bits 3-4 the length limit, bits 5-6 the width). Then commands, by the low
// 3 bits of a byte:
//   0    a text event of the next (byte % 40) bytes
//   1    a key tap: the next byte is the key code, bit 3 of the command repeats it
//   2    a left click inside (bit 3 clear) or outside the box
//   3    moveCursor by the next byte as a signed number
//   4    clearText (bit 3 set) or setActive(bit 4)
//   5-7  a frame: the clock moves by the command's top 5 bits times 40 ms
//
// After every frame the box must hold together: its two halves make its text
// and its counts, its cursor lies within it, and what was typed respects the
// box's character range, its length limit and its width.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "kit/game_text.hpp"
#include "kit/mouse.hpp"
#include "kit/text_box.hpp"
#include "platform/backend.hpp"
#include "platform/font.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"

using namespace orvalis;
namespace hc = platform::headless_control;

namespace {

constexpr int boxX = 100, boxY = 100, boxH = 20, margin = 2;
constexpr int limits[] = {0, 11, 15, 3};
constexpr int widths[] = {60, 146, 300, 700};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool atEnd() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

void deliver(hc::ScriptedEvent e) {
    e.frame = hc::frameNumber();
    hc::schedule(e);
    platform::pumpEvents();
}

void tapKey(int vk, bool repeat) {
    hc::ScriptedEvent down{};
    down.kind = hc::EventKind::keyDown;
    down.vk = vk;
    deliver(down);
    if (repeat) {
        down.repeat = true;
        deliver(down);
    }
    hc::ScriptedEvent up{};
    up.kind = hc::EventKind::keyUp;
    up.vk = vk;
    deliver(up);
}

void click(bool inside) {
    hc::ScriptedEvent e{};
    e.kind = hc::EventKind::move;
    e.x = inside ? boxX + 5 : boxX - 50;
    e.y = inside ? boxY + 5 : boxY + 200;
    deliver(e);
    e.kind = hc::EventKind::press;
    e.x = 1;
    deliver(e);
    e.kind = hc::EventKind::release;
    deliver(e);
    mouse->update();
}

void checkBox(const TTextBox& box, const Text& shown, int limit, int innerWidth) {
    const Text whole = box.t1 + box.t2;
    fuzz::require(shown == whole, "the box shows its two halves");
    fuzz::require(box.txtLen == int(whole.size()), "txtLen counts the text");
    fuzz::require(box.cursor == int(box.t1.size()), "the cursor ends the first half");
    fuzz::require(limit == 0 || box.txtLen <= limit, "the length limit holds");
    for (char16_t c : whole)
        fuzz::require((c >= box.lowVal && c <= box.highVal) || c == u'.',
                      "only accepted characters are typed");
    fuzz::require(platform::textWidth(whole) <= innerWidth, "the text fits the box");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "text_box");
    fuzz::initHeadless();
    mouse = TMouse::Create("no-pointer.png", 40, 43, 2, 21, 4);
    gameText = fuzz::makeGameText();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Reader in{data, size};
    platform::flushKeys();
    platform::flushMouse();
    hc::clearSchedule();
    hc::setClock(100000);
    mouse->update();

    const uint8_t setup = in.next();
    const bool digits = setup & 1;
    const int limit = limits[(setup >> 3) & 3];
    const int width = widths[(setup >> 5) & 3];
    const Text start = digits ? u"10.0" : u"Yin";
    auto box = TTextBox::Create(start, limit, setup & 4, digits, setup & 2);
    // A box may start longer than its limit (a long name from the options
    // file); typing never takes it past the larger of the two.
    const int cap = limit == 0 ? 0 : std::max(limit, int(start.size()));
    gameText->setFont(1);

    auto frame = [&] {
        const Text shown = box->update(boxX, boxY, width, boxH, margin);
        checkBox(*box, shown, cap, width - 2 * margin);
    };

    while (!in.atEnd()) {
        const uint8_t command = in.next();
        switch (command & 7) {
        case 0: {
            const size_t n = in.next() % 40;
            std::string text;
            for (size_t i = 0; i < n && !in.atEnd(); ++i)
                text.push_back(char(in.next()));
            hc::ScriptedEvent e{};
            e.kind = hc::EventKind::text;
            e.text = text;
            deliver(e);
            break;
        }
        case 1:
            tapKey(in.next(), command & 8);
            break;
        case 2:
            click(!(command & 8));
            break;
        case 3:
            box->moveCursor(int8_t(in.next()));
            break;
        case 4:
            if (command & 8)
                box->clearText();
            else
                box->setActive(command & 16);
            break;
        default:
            hc::setClock(platform::clockMs() + 40 * (command >> 3));
            frame();
            mouse->update();
            break;
        }
    }
    // Whatever is still queued is typed, one character a frame.
    for (int i = 0; i < 8; ++i)
        frame();
    return 0;
}
