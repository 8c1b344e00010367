#pragma once
// Input state, built from events only. Presses are counted between reads and
// each read clears its count. Keys are Windows virtual-key codes (Escape 27,
// Enter 13, F12 123, letters 65..90), which is what the game tests.
namespace orvalis::platform {

int pointerX();
int pointerY();
int mouseHits(int button); // 1 left, 2 right, 3 middle
bool mouseDown(int button);
int keyHits(int vk);
// Presses with the keyboard's repeats while the key is held, what a text field
// edits by; a repeat counts only until the next pump. Reading either count
// uses up both for that key.
int keyStrokes(int vk);
bool keyDown(int vk);
int nextChar(); // oldest typed character, 0 when none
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
} // namespace vk

} // namespace orvalis::platform
