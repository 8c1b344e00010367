#pragma once
// Internal to the platform layer (includes SDL): the translation of SDL
// events into the input state. Real and scripted events both go through
// onEvent, so tests exercise the code a player does.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>

#include "platform/input.hpp"

namespace orvalis::platform::detail {

class InputState {
  public:
    void onEvent(const SDL_Event& e);
    void reset();

    int pointerX = 0, pointerY = 0;
    std::array<int, 4> buttonHits{}, buttonDown{}; // by button 1..3
    std::array<int, 256> keyHits{}, keyDown{};     // by virtual-key code
    std::deque<Typed> typed;                       // bounded by maxTyped
    std::deque<WindowEvent> windowEvents;          // bounded by maxWindowEvents
    bool closeRequested = false;
    bool pointerHidden = false;
    uint32_t windowId = 0; // events of other windows are ignored

    static constexpr size_t maxTyped = 256;
    static constexpr size_t maxWindowEvents = 8;

  private:
    void pushTyped(const Typed& t);
    void pushWindowEvent(WindowEvent w);
};
InputState& inputState();

// Windows virtual-key code of a key; 0 for keys without one.
int vkFromScancode(SDL_Scancode sc);
SDL_Scancode scancodeFromVk(int vk); // the first key giving vk

// Window coordinates to canvas coordinates, through the letterbox, clamped.
void mapPointer(int wx, int wy, int& cx, int& cy);
// Applies the hidden-pointer state to SDL's cursor (once video is up).
void applyPointerVisibility();

} // namespace orvalis::platform::detail
