/*
 * Tests the text box through scripted input. Key and text events are queued on the platform, and
 * each update call is one frame in which the box takes input and returns the text it shows. The
 * helpers model different input speeds: typeEach gives one character per frame, holdKey spreads a
 * key hold over frames, and strokes queues a whole mix of text and keys for a single frame. The
 * tests cover how many characters a frame takes, where Enter ends a line when more input shares
 * its frame, and how edit keys and their repeats act. They also cover activation by click or by
 * setActive, and where the cursor is drawn and when it blinks.
 */
#include "kit/text_box.hpp"

#include <vector>

#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

// Boxes are updated at (100, 100) with height 20 and margin 2, as the game does.
class TextBoxTest : public WidgetTest {
  protected:
    // Every frame updates the box at this rectangle; the click tests depend on its edges and the
    // cursor test on its height.
    static constexpr int bx = 100, by = 100, bh = 20, margin = 2;
    // Not constant, so a test can narrow the box before its first frame.
    int boxW = 400;

    Text frame(TTextBox& box) { return box.update(bx, by, boxW, bh, margin); }
    // Delivers the event at once; repeat marks a keyboard auto-repeat rather than a fresh press.
    static void keyEvent(hc::EventKind kind, int vk, bool repeat = false) {
        hc::ScriptedEvent e = event(kind);
        e.vk = vk;
        e.repeat = repeat;
        deliver(e);
    }
    // A key held down for its press and `repeats` keyboard repeats, one per frame.
    void holdKey(TTextBox& box, int vk, int repeats) {
        // A frame runs after every event, key-up included, so each press and each repeat is seen
        // in its own frame.
        keyEvent(hc::EventKind::keyDown, vk);
        frame(box);
        for (int i = 0; i < repeats; ++i) {
            keyEvent(hc::EventKind::keyDown, vk, true);
            frame(box);
        }
        keyEvent(hc::EventKind::keyUp, vk);
        frame(box);
    }
    // Types each character in its own frame, as a player would.
    void typeEach(TTextBox& box, const std::string& chars) {
        for (char c : chars) {
            type(std::string(1, c));
            frame(box);
        }
    }
    // What one pump brings: a text, or a key pressed, repeated `repeats` times and let go.
    struct Stroke {
        std::string text;
        int vk = 0;
        int repeats = 0;
    };
    // No frame runs between strokes, so everything is queued before the box sees any of it, as in
    // one slow frame.
    static void strokes(const std::vector<Stroke>& all) {
        for (const Stroke& s : all) {
            // A zero vk marks a text stroke; a key stroke is a press, its repeats, then a release.
            if (s.vk == 0) {
                type(s.text);
                continue;
            }
            keyEvent(hc::EventKind::keyDown, s.vk);
            for (int i = 0; i < s.repeats; ++i)
                keyEvent(hc::EventKind::keyDown, s.vk, true);
            keyEvent(hc::EventKind::keyUp, s.vk);
        }
    }
    static bool nothingWaits() {
        // Peeking with 0 does not consume; both fields 0 means no character and no key are
        // waiting.
        const platform::Typed t = platform::peekTyped(0);
        return t.ch == 0 && t.key == 0;
    }
    // Frames until the box reports Enter or has taken all that waits; the text of the last one.
    Text untilSettled(TTextBox& box) {
        Text shown = frame(box);
        // The 1000-frame bound turns a box that never drains into a failure instead of a hang;
        // stopping on Enter lets the caller read getReturn for that frame.
        for (int i = 0; i < 1000 && !box.getReturn() && !nothingWaits(); ++i)
            shown = frame(box);
        return shown;
    }
    // A locked box cleared after each line, as the chat panel runs its input.
    static std::shared_ptr<TTextBox> chatLine(const Text& text) {
        // The fifth argument locks the box so clicks never change its state, and the third is
        // false, so it starts closed and has to be opened by setActive.
        auto box = TTextBox::Create(text, 0, false, false, true);
        box->setActive(true);
        return box;
    }
};

TEST_F(TextBoxTest, DigitsOnlyBoxTakesDigitsAndPoints) {
    auto box = TTextBox::Create(u"", 15, true, true, false);
    // Letters, blanks and commas are dropped while digits and points are kept, giving eleven
    // characters with the cursor and txtLen both at 11.
    typeEach(*box, "19a2. 168,x.0.1");
    EXPECT_EQ(frame(*box), u"192.168.0.1");
    EXPECT_EQ(box->cursor, 11);
    EXPECT_EQ(box->txtLen, 11);
}

TEST_F(TextBoxTest, LengthLimitAndOpenLimit) {
    auto limited = TTextBox::Create(u"", 15, true, true, false);
    // Of 20 digits a limit of 15 keeps the first 15; the 11 limit cuts the name to 11 letters, and
    // 0 sets no limit.
    typeEach(*limited, "12345678901234567890");
    EXPECT_EQ(frame(*limited), u"123456789012345");
    auto name = TTextBox::Create(u"", 11, true, false, false);
    typeEach(*name, "Abcdefghijklmn");
    EXPECT_EQ(frame(*name), u"Abcdefghijk");
    auto open = TTextBox::Create(u"", 0, true, false, true);
    typeEach(*open, "no limit at all");
    EXPECT_EQ(frame(*open), u"no limit at all");
}

TEST_F(TextBoxTest, ANarrowBoxStopsAtItsInnerWidth) {
    // The inner width is the box width minus a margin on each side, so three W fit, and the fourth
    // and fifth are refused although the 11-character limit is not reached.
    boxW = 3 * platform::textWidth(u"W") + 2 * margin; // room for three
    auto box = TTextBox::Create(u"", 11, true, false, false);
    typeEach(*box, "WWWWW");
    EXPECT_EQ(frame(*box), u"WWW");
}

TEST_F(TextBoxTest, OneCharacterPerFrame) {
    auto box = TTextBox::Create(u"", 0, true, false, false);
    // All three characters wait before the first frame, yet each frame takes only one.
    type("abc");
    EXPECT_EQ(frame(*box), u"a");
    EXPECT_EQ(frame(*box), u"ab");
    EXPECT_EQ(frame(*box), u"abc");
}

// Typing faster than the frames run: the characters and Enter all wait in one frame.
TEST_F(TextBoxTest, EnterTakesEveryCharacterTypedBeforeIt) {
    struct Case {
        const char* box;
        int maxChars;
        bool digitsOnly, locked;
        const char* typed;
        const char16_t* line;
    };
    // The three boxes as the game makes them; each takes as much as its length allows.
    const Case cases[] = {
        {"chat line", 0, false, true, "quick brown fox 1234", u"quick brown fox 1234"},
        {"high-score name", 11, false, false, "Jade Tallowmere Yang", u"Jade Tallow"},
        {"address", 15, true, false, "10.20.30.40.50.60.70", u"10.20.30.40.50."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Empties the queue of anything an earlier case left behind its Enter.
        platform::flushKeys();
        auto box = TTextBox::Create(u"", c.maxChars, !c.locked, c.digitsOnly, c.locked);
        if (c.locked) box->setActive(true);
        // Each typed string is 20 characters: the chat line keeps all 20, the name keeps 11 and
        // the address keeps 15.
        ASSERT_EQ(std::string(c.typed).size(), 20u);
        type(c.typed);
        tapKey(platform::vk::enter);
        // Text and Enter wait together, yet one frame takes every character before Enter, within
        // the box's limit, and reports the Enter, leaving no character queued.
        EXPECT_EQ(frame(*box), c.line);
        EXPECT_EQ(box->getReturn(), 1);
        EXPECT_EQ(box->cursor, box->txtLen);
        EXPECT_EQ(platform::nextChar(), 0) << "nothing typed before Enter is left waiting";
    }
}

TEST_F(TextBoxTest, WhatIsTypedAfterEnterWaitsForTheNextLine) {
    struct Case {
        const char *before, *after;
    };
    // Also when the frame's one character is Enter's own: nothing after it joins the line.
    for (const Case& c : {Case{"abc", "def"}, Case{"", "xyz"}, Case{"a", "bc"}}) {
        SCOPED_TRACE(c.before);
        auto chat = TTextBox::Create(u"hi ", 0, false, false, true);
        chat->setActive(true);
        type(c.before);
        tapKey(platform::vk::enter);
        type(c.after);
        // The line holds only what was typed before Enter, even when that was nothing; the
        // characters after it stay queued.
        EXPECT_EQ(frame(*chat), u"hi " + platform::fromUtf8(c.before));
        EXPECT_EQ(chat->getReturn(), 1);
        chat->clearText();
        Text next;
        // Each frame takes at most one character, so one frame per remaining character plus one
        // drains the queue.
        for (size_t i = 0; i < std::string(c.after).size() + 1; ++i)
            next = frame(*chat);
        EXPECT_EQ(next, platform::fromUtf8(c.after));
        EXPECT_EQ(chat->getReturn(), 0);
    }
}

// Whatever shares Enter's frame, the line ends where Enter was typed.
TEST_F(TextBoxTest, EnterEndsTheLineWhereItWasTyped) {
    using namespace platform::vk;
    struct Case {
        const char* what;
        const char16_t* before; // in the box already
        std::vector<Stroke> frame;
        const char16_t *line, *next;
    };
    // Each case gives the text already in the box, the strokes of a single frame, the line Enter
    // ends and what the next line shows after clearText. For example, "held Backspace before
    // Enter" is a press and two repeats, three deletions, so "abcd" becomes "a". In "Backspace
    // past the start", the second deletion finds nothing left of the cursor, so typing z gives
    // "z".
    const Case cases[] = {
        {"Backspace after Enter", u"ab", {{"", enter}, {"", backspace}, {"cd"}}, u"ab", u"cd"},
        {"Left after Enter", u"ab", {{"", enter}, {"", left}, {"cd"}}, u"ab", u"cd"},
        {"Delete after Enter", u"ab", {{"", enter}, {"", del}, {"cd"}}, u"ab", u"cd"},
        {"Right after Enter", u"ab", {{"", enter}, {"", right}, {"cd"}}, u"ab", u"cd"},
        {"held Enter", u"", {{"ab"}, {"", enter, 3}, {"cd"}}, u"ab", u"cd"},
        {"characters and Enter", u"", {{"yz"}, {"", enter}}, u"yz", u""},
        {"Backspace before Enter",
         u"ab",
         {{"c"}, {"", backspace}, {"", enter}, {"d"}},
         u"ab",
         u"d"},
        {"held Backspace before Enter",
         u"abcd",
         {{"", backspace, 2}, {"", enter}, {"e"}},
         u"a",
         u"e"},
        {"Backspace past the start", u"a", {{"", backspace, 1}, {"z"}, {"", enter}}, u"z", u""},
        {"Left before Enter", u"ab", {{"", left}, {"X"}, {"", enter}, {"y"}}, u"aXb", u"y"},
        {"Delete before Enter",
         u"abc",
         {{"", left}, {"", left}, {"", del}, {"", enter}, {"z"}},
         u"ac",
         u"z"},
        {"Right before Enter", u"ab", {{"", left}, {"", right}, {"c"}, {"", enter}}, u"abc", u""},
        {"edits after Enter", u"", {{"ab"}, {"", enter}, {"c"}, {"", left}, {"d"}}, u"ab", u"dc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = chatLine(c.before);
        strokes(c.frame);
        EXPECT_EQ(frame(*box), c.line);
        EXPECT_EQ(box->getReturn(), 1) << "in the frame that read the Enter";
        box->clearText();
        // Keys after Enter act on the next, cleared line: Backspace, Left, Delete and Right on an
        // empty line change nothing, so it shows "cd". In "edits after Enter" the Left moves the
        // cursor before c, so d is typed ahead of it.
        EXPECT_EQ(untilSettled(*box), c.next);
        EXPECT_EQ(box->getReturn(), 0);
    }

    // The boxes Enter closes end their line in the same place.
    for (const bool digits : {false, true}) {
        SCOPED_TRACE(digits ? "address" : "name");
        platform::flushKeys(); // the last box left what followed its Enter
        auto box = TTextBox::Create(u"12", digits ? 15 : 11, true, digits, false);
        // In a box Enter closes, the Backspace and "34" after Enter are never applied, so the line
        // stays "12".
        strokes({{"", enter}, {"", backspace}, {"34"}});
        EXPECT_EQ(frame(*box), u"12");
        EXPECT_EQ(box->getReturn(), 1);
        EXPECT_EQ(box->getActive(), 0);
    }
}

TEST_F(TextBoxTest, AHeldEnterLeavesNothingForTheNextLine) {
    auto box = chatLine(u"ab");
    keyEvent(hc::EventKind::keyDown, platform::vk::enter);
    EXPECT_EQ(frame(*box), u"ab");
    EXPECT_EQ(box->getReturn(), 1);
    box->clearText();
    for (int i = 0; i < 5; ++i) { // the keyboard repeats it, one a frame
        keyEvent(hc::EventKind::keyDown, platform::vk::enter, true);
        frame(*box);
        // Repeats of a held Enter never end another line.
        EXPECT_EQ(box->getReturn(), 0);
    }
    keyEvent(hc::EventKind::keyUp, platform::vk::enter);
    // Repeats that piled up in one slow frame are no lines either.
    keyEvent(hc::EventKind::keyDown, platform::vk::enter);
    for (int i = 0; i < 4; ++i)
        keyEvent(hc::EventKind::keyDown, platform::vk::enter, true);
    keyEvent(hc::EventKind::keyUp, platform::vk::enter);
    // A fresh press with its piled-up repeats ends exactly one line, empty here because the box
    // was cleared.
    EXPECT_EQ(frame(*box), u"");
    EXPECT_EQ(box->getReturn(), 1);

    // Once those presses are spent, text followed by Enter still ends a normal line.
    strokes({{"yz"}, {"", platform::vk::enter}});
    EXPECT_EQ(frame(*box), u"yz");
    EXPECT_EQ(box->getReturn(), 1);
    box->clearText();
    EXPECT_EQ(untilSettled(*box), u"");
    EXPECT_EQ(box->getReturn(), 0);
}

TEST_F(TextBoxTest, TwoEntersInOneFrameSendTwoLines) {
    auto box = chatLine(u"");
    // The first frame ends "one" and a later frame ends "two" from what still waits; "3" has no
    // Enter after it and stays in t1.
    strokes({{"one"}, {"", platform::vk::enter}, {"two"}, {"", platform::vk::enter}, {"3"}});
    std::vector<Text> lines;
    for (int i = 0; i < 10 && lines.size() < 3; ++i) {
        const Text shown = frame(*box);
        if (box->getReturn()) {
            lines.push_back(shown);
            box->clearText();
        }
        if (nothingWaits()) break;
    }
    EXPECT_EQ(lines, (std::vector<Text>{u"one", u"two"}));
    EXPECT_EQ(box->t1, u"3");
}

// Opening discards what was typed while the box was closed; an open box is being typed into.
TEST_F(TextBoxTest, ActivatingAnOpenBoxDiscardsNothing) {
    auto box = TTextBox::Create(u"", 0, false, false, true);
    type("old");
    box->setActive(true);
    EXPECT_EQ(untilSettled(*box), u"");
    strokes({{"ab"}, {"", platform::vk::backspace}, {"c"}});
    // A second setActive(true) on a box that is already open keeps "ab", the Backspace and "c",
    // which give "ac".
    box->setActive(true);
    EXPECT_EQ(untilSettled(*box), u"ac");
    // Closing and reopening discards the "d" typed while the box was closed.
    box->setActive(false);
    type("d");
    box->setActive(true);
    EXPECT_EQ(untilSettled(*box), u"ac");
}

TEST_F(TextBoxTest, EditingAtTheCursor) {
    auto box = TTextBox::Create(u"abcd", 0, true, false, false);
    // A new box puts its cursor after its initial text.
    EXPECT_EQ(box->cursor, 4);
    tapKey(platform::vk::left);
    frame(*box);
    tapKey(platform::vk::left);
    frame(*box);
    // t1 is the text left of the cursor and t2 the text right of it; the box shows t1 followed by
    // t2.
    EXPECT_EQ(box->t1, u"ab");
    EXPECT_EQ(box->t2, u"cd");
    typeEach(*box, "X");
    EXPECT_EQ(frame(*box), u"abXcd");
    tapKey(platform::vk::del);
    EXPECT_EQ(frame(*box), u"abXd");
    tapKey(platform::vk::backspace);
    EXPECT_EQ(frame(*box), u"abd");
    EXPECT_EQ(box->cursor, 2);
    EXPECT_EQ(box->txtLen, 3);
    tapKey(platform::vk::right);
    frame(*box);
    tapKey(platform::vk::right); // at the end already: nothing moves
    frame(*box);
    EXPECT_EQ(box->cursor, 3);
    tapKey(platform::vk::del); // nothing right of the cursor
    EXPECT_EQ(frame(*box), u"abd");
}

TEST_F(TextBoxTest, OnlyTheFirstEditKeyThatActsActsInAFrame) {
    auto box = TTextBox::Create(u"abc", 0, true, false, false);
    // Backspace and Left both wait, but only the first key that acts is applied in a frame, so the
    // Left waits for the next one.
    tapKey(platform::vk::backspace);
    tapKey(platform::vk::left);
    EXPECT_EQ(frame(*box), u"ab");
    EXPECT_EQ(box->cursor, 2); // the Left waits
    frame(*box);
    EXPECT_EQ(box->cursor, 1);

    // A key whose condition fails loses its hit: Backspace at the start.
    box->moveCursor(-1);
    // Moving back one from position 1 puts the cursor at 0, so Backspace cannot act. It still
    // loses its hit, and Right acts in the same frame.
    tapKey(platform::vk::backspace);
    tapKey(platform::vk::right);
    frame(*box);
    EXPECT_EQ(box->cursor, 1); // Backspace was asked first and failed, Right acted
    EXPECT_EQ(platform::keyHits(platform::vk::backspace), 0);
}

TEST_F(TextBoxTest, HeldEditingKeysActOncePerRepeat) {
    struct Case {
        int vk;
        const char16_t* text;
        int cursorMove; // from the end of the text
        int repeats;
        const char16_t *t1, *t2;
    };
    using namespace platform::vk;
    // A hold acts once for the press and once per repeat, one frame each. Backspace with 4 repeats
    // deletes five characters from an 11-character text, leaving 6. A cursorMove of −5 in "abcdef"
    // puts the cursor after a, so three Deletes remove b, c and d. Right stops at the end.
    const Case cases[] = {
        {backspace, u"Yang Player", 0, 4, u"Yang P", u""},
        {backspace, u"Yang Player", 0, 10, u"", u""}, // the preset name in one hold
        {backspace, u"abc", 0, 8, u"", u""},          // repeats past the start are lost
        {del, u"abcdef", -5, 2, u"a", u"ef"},
        {left, u"abcdef", 0, 2, u"abc", u"def"},
        {right, u"abcdef", -6, 3, u"abcd", u"ef"},
        {right, u"abcdef", -2, 5, u"abcdef", u""},
    };
    for (const Case& c : cases) {
        auto box = TTextBox::Create(c.text, 0, true, false, false);
        box->moveCursor(c.cursorMove);
        holdKey(*box, c.vk, c.repeats);
        EXPECT_EQ(box->t1, c.t1) << c.vk << " " << c.repeats;
        EXPECT_EQ(box->t2, c.t2) << c.vk << " " << c.repeats;
        // Whatever the key, the cursor equals the length of t1 and txtLen the combined length.
        EXPECT_EQ(box->cursor, int(box->t1.size())) << c.vk;
        EXPECT_EQ(box->txtLen, int(box->t1.size() + box->t2.size())) << c.vk;
    }
}

TEST_F(TextBoxTest, RepeatsThatShareAFrameAllActButEnterDoesNotRepeat) {
    auto box = TTextBox::Create(u"abcdef", 0, true, false, true);
    for (bool repeat : {false, true, true}) {
        hc::ScriptedEvent e = event(hc::EventKind::keyDown);
        // Giving every event the current frame number puts all three in one frame, and pumpEvents
        // delivers them together.
        e.frame = hc::frameNumber();
        e.vk = platform::vk::backspace;
        e.repeat = repeat;
        hc::schedule(e);
    }
    platform::pumpEvents(); // all three in one frame
    // The press and its two repeats all act in the one frame, removing three characters.
    EXPECT_EQ(frame(*box), u"abc") << "a slow frame loses no repeat";
    keyEvent(hc::EventKind::keyUp, platform::vk::backspace);

    // A held Enter sends one line from a locked box such as the chat's.
    int returns = 0;
    keyEvent(hc::EventKind::keyDown, platform::vk::enter);
    // Enter is pressed and then repeated once per frame for six frames, and only the frame of the
    // press reports a return.
    for (int i = 0; i < 6; ++i) {
        frame(*box);
        returns += box->getReturn();
        keyEvent(hc::EventKind::keyDown, platform::vk::enter, true);
    }
    EXPECT_EQ(returns, 1);
}

TEST_F(TextBoxTest, ClearTextStartsOver) {
    auto box = TTextBox::Create(u"old", 0, true, false, false);
    box->clearText();
    EXPECT_EQ(box->cursor, 0);
    tapKey(platform::vk::left);
    frame(*box);
    // After clearText the cursor is at 0, so Left has nowhere to go, and after typing n, Right is
    // already at the end.
    EXPECT_EQ(box->cursor, 0);
    typeEach(*box, "n");
    tapKey(platform::vk::right);
    EXPECT_EQ(frame(*box), u"n");
    EXPECT_EQ(box->cursor, 1);
}

TEST_F(TextBoxTest, EnterReportsAndDeactivatesUnlessLocked) {
    auto box = TTextBox::Create(u"go", 0, true, false, false);
    tapKey(platform::vk::enter);
    frame(*box);
    EXPECT_EQ(box->getReturn(), 1);
    EXPECT_EQ(box->getActive(), 0);
    frame(*box);
    // The return flag lasts only for the frame that read the Enter.
    EXPECT_EQ(box->getReturn(), 0);

    auto chat = TTextBox::Create(u"hi", 0, false, false, true);
    chat->setActive(true);
    tapKey(platform::vk::enter);
    frame(*chat);
    EXPECT_EQ(chat->getReturn(), 1);
    EXPECT_EQ(chat->getActive(), 1);
}

TEST_F(TextBoxTest, ClicksActivateAndDeactivateUnlessLocked) {
    auto box = TTextBox::Create(u"", 0, false, false, false);
    movePointer(bx + boxW, by + bh); // the rectangle includes its far edges
    clickNow(1);
    frame(*box);
    EXPECT_EQ(box->getActive(), 1);
    // One pixel past the right edge is outside, so this click closes the box.
    movePointer(bx + boxW + 1, by);
    clickNow(1);
    frame(*box);
    EXPECT_EQ(box->getActive(), 0);

    // A click inside discards what was typed before it.
    type("z");
    movePointer(bx + 5, by + 5);
    clickNow(1);
    EXPECT_EQ(frame(*box), u"");

    // The locked box ignores clicks both ways: a click does not open it, and once opened by
    // setActive, a click far outside does not close it.
    auto locked = TTextBox::Create(u"", 0, false, false, true);
    clickNow(1);
    frame(*locked);
    EXPECT_EQ(locked->getActive(), 0);
    locked->setActive(true);
    movePointer(900, 700);
    clickNow(1);
    frame(*locked);
    EXPECT_EQ(locked->getActive(), 1);
}

TEST_F(TextBoxTest, InactiveBoxTakesNoKeysButShowsItsText) {
    auto box = TTextBox::Create(u"shown", 0, false, false, false);
    type("x");
    tapKey(platform::vk::backspace);
    // The screen starts black, so any red in the text area afterwards was drawn by the box, which
    // ignored the "x" and Backspace while still drawing its text.
    clearTo(0, 0, 0);
    EXPECT_EQ(frame(*box), u"shown");
    int lit = 0;
    const auto& pm = present();
    for (int y = by; y < by + bh; ++y) {
        for (int x = bx; x < bx + 100; ++x)
            lit += rgbOf(pm.at(x, y)).r > 0;
    }
    EXPECT_GT(lit, 0);
}

TEST_F(TextBoxTest, CursorPlaceAndBlink) {
    auto box = TTextBox::Create(u"ab", 0, false, false, false);
    box->setActive(true);
    // The cursor is expected one pixel past the end of "ab", two pixels wide, from by + 1 to by +
    // bh − 2, with the pixels just around it left black.
    const int cx = bx + platform::textWidth(u"ab") + 1;
    platform::setColour(255, 0, 0);
    auto cursorShown = [&] {
        clearTo(0, 0, 0);
        frame(*box);
        const auto& pm = present();
        bool all = true;
        for (int y = by + 1; y < by + bh - 1; ++y) {
            all = all && rgbOf(pm.at(cx, y)).r == 255 && rgbOf(pm.at(cx + 1, y)).r == 255;
        }
        EXPECT_EQ(rgbOf(pm.at(cx, by)).r, 0);
        EXPECT_EQ(rgbOf(pm.at(cx, by + bh - 1)).r, 0);
        EXPECT_EQ(rgbOf(pm.at(cx + 2, by + bh / 2)).r, 0);
        return all;
    };
    EXPECT_TRUE(cursorShown());
    // The cursor is visible at 0 and 500 ms, hidden at 501, visible again at 1002 and hidden at
    // 1503.
    advanceClock(500);
    EXPECT_TRUE(cursorShown());
    advanceClock(1);
    EXPECT_FALSE(cursorShown());
    advanceClock(501);
    EXPECT_TRUE(cursorShown());
    advanceClock(501);
    EXPECT_FALSE(cursorShown());
    type("c"); // typing shows the cursor again, one character further on
    frame(*box);
    EXPECT_EQ(box->showCursor, 1);
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(r, 255); // the box leaves the colour it drew in
    EXPECT_EQ(g, 0);
}

} // namespace
} // namespace orvalis::testing
