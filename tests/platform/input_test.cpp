// Input built from scripted events, which take the same translation as real ones.
#include "headless_fixture.hpp"
#include "platform/input.hpp"
#include "platform/input_state.hpp"

namespace orvalis::platform {
namespace {

using headless_control::EventKind;
using headless_control::schedule;
using headless_control::ScriptedEvent;

// Events are scheduled by frame number and reach input state only when a flip passes that frame.
class InputTest : public testing::HeadlessTest {
  protected:
    // Schedules at the next flip.
    void now(EventKind kind, int x = 0, int y = 0, int vk = 0, std::string text = {},
             bool repeat = false) {
        // Due one frame ahead, so the very next flip delivers the event.
        schedule(ScriptedEvent{headless_control::frameNumber() + 1, kind, x, y, vk, std::move(text),
                               repeat});
    }
};

TEST_F(InputTest, PressesAreCountedAndClearedByReading) {
    // Two presses and one release: the hit count counts presses only, and the button stays down
    // because a press came last.
    now(EventKind::press, 1);
    now(EventKind::release, 1);
    now(EventKind::press, 1);
    now(EventKind::press, 2);
    now(EventKind::keyDown, 0, 0, 80);
    now(EventKind::keyDown, 0, 0, 80, {}, true); // auto-repeat: not a press
    now(EventKind::keyUp, 0, 0, 80);
    now(EventKind::keyDown, 0, 0, 80);
    flip(Sync::off);

    EXPECT_TRUE(mouseDown(1));
    EXPECT_EQ(mouseHits(1), 2);
    // Reading the hits resets them, so a second read gives 0.
    EXPECT_EQ(mouseHits(1), 0);
    EXPECT_EQ(mouseHits(2), 1);
    EXPECT_EQ(mouseHits(3), 0);
    // The key went down, repeated, came up and went down again; the repeat is not counted, so
    // there are 2 hits.
    EXPECT_EQ(keyHits(80), 2);
    EXPECT_EQ(keyHits(80), 0);
    EXPECT_TRUE(keyDown(80));

    // Flushing clears the held state as well as the counts.
    flushKeys();
    flushMouse();
    EXPECT_FALSE(keyDown(80));
    EXPECT_FALSE(mouseDown(1));
}

TEST_F(InputTest, ScriptedEventsArriveAtTheirFrame) {
    // Both events are due three frames ahead, so the first two flips deliver nothing.
    int64_t due = headless_control::frameNumber() + 3;
    schedule({due, EventKind::press, 1});
    schedule({due, EventKind::move, 700, 300});
    for (int i = 0; i < 2; ++i) {
        flip(Sync::on);
        EXPECT_EQ(mouseHits(1), 0) << "early at flip " << i;
    }
    flip(Sync::on);
    EXPECT_EQ(mouseHits(1), 1);
    EXPECT_EQ(pointerX(), 700);
    EXPECT_EQ(pointerY(), 300);
}

TEST_F(InputTest, APressLandsWhereItHappened) {
    // A real press carries its own position, as after a reopened window
    // before any motion: it must not act at the pointer's old place.
    now(EventKind::move, 100, 100);
    flip(Sync::off);
    // A raw SDL event goes straight to the input state, skipping the scripted path, so its own
    // coordinates are used.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 480;
    detail::inputState().onEvent(e);
    EXPECT_EQ(pointerX(), 640);
    EXPECT_EQ(pointerY(), 480);
    EXPECT_EQ(mouseHits(1), 1);
    // A scripted press has no position of its own.
    now(EventKind::press, 1); // a scripted press keeps the pointer where it is
    flip(Sync::off);
    EXPECT_EQ(pointerX(), 640);
    EXPECT_EQ(pointerY(), 480);
}

TEST_F(InputTest, PointerIsClampedToTheCanvas) {
    // The pointer is clamped to the canvas: x to 0..1023 and y to 0..767.
    now(EventKind::move, 2000, -5);
    flip(Sync::off);
    EXPECT_EQ(pointerX(), 1023);
    EXPECT_EQ(pointerY(), 0);
}

TEST_F(InputTest, KeysGiveWindowsVirtualKeyCodes) {
    const int codes[] = {vk::escape, 'P',      'F',       vk::f12,   vk::backspace,
                         vk::del,    vk::left, vk::right, vk::enter, '0',
                         '9',        'A',      'Z',       vk::f1,    vk::shift,
                         vk::space,  186,      222,       96,        111};
    // Each code is pressed once; one hit per code shows that it went through the translation and
    // came back unchanged.
    for (int code : codes)
        now(EventKind::keyDown, 0, 0, code);
    flip(Sync::off);
    for (int code : codes)
        EXPECT_EQ(keyHits(code), 1) << code;
}

TEST_F(InputTest, TypedCharactersWithControlCharacters) {
    // The UTF-8 is decoded into characters. The expected list shows the emoji outside 16 bits is
    // not delivered and 'P' types nothing, while Enter, a repeated Backspace and Escape type 13, 8
    // and 27.
    now(EventKind::text, 0, 0, 0, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"); // a, é, €, an emoji, z
    now(EventKind::keyDown, 0, 0, vk::enter);
    now(EventKind::keyDown, 0, 0, vk::backspace, {}, true); // repeats do type
    now(EventKind::keyDown, 0, 0, vk::escape);
    now(EventKind::keyDown, 0, 0, 'P'); // types nothing by itself
    flip(Sync::off);
    for (int expected : {int('a'), 0xE9, 0x20AC, int('z'), 13, 8, 27})
        EXPECT_EQ(nextChar(), expected);
    // An empty queue reads 0.
    EXPECT_EQ(nextChar(), 0);

    // All 100 characters must arrive, with none cut off at an event boundary.
    now(EventKind::text, 0, 0, 0, std::string(100, 'x')); // longer than one SDL text event
    flip(Sync::off);
    int count = 0;
    while (nextChar() == 'x')
        ++count;
    EXPECT_EQ(count, 100);
}

TEST_F(InputTest, EditingKeysQueueInTheirPlaceAmongTheCharacters) {
    now(EventKind::text, 0, 0, 0, "ab");
    now(EventKind::keyDown, 0, 0, vk::enter);
    // The repeated Enter is queued with its repeat flag set, and the key-up adds nothing.
    now(EventKind::keyDown, 0, 0, vk::enter, {}, true);
    now(EventKind::keyUp, 0, 0, vk::enter);
    for (int key : {vk::backspace, vk::left, vk::del, vk::right, int('P')})
        now(EventKind::keyDown, 0, 0, key);
    now(EventKind::text, 0, 0, 0, "c");
    flip(Sync::off);
    struct Entry {
        int ch, key;
        bool repeat;
    };
    // The queue keeps arrival order. Left, Del and Right hold a key but no character (0),
    // Backspace holds 8, and 'P' is missing because it types nothing.
    const Entry expected[] = {
        {'a', 0, false},       {'b', 0, false},           {13, vk::enter, false},
        {13, vk::enter, true}, {8, vk::backspace, false}, {0, vk::left, false},
        {0, vk::del, false},   {0, vk::right, false},     {'c', 0, false}};
    // peekTyped counts from 0 and leaves the queue as it is; index 2 is the first Enter.
    EXPECT_EQ(peekTyped(2).key, vk::enter) << "looking ahead takes nothing";
    // Index 9 is past the nine entries, so it gives an empty entry with key 0.
    EXPECT_EQ(peekTyped(9).key, 0);
    for (const Entry& e : expected) {
        const Typed t = nextTyped();
        EXPECT_EQ(t.ch, e.ch) << e.key;
        EXPECT_EQ(t.key, e.key);
        EXPECT_EQ(t.repeat, e.repeat) << e.key;
    }
    EXPECT_EQ(nextTyped().key, 0);

    // A reader of characters only passes over the keys that type none.
    now(EventKind::keyDown, 0, 0, vk::left);
    now(EventKind::keyDown, 0, 0, vk::del);
    now(EventKind::text, 0, 0, 0, "x");
    flip(Sync::off);
    // nextChar passes over the Left and Del entries and returns 'x'.
    EXPECT_EQ(nextChar(), 'x');
    now(EventKind::keyDown, 0, 0, vk::right);
    flip(Sync::off);
    // With only Right queued, nextChar returns 0 and also takes the entry, so nothing is left for
    // nextTyped.
    EXPECT_EQ(nextChar(), 0);
    EXPECT_EQ(nextTyped().key, 0);
}

TEST_F(InputTest, AFullTypedQueueKeepsTheNewest) {
    now(EventKind::text, 0, 0, 0, std::string(300, 'x'));
    now(EventKind::keyDown, 0, 0, vk::enter);
    flip(Sync::off);
    int xs = 0;
    Typed t;
    // Reads until the first entry that is not 'x'; that entry should be the Enter.
    while ((t = nextTyped()).ch == 'x')
        ++xs;
    // On overflow the oldest entries are dropped. The queue ends holding maxTyped entries:
    // maxTyped - 1 of the x's and then the Enter.
    EXPECT_EQ(xs, int(detail::InputState::maxTyped) - 1);
    EXPECT_EQ(t.key, vk::enter) << "the Enter typed last is not the one dropped";
}

TEST_F(InputTest, WindowEventsQueueIsSmallAndKeepsTheLatest) {
    for (int i = 0; i < 20; ++i)
        now(i % 2 ? EventKind::leave : EventKind::enter);
    flip(Sync::off);
    int taken = 0;
    WindowEvent last = WindowEvent::none;
    for (WindowEvent e; (e = pollWindowEvent()) != WindowEvent::none; ++taken)
        last = e;
    EXPECT_GT(taken, 0);
    // At most 8 are kept, and the newest survive, so the last one read is a pointer leave.
    EXPECT_LE(taken, 8);
    EXPECT_EQ(last, WindowEvent::pointerLeave);
}

TEST_F(InputTest, CloseRequestIsTakenOnce) {
    // takeCloseRequest reads the request and clears it in the same call.
    EXPECT_FALSE(takeCloseRequest());
    now(EventKind::close);
    flip(Sync::off);
    EXPECT_TRUE(takeCloseRequest());
    EXPECT_FALSE(takeCloseRequest());
    // A request made through the control reaches takeCloseRequest without needing a flip.
    headless_control::requestClose();
    EXPECT_TRUE(takeCloseRequest());
}

} // namespace
} // namespace orvalis::platform
