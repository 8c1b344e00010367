#pragma once
// TToolTip: a small boxed text shown next to a screen region once the pointer
// has rested on it for delayTime milliseconds. Regions are asked about in
// groups, each call flagged first, inbetween or last, so that leaving every
// region of a group resets the wait. Only one text is remembered, so groups
// asked about in the same frame share it. The box is kept on the screen; its
// fill has its own alpha, outline and text take the caller's alpha.
#include <cstdint>
#include <memory>

#include "platform/font.hpp"
#include "platform/text.hpp"

namespace orvalis {

class TToolTip {
  public:
    static constexpr int inbetween = 0, first = 1, last = 2;

    int delayTime = 1000; // 0 switches tips off
    int32_t msecs = 0;
    Text lastTxt;
    int collisions = 0;
    platform::ImageFontRef font; // null: the built-in font
    float alpha = 0.75f;
    int padding = 2;
    int bg_r = 255, bg_g = 255, bg_b = 255;
    int out_r = 0, out_g = 0, out_b = 0;
    int outlineWidth = 1;
    int text_r = 0, text_g = 0, text_b = 0;

    int setDelay(int ms);
    int setBg(int r, int g, int b);
    int setOutline(int r, int g, int b, int width);
    int setText(int r, int g, int b);
    int setLook(const platform::ImageFontRef& font, float alpha, int padding);
    // Once per frame for each region of a group.
    int update(const Text& txt, int x, int y, int w, int h, int kind);

  private:
    void drawTip(const Text& txt, int x, int y);
};

// Shared object: the tool tip, created by the start-up; empty until then.
inline std::shared_ptr<TToolTip> toolTip;

} // namespace orvalis
