#pragma once
// Input state, built from events only. Presses are counted between reads and
// each read clears its count. Keys are Windows virtual-key codes (Escape 27,
// Enter 13, F12 123, letters 65..90), which is what the game tests.
#include <cstddef>

namespace orvalis::platform {

// One entry of the typed queue: a typed character, or a stroke (press or
// repeat) of an editing key, Backspace, Delete, Left, Right or Enter, in its
// place among the characters, so a text field edits and ends its line where
// they were typed however many share a frame.
struct Typed {
    int ch = 0;          // the character typed; 0 for a key that types none
    int key = 0;         // the editing key's code; 0 for a plain character
    bool repeat = false; // a keyboard repeat of the key
};

int pointerX();
int pointerY();
int mouseHits(int button); // 1 left, 2 right, 3 middle
bool mouseDown(int button);
int keyHits(int vk);
bool keyDown(int vk);
int nextChar();    // oldest typed character, 0 when none; strokes that type none go with it
Typed nextTyped(); // oldest entry of the typed queue, taken; all zero when none
Typed peekTyped(size_t at); // the entry `at` places after the oldest, left in the queue
void flushKeys();
void flushMouse();
void hidePointer(bool hidden = true);

enum class WindowEvent { none, pointerEnter, pointerLeave };
WindowEvent pollWindowEvent();
bool takeCloseRequest();
void pumpEvents(); // flip() pumps too

namespace vk {
constexpr int backspace = 8, tab = 9, enter = 13, shift = 16, control = 17, escape = 27, space = 32;
constexpr int left = 37, up = 38, right = 39, down = 40, del = 46;
constexpr int f1 = 112, f12 = 123;
// The keys a text field edits and ends its line with: their strokes, repeats
// too, queue with the typed characters.
constexpr int editing[] = {backspace, del, left, right, enter};
} // namespace vk

} // namespace orvalis::platform
