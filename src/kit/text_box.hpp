#pragma once
// TTextBox: a one-line text entry. The text is kept as t1 and t2 either side
// of the cursor (cursor == length of t1, txtLen == both lengths). It takes the
// typed characters and the strokes of Backspace, Delete, Left, Right and Enter
// in the order they were typed: one character a frame and the strokes of one
// editing key (repeating while held, as in any text field), and in the frame
// Enter is read everything typed before it, so the line Enter ends is the line
// typed and what follows waits for the next one. It blinks its cursor every
// 500 ms, and is (de)activated by clicks unless locked; activating it discards
// what was typed while it was closed. It draws in the current colour and font
// and leaves both as they are.
// keyboardTaken tells the main loop that an active box took this frame's keys.
#include <cstdint>
#include <memory>

#include "platform/text.hpp"

namespace orvalis {

class TTextBox {
  public:
    static std::shared_ptr<TTextBox> Create(const Text& text, int maxChars, bool active,
                                            bool digitsOnly, bool locked);

    int maxChars = 0; // 0: no limit
    int active = 0;
    int locked = 0;
    Text t1, t2;
    int txtLen = 0;
    int cursor = 0;
    int lowVal = 0, highVal = 0; // accepted character codes; '.' is always accepted
    int showCursor = 0;
    int32_t timer = 0;
    int returnHit = 0;

    // Set by an active box's update; the main loop clears it at each frame's start.
    static inline bool keyboardTaken = false;

    // One frame of input and drawing; returns the whole text.
    Text update(int x, int y, int w, int h, int margin);
    // Kept within 0..txtLen.
    int moveCursor(int n);
    int resetCursor();
    int setActive(bool flag);
    int clearText();
    int getActive() const { return active; }
    int getReturn() const { return returnHit; }

  private:
    // Whether an Enter (not a held one's repeat) waits in the typed queue.
    static bool returnWaiting();
    void takeTyped(int maxWidth);
    void insertChar(int c, int maxWidth);
    // One stroke of an editing key; false when it cannot act here (Backspace at the start...).
    bool edit(int key);
};

} // namespace orvalis
