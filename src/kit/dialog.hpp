#pragma once
// TDialog: a movable text panel, a background image with a body text wrapped
// to fit inside it, drawn in black at the current alpha less its own offset,
// and dragged with the left button within the screen. It draws no buttons: the
// caller draws them at offsets from `x` and `y` and closes the dialog by
// dropping it. The lines are wrapped once, at creation. While `dragable` is 0
// a held button drags nothing, until the button has been let go.
#include <memory>
#include <string>
#include <vector>

#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TDialog {
  public:
    // body may hold line breaks written as backslash and n.
    static std::shared_ptr<TDialog> Create(int x, int y, int margin,
                                           const platform::ImageRef& image,
                                           const platform::ImageFontRef& font, const Text& body,
                                           float alphaOffset);
    // A path is loaded through loadImageOrQuit, which ends the program on failure.
    static std::shared_ptr<TDialog> Create(int x, int y, int margin, const std::string& path,
                                           const platform::ImageFontRef& font, const Text& body,
                                           float alphaOffset);

    platform::ImageRef bgImg;
    platform::ImageFontRef font;
    int x = 0, y = 0;
    int margin = 0;
    int w = 0, h = 0; // inner size; w is the wrap width
    float alphaOffset = 0.0f;
    Text bodyTxt;
    std::vector<Text> txt; // wrapped lines at 1..n; index 0 stays empty
    int txtHeight = 0;
    int mouseInside = 0;
    int mx = -1, my = -1; // pointer at the last drag step; -1 while no drag runs
    int dragable = 1;

    // Computes w, h, txtHeight and the lines from bodyTxt.
    int initialse();
    // Suspends dragging until the left button has been released.
    int lockMove();
    // One frame: drags and draws. Leaves the colour white, and the alpha and
    // font as it found them.
    int update();
};

} // namespace orvalis
