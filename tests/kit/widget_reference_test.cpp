// One screen with every widget, compared against a stored picture made the
// same way, so that a change that moves or recolours a widget shows up.
// ORVALIS_UPDATE_REFERENCE=1 writes the picture anew instead of comparing.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/ddm.hpp"
#include "kit/dialog.hpp"
#include "kit/message_queue.hpp"
#include "kit/text_box.hpp"
#include "kit/tool_tip.hpp"
#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

// Builds a w by h opaque image of one colour whose top and bottom rows use each channel halved by
// integer division, so 230,220,200 gets rows of 115,110,100.
platform::ImageRef solid(int w, int h, int r, int g, int b) {
    platform::Pixmap pm(w, h, platform::argb(255, r, g, b));
    for (int x = 0; x < w; ++x)
        pm.at(x, 0) = pm.at(x, h - 1) = platform::argb(255, r / 2, g / 2, b / 2);
    return platform::loadImage(&pm);
}

platform::ImageRef strip() {
    // Seven 161 by 32 frames are stacked top to bottom in one 161 by 224 pixmap and then handed on
    // as a seven-frame animation.
    platform::Pixmap pm(161, 32 * 7);
    const int shades[7][3] = {{255, 255, 255}, {90, 70, 50},    {130, 100, 60}, {60, 60, 90},
                              {200, 190, 170}, {240, 220, 160}, {60, 60, 90}};
    for (int f = 0; f < 7; ++f) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 161; ++x) {
                // The one-pixel border of each frame is halved (k is 2), so frame 1 has a 45,35,25
                // rim around a 90,70,50 fill.
                const bool rim = y == 0 || y == 31 || x == 0 || x == 160;
                const int k = rim ? 2 : 1;
                pm.at(x, f * 32 + y) =
                    platform::argb(255, shades[f][0] / k, shades[f][1] / k, shades[f][2] / k);
            }
        }
    }
    return platform::loadAnimImage(&pm, 161, 32, 0, 7);
}

class WidgetReferenceTest : public WidgetTest {
  protected:
    // The pointer moves, clicks and clock advances below set what each widget draws, so changing
    // any coordinate or the order of steps changes the picture and needs the reference written
    // anew.
    void renderScreen() {
        clearTo(40, 60, 80);
        gameText->draw(u"Yang outlined", 20, 20, 1, false, 1.0f, false);
        gameText->draw(u"Yin outlined", 20, 44, 2, false, 1.0f, false);
        gameText->draw(u"Centred and boxed", 200, 80, 1, true, 1.0f, true);
        gameText->draw(u"Faint box", 20, 110, 2, false, 0.6f, true);

        // The pointer is moved and read before the options are drawn, so the option drawing sees
        // this position.
        movePointer(30, 150);
        readMouse();
        gameText->menuOption(u"HOVERED", 20, 144, false, true);
        gameText->menuOption(u"AT REST", 20, 168, false, true);
        gameText->menuOption(u"DISABLED", 20, 192, false, false);
        platform::setAlpha(1.0f); // as a screen does; the disabled option left 0.25

        auto box = TTextBox::Create(u"192.168.0.1", 15, true, true, false);
        // The yellow is restored to white right after the box, so the widgets drawn later do not
        // take it up.
        platform::setColour(255, 255, 0);
        box->update(20, 230, 185, 20, 2);
        platform::setColour(255, 255, 255);

        TToolTip tip;
        tip.setBg(244, 241, 230);
        tip.setLook(nullptr, 0.75f, 2);
        movePointer(330, 230);
        readMouse();
        // The pointer at 330,230 lies inside the 320,220,30,30 area, and the second update comes
        // 1001 ms after the first, past one second.
        tip.update(u"Restart the game", 320, 220, 30, 30, TToolTip::first);
        advanceClock(1001);
        tip.update(u"Restart the game", 320, 220, 30, 30, TToolTip::first);

        auto dialog =
            TDialog::Create(20, 300, 10, solid(300, 150, 230, 220, 200), nullptr,
                            u"Opponent disconnected.\\n\\nGame has ended, and this line wraps "
                            u"within the panel.",
                            0.2f);
        dialog->update();

        auto ddm = TDdmSet::Create(strip(), mouse, 10);
        ddm->setToolTip(600, 500, 4, 10, solid(360, 130, 244, 241, 230));
        ddm->addMenu(400, 40, {u"Hotseat", u"Network"}, {}, 0);
        ddm->addMenu(600, 40, {u"Dragon", u"Snake", u"Tiger"},
                     {u"Next to any tile", u"Next to your own\\ntiles", u"Anywhere"}, 1);
        ddm->setTextColour(255, 255, 255, 20, 20, 20);
        movePointer(620, 50);
        // A click at 620,50 falls on the second menu placed at 600,40, and the next update takes
        // it before the pointer moves down to 110.
        clickNow(1);
        ddm->update(0.0f, true);
        movePointer(620, 110);
        readMouse();
        ddm->update(0.0f, true);

        TMessageQueue queue;
        queue.add(u"Fire created (+1)", 1);
        queue.update();
        // Both fields are set before the second update, so what it draws rests on these values
        // rather than on what the first update left.
        queue.alpha = 1.0f;
        queue.alphaInc = 0.0f;
        queue.update();
    }
};

TEST_F(WidgetReferenceTest, EveryWidgetWhereItWasDrawnBefore) {
    // Beside this source file, wherever the build runs the test from.
    const std::string path =
        (std::filesystem::path(__FILE__).parent_path() / "reference" / "widgets.png").string();

    renderScreen();
    present();
    // The whole 1024 by 768 screen is grabbed after present, so everything drawn is captured.
    const platform::Pixmap shot = platform::grabPixmap(0, 0, 1024, 768);
    // Only the exact value "1" rewrites the picture and skips the test; any other value, or none,
    // compares.
    if (const char* update = std::getenv("ORVALIS_UPDATE_REFERENCE");
        update && std::string(update) == "1") {
        ASSERT_TRUE(platform::savePng(shot, path));
        GTEST_SKIP() << "reference written to " << path;
    }

    const platform::ImageRef stored = platform::loadImage(path, 0);
    ASSERT_TRUE(stored) << "missing " << path << "; run with ORVALIS_UPDATE_REFERENCE=1";
    const platform::Pixmap* want = platform::framePixels(stored, 0);
    // The sizes must match before the loop, which indexes the stored pixels by the shot's indices.
    ASSERT_EQ(want->width, shot.width);
    ASSERT_EQ(want->height, shot.height);
    int differing = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        const Rgb a = rgbOf(shot.pixels[i]), b = rgbOf(want->pixels[i]);
        // Each channel may differ by up to 2: 200 against 202 passes, while 200 against 203 counts
        // the pixel.
        if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2)
            ++differing;
    }
    // The new rendering is saved only on a mismatch, so it can be compared by eye with the
    // reference.
    if (differing != 0) platform::savePng(shot, ::testing::TempDir() + "widgets_actual.png");
    EXPECT_EQ(differing, 0) << "the rendering now differs from " << path << "; the new one is in "
                            << ::testing::TempDir() << "widgets_actual.png";
}

} // namespace
} // namespace orvalis::testing
