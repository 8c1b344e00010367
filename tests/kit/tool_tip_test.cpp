/*
 * Drives TToolTip through the WidgetTest fixture. Each frame the caller passes every region of a
 * group with its text, marked first, inbetween or last. The tip draws a box above the region under
 * the pointer once the pointer has rested there longer than the delay. The tests read the
 * presented frame for the box's place, outline, fill and text, check that the caller's colour,
 * alpha and font come back, and watch lastTxt, msecs and collisions across the calls of a frame.
 */
#include "kit/tool_tip.hpp"

#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

// The start-up look: box colour (244, 241, 230), the built-in font here,
// alpha 0.75, padding 2.
class ToolTipTest : public WidgetTest {
  protected:
    TToolTip tip;
    void SetUp() override {
        WidgetTest::SetUp();
        tip.setBg(244, 241, 230);
        tip.setLook(nullptr, 0.75f, 2);
        clearTo(0, 0, 0);
    }
    // After the black clear in SetUp, any pixel with a red component marks drawing by the tip.
    bool boxShown() {
        for (uint32_t p : present().pixels) {
            if (rgbOf(p).r != 0) return true;
        }
        return false;
    }
};

TEST_F(ToolTipTest, ShowsOnlyAfterMoreThanTheDelay) {
    movePointer(500, 400);
    readMouse();
    // The first call over the region only starts the wait, measured on the fake clock.
    tip.update(u"Help", 480, 390, 40, 30, TToolTip::first);
    EXPECT_FALSE(boxShown());
    advanceClock(1000);
    tip.update(u"Help", 480, 390, 40, 30, TToolTip::first);
    EXPECT_FALSE(boxShown()) << "shown at exactly the delay";
    // One more millisecond passes the 1000 ms delay, so the wait must be strictly longer.
    advanceClock(1);
    tip.update(u"Help", 480, 390, 40, 30, TToolTip::first);
    EXPECT_TRUE(boxShown());
}

TEST_F(ToolTipTest, BoxGeometryOutlineFillAndText) {
    const Text t = u"Quit";
    const int tw = platform::textWidth(t), th = platform::textHeight(t);
    // Width and height add the outline and two pixels of padding on each side. For text 20 by 10
    // the box is 26 by 15, drawn as 27 by 16 pixels.
    const int bw = tw + 4 + 2, bh = th + 4 + 2 - 1;
    const int rx = 300, ry = 400;
    movePointer(rx + 1, ry + 1);
    readMouse();
    tip.setOutline(255, 0, 0, 1);
    tip.update(t, rx, ry, 30, 30, TToolTip::first);
    advanceClock(1001);
    tip.update(t, rx, ry, 30, 30, TToolTip::first);
    const auto& pm = present();
    // The box sits above the region: with bh 15 and ry 400, by is 384 and the box's bottom row is
    // 399.
    const int bx = rx, by = ry - (bh + 1);
    auto px = [&](int x, int y) { return rgbOf(pm.at(x, y)); };
    // The outline includes its last pixel: bw + 1 columns and bh + 1 rows.
    for (int x = bx; x <= bx + bw; ++x) {
        EXPECT_EQ(px(x, by).r, 255) << x;
        EXPECT_EQ(px(x, by + bh).r, 255) << x;
    }
    for (int y = by; y <= by + bh; ++y) {
        EXPECT_EQ(px(bx, y).r, 255) << y;
        EXPECT_EQ(px(bx + bw, y).r, 255) << y;
    }
    EXPECT_EQ(px(bx + bw + 1, by).r, 0);
    EXPECT_EQ(px(bx, by + bh + 1).r, 0); // one free row above the region
    EXPECT_EQ(by + bh + 1, ry);
    // The fill at its own alpha, inside the outline.
    const Rgb fill = px(bx + 1, by + 1);
    EXPECT_LEVEL(fill.r, blendLevel(0, 244, 0.75f));
    EXPECT_LEVEL(fill.g, blendLevel(0, 241, 0.75f));
    EXPECT_LEVEL(fill.b, blendLevel(0, 230, 0.75f));
    // Text pixels are black over the fill, inside the padding.
    int textPixels = 0;
    // Text starts three pixels in: one for the outline and two of padding.
    for (int y = by + 3; y < by + 3 + th; ++y) {
        for (int x = bx + 3; x < bx + 3 + tw; ++x)
            textPixels += px(x, y).r < 40;
    }
    EXPECT_GT(textPixels, 0);
    for (int x = bx + 1; x < bx + bw; ++x)
        EXPECT_LEVEL(px(x, by + 1).r, fill.r);
}

TEST_F(ToolTipTest, BoxIsClampedToTheScreen) {
    const Text t = u"Tip";
    const int bw = platform::textWidth(t) + 6, bh = platform::textHeight(t) + 5;
    struct Case {
        int rx, ry, bx, by;
    };
    // Each case gives where the box's top-left corner must land. That is two pixels from the
    // right, left or bottom screen edge, or at y 2 when there is no room above the region, so the
    // box covers it.
    const Case cases[] = {
        {1000, 400, 1024 - bw - 2, 400 - bh - 1}, // right edge
        {0, 400, 2, 400 - bh - 1},                // left edge
        {500, 5, 500, 2},                         // top: over the region itself
        {500, 800, 500, 768 - bh - 2},            // bottom, a region below the screen
    };
    for (const auto& c : cases) {
        clearTo(0, 0, 0);
        TToolTip t2;
        t2.setOutline(255, 255, 255, 1);
        mouse->x = float(c.rx + 1); // the mouse object's own position, which may lie off the canvas
        mouse->y = float(c.ry + 1);
        t2.update(t, c.rx, c.ry, 24, 24, TToolTip::first);
        advanceClock(1001);
        t2.update(t, c.rx, c.ry, 24, 24, TToolTip::first);
        const auto& pm = present();
        EXPECT_EQ(rgbOf(pm.at(c.bx, c.by)).r, 255) << c.rx << "," << c.ry;
        EXPECT_EQ(rgbOf(pm.at(c.bx + bw, c.by + bh)).r, 255) << c.rx << "," << c.ry;
        EXPECT_EQ(rgbOf(pm.at(c.bx - 1, c.by)).r, 0) << c.rx << "," << c.ry;
        EXPECT_EQ(rgbOf(pm.at(c.bx, c.by - 1)).r, 0) << c.rx << "," << c.ry;
    }
}

TEST_F(ToolTipTest, RestoresColourAlphaAndFont) {
    const auto font = dejaVu(12, 4);
    platform::setImageFont(font);
    platform::setColour(1, 2, 3);
    platform::setAlpha(0.6f);
    movePointer(100, 100);
    readMouse();
    // The caller's colour (1, 2, 3), alpha 0.6 and font are set first and must read the same after
    // the box is drawn.
    tip.update(u"Restore", 90, 90, 20, 20, TToolTip::first);
    advanceClock(2000);
    tip.update(u"Restore", 90, 90, 20, 20, TToolTip::first);
    ASSERT_TRUE(boxShown());
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    EXPECT_FLOAT_EQ(platform::getAlpha(), 0.6f);
    EXPECT_EQ(platform::getImageFont(), font);
}

TEST_F(ToolTipTest, OutlineAndTextTakeTheCallersAlpha) {
    platform::setAlpha(0.5f);
    tip.setOutline(255, 255, 255, 1);
    movePointer(100, 300);
    readMouse();
    tip.update(u"Half", 90, 290, 20, 20, TToolTip::first);
    advanceClock(1001);
    tip.update(u"Half", 90, 290, 20, 20, TToolTip::first);
    const int bh = platform::textHeight(u"Half") + 5;
    const int by = 290 - bh - 1;
    const auto& pm = present();
    // At x 95, inside the top edge, one line at the caller's alpha 0.5 gives about 128 over black.
    EXPECT_LEVEL(rgbOf(pm.at(95, by)).r, blendLevel(0, 255, 0.5f));
    // Corners are drawn by two lines, so they come out stronger.
    EXPECT_LEVEL(rgbOf(pm.at(90, by)).r, blendLevel(blendLevel(0, 255, 0.5f), 255, 0.5f));
}

TEST_F(ToolTipTest, GroupBookkeeping) {
    // Two buttons of one group, side by side.
    auto frame = [&](int px) {
        movePointer(px, 110);
        readMouse();
        tip.update(u"Left", 100, 100, 20, 20, TToolTip::first);
        tip.update(u"Right", 130, 100, 20, 20, TToolTip::inbetween);
        tip.update(u"Right", 160, 100, 20, 20, TToolTip::last);
    };
    frame(110);
    EXPECT_EQ(tip.lastTxt, u"Left");
    // msecs holds the clock at which the current text was first seen.
    const int32_t leftSince = tip.msecs;
    advanceClock(600);
    frame(140); // another text restarts the wait
    EXPECT_EQ(tip.lastTxt, u"Right");
    EXPECT_EQ(tip.msecs, leftSince + 600);
    advanceClock(600);
    frame(170); // an equal text does not
    EXPECT_EQ(tip.msecs, leftSince + 600);
    EXPECT_EQ(tip.collisions, 1);
    frame(500); // off every region: idle again at the last region
    EXPECT_EQ(tip.lastTxt, u"");
    EXPECT_EQ(tip.collisions, 0);
}

TEST_F(ToolTipTest, EmptyTextOrNoDelaySkipsTheBookkeeping) {
    movePointer(500, 500);
    readMouse();
    tip.lastTxt = u"Kept";
    // Empty text, and any text after setDelay(0), return before touching lastTxt. With the delay
    // restored, a last region away from the pointer clears it.
    tip.update(u"", 0, 0, 10, 10, TToolTip::last);
    EXPECT_EQ(tip.lastTxt, u"Kept");
    tip.setDelay(0);
    tip.update(u"Other", 0, 0, 10, 10, TToolTip::last);
    EXPECT_EQ(tip.lastTxt, u"Kept");
    tip.setDelay(1000);
    tip.update(u"Other", 0, 0, 10, 10, TToolTip::last);
    EXPECT_EQ(tip.lastTxt, u"");
}

} // namespace
} // namespace orvalis::testing
