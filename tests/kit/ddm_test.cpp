/*
 * Tests TDdmSet drop-down menus against a synthetic seven-frame strip in which every frame has its
 * own red level, so reading one pixel shows which frame was drawn there. The fixture builds a set
 * with a tooltip box and one three-item menu. Each test drives frames: it moves the pointer,
 * optionally clicks, reads the mouse and calls update. It then checks curMenu, the returned menu,
 * the one-frame sound flags, selItem and the drawn levels.
 */
#include "kit/ddm.hpp"

#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

// Each frame of the strip in its own shade of red, so a pixel tells which
// frame was drawn there.
int frameRed(int frame) {
    // Frame 0 gives 40 and frame 6 gives 40 + 180 = 220, so all seven levels stay distinct and
    // within 0..255.
    return 40 + 30 * frame;
}

platform::ImageRef ddmStrip() {
    // The seven 32-pixel frames are stacked vertically, so the pixmap is 161 by 224.
    platform::Pixmap pm(161, 32 * 7);
    for (int f = 0; f < 7; ++f) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 161; ++x)
                pm.at(x, f * 32 + y) = platform::argb(255, frameRed(f), 0, 0);
        }
    }
    // The arguments match the stacked layout: frames 161 wide and 32 tall, seven of them, starting
    // at 0.
    return platform::loadAnimImage(&pm, 161, 32, 0, 7);
}

platform::ImageRef tipImage() {
    // Solid green at 200, which is what tipShown looks for at (700, 700) inside this box.
    platform::Pixmap pm(200, 100, platform::argb(255, 0, 200, 0));
    return platform::loadImage(&pm);
}

class DdmTest : public WidgetTest {
  protected:
    std::shared_ptr<TDdmSet> set;
    std::shared_ptr<TDdmMenu> menu;
    std::shared_ptr<TDdmMenu> result;

    void SetUp() override {
        WidgetTest::SetUp();
        set = TDdmSet::Create(ddmStrip(), mouse, 10);
        set->setToolTip(508, 610, 4, 10, tipImage());
        // The header is at (670, 294) with "Dragon" selected, and only the first two items get
        // tips. The escaped backslash-n in the second tip splits it into "Next to your own" and
        // "tiles".
        menu = set->addMenu(670, 294, {u"Dragon", u"Snake", u"Tiger"},
                            {u"Next to any tile", u"Next to your own\\ntiles"}, 0);
        clearTo(0, 0, 0);
    }
    // One frame: a click at (x, y) or just the pointer there, then update.
    void frame(int x, int y, bool click, float alphaOffset = 0.0f, bool tips = true) {
        clearTo(0, 0, 0);
        movePointer(x, y);
        // Press and release in the same frame, so the following readMouse sees a full click.
        if (click) press(1), release(1);
        readMouse();
        // update returns the menu whose item was just chosen, and null otherwise.
        result = set->update(alphaOffset, tips);
    }
    // Red level at a point of a piece away from its text.
    int pieceAt(int x, int y) { return rgbOf(present().at(x + 150, y + 28)).r; }
};

TEST_F(DdmTest, HeaderClickOpensTheListBelowIt) {
    frame(700, 300, false);
    // A hover over a closed header draws the highlighted frame, and moving away restores the
    // normal frame.
    EXPECT_EQ(pieceAt(670, 294), frameRed(TDdmSet::frame_ddmHigh));
    frame(900, 100, false);
    EXPECT_EQ(pieceAt(670, 294), frameRed(TDdmSet::frame_ddmNorm));

    // The click opens the list. The header becomes the list-top piece, then the rows follow at
    // 32-pixel steps (326, 358, 390), then the bottom piece at 422, and nothing at 454.
    frame(700, 300, true);
    EXPECT_EQ(set->curMenu, menu);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(set->playMenuSound, 1);
    EXPECT_EQ(set->playItemSound, 0);
    EXPECT_EQ(pieceAt(670, 294), frameRed(TDdmSet::frame_listTop));
    for (int rowY : {326, 358, 390})
        EXPECT_EQ(pieceAt(670, rowY), frameRed(TDdmSet::frame_listBgNorm)) << rowY;
    EXPECT_EQ(pieceAt(670, 422), frameRed(TDdmSet::frame_listBot));
    EXPECT_EQ(pieceAt(670, 454), 0);
}

TEST_F(DdmTest, ChoosingAnItemSelectsReturnsAndCloses) {
    frame(700, 300, true);
    // y = 365 falls in the row spanning 358..389, which is item 1.
    frame(700, 365, false);
    EXPECT_EQ(pieceAt(670, 358), frameRed(TDdmSet::frame_listBgHigh));
    EXPECT_EQ(pieceAt(670, 326), frameRed(TDdmSet::frame_listBgNorm));
    EXPECT_EQ(set->playMenuSound, 0);

    // Choosing an item fires both sounds in the same frame, because the list also closes.
    frame(700, 365, true);
    EXPECT_EQ(result, menu);
    ASSERT_TRUE(menu->selItem);
    EXPECT_EQ(menu->selItem->num, 1);
    EXPECT_EQ(menu->selItem->txt, u"Snake");
    EXPECT_EQ(set->playItemSound, 1);
    EXPECT_EQ(set->playMenuSound, 1);
    EXPECT_EQ(set->curMenu, nullptr);

    // The sound flags last one frame and are cleared by the next update.
    frame(700, 300, false);
    EXPECT_EQ(set->playItemSound, 0);
    EXPECT_EQ(set->playMenuSound, 0);
    EXPECT_EQ(pieceAt(670, 326), 0); // closed: no rows

    // The item already selected, chosen again, is returned again.
    frame(700, 300, true);
    // Choosing the item that is already selected still returns the menu.
    frame(700, 365, true);
    EXPECT_EQ(result, menu);
    EXPECT_EQ(set->playItemSound, 1);
    EXPECT_EQ(set->playMenuSound, 1);
}

TEST_F(DdmTest, AClickAnywhereElseOnlyCloses) {
    auto other = set->addMenu(300, 294, {u"Small", u"Large"}, {}, 1);
    frame(700, 300, true);
    frame(350, 300, false);
    EXPECT_EQ(pieceAt(300, 294), frameRed(TDdmSet::frame_ddmNorm)); // no highlight while open
    // A click outside the open list closes it without selecting anything, and that same click does
    // not open the menu under the pointer.
    frame(350, 300, true);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(set->curMenu, nullptr);
    EXPECT_EQ(set->playMenuSound, 1);
    EXPECT_EQ(set->playItemSound, 0);
    EXPECT_EQ(menu->selItem->num, 0);
    EXPECT_EQ(other->selItem->num, 1);
    frame(350, 300, true); // now it opens
    EXPECT_EQ(set->curMenu, other);
}

TEST_F(DdmTest, DisabledMenuIsFaintAndDoesNotOpen) {
    // A disabled menu is drawn at 0.5 alpha and ignores clicks.
    set->menuDisable(menu->id);
    frame(700, 300, true);
    EXPECT_EQ(set->curMenu, nullptr);
    EXPECT_EQ(set->playMenuSound, 0);
    EXPECT_LEVEL(pieceAt(670, 294), blendLevel(0, frameRed(TDdmSet::frame_ddmNorm), 0.5f));
    // The alpha offset is subtracted: 0.5 - 0.25 = 0.25 while disabled, and later 1.0 - 0.25 =
    // 0.75 once enabled.
    frame(700, 300, false, 0.25f);
    EXPECT_LEVEL(pieceAt(670, 294), blendLevel(0, frameRed(TDdmSet::frame_ddmNorm), 0.25f));
    // An id that no menu has changes nothing.
    set->menuDisable(99);
    set->menuEnable(99);
    EXPECT_EQ(menu->enabled, 0);
    set->menuEnable(menu->id);
    frame(900, 100, false, 0.25f);
    EXPECT_LEVEL(pieceAt(670, 294), blendLevel(0, frameRed(TDdmSet::frame_ddmNorm), 0.75f));
}

TEST_F(DdmTest, ClicksWorkDuringAFadeWhichOnlyFadesTheDrawing) {
    frame(700, 300, true, 0.5f);
    EXPECT_EQ(set->curMenu, menu);
    EXPECT_LEVEL(pieceAt(670, 326), blendLevel(0, frameRed(TDdmSet::frame_listBgNorm), 0.5f));
    // y = 397 falls in the row spanning 390..421, which is item 2 ("Tiger").
    frame(700, 397, true, 0.5f);
    EXPECT_EQ(result, menu);
    EXPECT_EQ(menu->selItem->num, 2);
}

TEST_F(DdmTest, TipBoxShowsAtOnceForAnItemWithATip) {
    auto tipShown = [&] { return rgbOf(present().at(700, 700)).g == 200; };
    frame(700, 300, true);
    EXPECT_FALSE(tipShown());
    // y = 333 hovers "Dragon", which has a tip, and the box appears on the first hover frame.
    frame(700, 333, false);
    EXPECT_TRUE(tipShown());
    // With tips turned off, the box is not drawn even over an item that has a tip.
    frame(700, 333, false, 0.0f, false);
    EXPECT_FALSE(tipShown());
    frame(700, 397, false); // "Tiger" has no tip
    EXPECT_FALSE(tipShown());
}

TEST_F(DdmTest, TextsInTheirColoursAndTheColourAndAlphaRestored) {
    // Header text is set to green and list text to blue.
    set->setTextColour(0, 255, 0, 0, 0, 255);
    set->toolR = 255, set->toolG = 255, set->toolB = 0;
    // The caller's colour and alpha must come back unchanged after update.
    platform::setColour(9, 8, 7);
    platform::setAlpha(0.875f);
    frame(700, 300, true);
    frame(700, 365, false);
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 7);
    EXPECT_FLOAT_EQ(platform::getAlpha(), 0.875f);
    // The header shows the selected item in the header colour, the rows in the list colour.
    const auto& pm = present();
    auto countIn = [&](int x0, int y0, int w, int h, auto pred) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x)
                n += pred(rgbOf(pm.at(x, y)));
        }
        return n;
    };
    auto blueText = [](Rgb p) { return p.b > 150 && p.g < 50; };
    auto yellowText = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 50; };
    EXPECT_GT(countIn(680, 336, 100, 16, blueText), 0);
    EXPECT_GT(countIn(518, 620, 180, 16, yellowText), 0); // tip line 0
    // The second tip line sits one text height plus 4 pixels below the first.
    EXPECT_GT(countIn(518, 620 + platform::textHeight(u"") + 4, 180, 16, yellowText), 0); // line 1
}

TEST_F(DdmTest, SelectedTextOnTheHeader) {
    set->setTextColour(0, 255, 0, 0, 0, 255);
    frame(900, 100, false);
    const auto& pm = present();
    int green = 0;
    for (int y = 304; y < 320; ++y) {
        for (int x = 680; x < 760; ++x)
            green += rgbOf(pm.at(x, y)).g > 150 && rgbOf(pm.at(x, y)).r < 100;
    }
    EXPECT_GT(green, 0);
}

TEST_F(DdmTest, TipsAreSplitIntoAtMostFiveLines) {
    struct Case {
        Text tip;
        std::array<Text, 5> lines;
    };
    // Splitting happens only on backslash-n pairs. A trailing pair adds nothing, lines past five
    // are dropped, and a lone backslash is kept as it is.
    const Case cases[] = {
        {u"abc\\nd", {u"abc", u"d", u"", u"", u""}},
        {u"abc\\n\\ndef", {u"abc", u"", u"def", u"", u""}},
        {u"abc\\n", {u"abc", u"", u"", u"", u""}},
        {u"", {u"", u"", u"", u"", u""}},
        {u"1\\n2\\n3\\n4\\n5\\n6\\n7", {u"1", u"2", u"3", u"4", u"5"}},
        {u"back\\slash", {u"back\\slash", u"", u"", u"", u""}},
    };
    for (const auto& c : cases) {
        auto item = set->addItem(menu, u"x", c.tip);
        EXPECT_EQ(item->tooltip, c.lines) << platform::toUtf8(c.tip);
    }
    // Each addItem appends to the list: 3 + 6 = 9 items, and the last one is numbered 8.
    EXPECT_EQ(menu->itemNum, 3 + int(std::size(cases)));
    EXPECT_EQ(menu->itemList.back()->num, menu->itemNum - 1);
}

TEST_F(DdmTest, AddMenuNumbersMenusAndItems) {
    // Menu ids start at 1.
    EXPECT_EQ(menu->id, 1);
    EXPECT_EQ(menu->itemNum, 3);
    EXPECT_EQ(menu->itemList[2]->tooltip[0], u""); // beyond the tips given
    EXPECT_EQ(menu->itemList[1]->tooltip[1], u"tiles");
    auto second = set->addMenu(0, 0, {u"a"}, {}, 5);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(set->menuId, 2);
    // Selected index 5 with only one name leaves no selection.
    EXPECT_EQ(second->selItem, nullptr); // selected index outside the names
    // The row height equals the strip's 32-pixel frame height.
    EXPECT_EQ(set->itemH, 32);
}

} // namespace
} // namespace orvalis::testing
