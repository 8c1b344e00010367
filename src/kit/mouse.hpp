#pragma once
// TMouse: the frame's view of the mouse. update() runs once per frame, at the
// end of it, so every reader in a frame sees the same clicked, down and
// released state. It draws the game's own pointer while the pointer is over
// the window. Button arrays are indexed 1 (left) and 2 (right); 0 stays 0.
#include <array>
#include <memory>
#include <string>

#include "platform/gfx.hpp"

namespace orvalis {

class TMouse {
  public:
    platform::ImageRef mouseImg; // null when the strip could not be loaded
    int mousePointer = 0;        // frame drawn as the pointer
    int mouseShow = 1;           // 1 while the pointer is over the window
    float x = 0.0f, y = 0.0f;
    std::array<int, 3> clicked{};  // presses since the previous update
    std::array<int, 3> down{};     // 1 while held
    std::array<int, 3> released{}; // 1 in the one update in which it was let go

    // Hides the system pointer and loads the pointer strip (cells from 0) with
    // its hot spot at (handleX, handleY). A missing file leaves no pointer image.
    static std::shared_ptr<TMouse> Create(const std::string& file, int cellW, int cellH, int frames,
                                          int handleX, int handleY);

    int setImage(int frame);
    int update();
    // The pointer's pixel on an opaque pixel of the frame drawn at (x, y).
    bool imageCollide(const platform::ImageRef& img, float x, float y, int frame) const;
    // Half-open: x <= pointer x < x + w and y <= pointer y < y + h.
    bool rectCollide(int x, int y, int w, int h) const;
};

// Shared object: the pointer, created by the start-up; empty until then.
inline std::shared_ptr<TMouse> mouse;

} // namespace orvalis
