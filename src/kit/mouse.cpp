/*
 * Keeps the frame's mouse state. Create loads the pointer strip. update reads the window's enter
 * and leave events, the pointer position and buttons 1 and 2, and draws the pointer. The collide
 * methods test the stored position.
 */
#include "kit/mouse.hpp"

#include "kit/image_utils.hpp"
#include "platform/input.hpp"

namespace orvalis {

std::shared_ptr<TMouse> TMouse::Create(const std::string& file, int cellW, int cellH, int frames,
                                       int handleX, int handleY) {
    auto mouse = std::make_shared<TMouse>();
    platform::hidePointer();
    mouse->mouseImg = platform::loadAnimImage(file, cellW, cellH, 0, frames);
    // The hot spot is set only when the load succeeded, since a missing file leaves mouseImg null.
    if (mouse->mouseImg) platform::setHandle(mouse->mouseImg, float(handleX), float(handleY));
    return mouse;
}

int TMouse::setImage(int frame) {
    mousePointer = frame;
    return 0;
}

int TMouse::update() {
    switch (platform::pollWindowEvent()) {
    case platform::WindowEvent::pointerLeave:
        mouseShow = 0;
        break;
    case platform::WindowEvent::pointerEnter:
        mouseShow = 1;
        break;
    case platform::WindowEvent::none:
        break;
    }
    x = float(platform::pointerX());
    y = float(platform::pointerY());
    if (mouseShow) platform::drawImage(mouseImg, x, y, mousePointer);
    for (int b = 1; b <= 2; ++b) {
        clicked[b] = platform::mouseHits(b);
        const bool held = platform::mouseDown(b);
        // released is 1 only when the button was down at the previous update and is up now. This
        // is why down is read before it is overwritten.
        released[b] = !held && down[b] ? 1 : 0;
        down[b] = held ? 1 : 0;
    }
    return 0;
}

bool TMouse::imageCollide(const platform::ImageRef& img, float ix, float iy, int frame) const {
    return imageRectCollide(img, ix, iy, frame, int(x), int(y), 1, 1);
}

bool TMouse::rectCollide(int rx, int ry, int w, int h) const {
    return rx <= x && x < double(rx) + w && ry <= y && y < double(ry) + h;
}

} // namespace orvalis
