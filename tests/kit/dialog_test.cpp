#include "kit/dialog.hpp"

#include <cstdio>

#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

// A dialog image of the game's size, light all over but for a transparent
// square in its top-left corner.
platform::ImageRef dialogImage(int w = 430, int h = 245) {
    platform::Pixmap pm(w, h, platform::argb(255, 230, 220, 200));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            pm.at(x, y) = platform::argb(0, 0, 0, 0);
    }
    return platform::loadImage(&pm);
}

const Text lesson14 =
    u"Lesson 3 \u0096 Transforming\\n\\nTransforming an element allows you to change it from yin "
    u"(black) to yang (white), or vice versa.\\nTo transform an element tile, two elements of one "
    u"colour must be touching the same element of the opposing colour.\\n\\nAs with creating and "
    u"destroying, all three tiles must be touching each other.";

class DialogTest : public WidgetTest {
  protected:
    platform::ImageFontRef font16;
    void SetUp() override {
        WidgetTest::SetUp();
        font16 = dejaVu(16, 5);
        ASSERT_TRUE(font16);
    }
    std::shared_ptr<TDialog> make(const Text& body, int w = 430) {
        return TDialog::Create(20, 500, 10, dialogImage(w), font16, body, 0.2f);
    }
    static std::vector<Text> lines(const TDialog& d) {
        return std::vector<Text>(d.txt.begin() + 1, d.txt.end());
    }
};

TEST_F(DialogTest, InnerSizeAndLineHeight) {
    auto d = make(u"x");
    EXPECT_EQ(d->w, 430 - 20 - 1);
    EXPECT_EQ(d->h, 245 - 20 - 1);
    EXPECT_EQ(d->txtHeight, font16->height());
    EXPECT_EQ(d->txt[0], u"");
}

TEST_F(DialogTest, WrapsTheLongestLessonWithinTheInnerWidth) {
    auto d = make(lesson14);
    const auto got = lines(*d);
    platform::setImageFont(font16);
    Text joined;
    int blankLines = 0;
    for (const Text& l : got) {
        EXPECT_LE(platform::textWidth(l), d->w) << platform::toUtf8(l);
        EXPECT_EQ(l.find(u"\\n"), Text::npos);
        if (l.empty()) ++blankLines;
        if (!l.empty() && !joined.empty()) joined += u' ';
        joined += l;
    }
    EXPECT_EQ(blankLines, 2); // the two paragraph breaks; the single break only ends a line
    EXPECT_EQ(got.front(), u"Lesson 3 \u2013 Transforming");
    EXPECT_EQ(got[1], u"");
    EXPECT_EQ(got[2].substr(0, 12), u"Transforming");
    EXPECT_EQ(got.back().substr(got.back().size() - 6), u"other.");
    // Every word of the body is there, in order.
    Text expectWords;
    const Text body = drawableText(lesson14);
    for (size_t i = 0; i < body.size(); ++i) {
        const bool pair = body[i] == u'\\' && i + 1 < body.size() && body[i + 1] == u'n';
        if (pair) ++i;
        const char16_t c = pair ? u' ' : body[i];
        if (c != u' ' || (!expectWords.empty() && expectWords.back() != u' ')) expectWords += c;
    }
    EXPECT_EQ(platform::toUtf8(joined), platform::toUtf8(expectWords));
    // A wider line would have taken the next word, except before the single break.
    for (size_t i = 2; i + 1 < got.size(); ++i) {
        if (got[i].empty() || got[i + 1].empty() || got[i + 1].rfind(u"To transform", 0) == 0)
            continue;
        const Text next = got[i + 1].substr(0, got[i + 1].find(u' '));
        EXPECT_GT(platform::textWidth(got[i] + u" " + next), d->w) << platform::toUtf8(got[i]);
    }
}

TEST_F(DialogTest, LineBreaksWrittenAsBackslashAndN) {
    struct Case {
        Text body;
        std::vector<Text> lines;
    };
    const Case cases[] = {
        {u"Opponent disconnected.\\n\\nGame has ended.",
         {u"Opponent disconnected.", u"", u"Game has ended."}},
        {u"Last line\\n", {u"Last line"}},
        {u"", {u""}},
        {u"  padded  \\n  both  ", {u"padded", u"both"}},
        {u"\\n", {u""}},
        {u"a\\nb\\n\\n\\nc", {u"a", u"b", u"", u"", u"c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(*make(c.body)), c.lines) << platform::toUtf8(c.body);
}

TEST_F(DialogTest, BreaksKeepPointsAndCommasAndCutLongWordsHard) {
    platform::setImageFont(font16);
    const int narrow = platform::textWidth(u"aaaa,bbbb,c") + 1 + 21; // "aaaa,bbbb,cc" is too wide
    auto commas = make(u"aaaa,bbbb,cccc", narrow);
    EXPECT_EQ(lines(*commas), (std::vector<Text>{u"aaaa,bbbb,", u"cccc"}));
    auto points = make(u"aaaa.bbbb.cccc", narrow);
    EXPECT_EQ(lines(*points), (std::vector<Text>{u"aaaa.bbbb.", u"cccc"}));

    const int tiny = platform::textWidth(u"WWW") + 21; // three W fit exactly
    auto hard = make(u"WWWWWWW", tiny);
    EXPECT_EQ(lines(*hard), (std::vector<Text>{u"WWW", u"WWW", u"W"}));
    // Narrower than one character: one character per line, and the walk ends.
    auto tooNarrow = make(u"WWW", 21);
    EXPECT_EQ(lines(*tooNarrow), (std::vector<Text>{u"W", u"W", u"W"}));
}

TEST_F(DialogTest, DrawsBlackTextAtItsAlphaOffsetAndRestoresState) {
    auto d = TDialog::Create(100, 100, 30, dialogImage(), font16, u"III",
                             0.2f); // text clear of the corner
    const auto other = dejaVu(12, 4);
    platform::setImageFont(other);
    platform::setColour(0, 255, 0);
    platform::setAlpha(0.9f);
    clearTo(0, 0, 0);
    movePointer(900, 700);
    d->update();
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    EXPECT_FLOAT_EQ(platform::getAlpha(), 0.9f);
    EXPECT_EQ(platform::getImageFont(), other);

    const auto& pm = present();
    // The background at 0.7 over black, tinted by the colour the caller left;
    // its transparent corner shows nothing.
    const int bg = blendLevel(0, 220, 0.7f);
    EXPECT_EQ(rgbOf(pm.at(300, 300)).r, 0);
    EXPECT_LEVEL(rgbOf(pm.at(300, 300)).g, bg);
    EXPECT_EQ(rgbOf(pm.at(105, 105)).g, 0);
    // The text is black, whatever the colour, at 0.7 over the background.
    int darkest = 255;
    for (int y = 130; y < 130 + d->txtHeight; ++y) {
        for (int x = 130; x < 160; ++x)
            darkest = std::min(darkest, rgbOf(pm.at(x, y)).g);
    }
    EXPECT_LEVEL(darkest, blendLevel(bg, 0, 0.7f));
}

TEST_F(DialogTest, DraggingFollowsThePointerWithinTheScreen) {
    auto d = TDialog::Create(100, 100, 10, dialogImage(400, 200), font16, u"drag", 0.2f);
    movePointer(300, 200);
    readMouse();
    press(1);
    d->update(); // the drag starts on an opaque pixel
    EXPECT_EQ(d->mx, 300);
    movePointer(350, 230);
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 150);
    EXPECT_EQ(d->y, 130);
    movePointer(0, 0); // far left and up: stops at the edges
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 0);
    EXPECT_EQ(d->y, 0);
    movePointer(1023, 767); // far right and down
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 624);
    EXPECT_EQ(d->y, 568);
    release(1);
    d->update();
    EXPECT_EQ(d->mx, -1);
    movePointer(900, 700);
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 624); // no drag without the button
}

TEST_F(DialogTest, DragStartsOnlyOnAnOpaquePixelButMayBeginBeside) {
    auto d = TDialog::Create(100, 100, 10, dialogImage(400, 200), font16, u"drag", 0.2f);
    movePointer(105, 105); // the transparent corner
    readMouse();
    press(1);
    d->update();
    EXPECT_EQ(d->mx, -1);
    movePointer(50, 50); // beside the dialog, button held
    readMouse();
    d->update();
    EXPECT_EQ(d->mx, -1);
    movePointer(200, 150); // onto it with the button still held
    readMouse();
    d->update();
    EXPECT_EQ(d->mx, 200);
    EXPECT_EQ(d->x, 100);
}

TEST_F(DialogTest, LockMoveWaitsForTheButtonToBeReleased) {
    auto d = TDialog::Create(100, 100, 10, dialogImage(400, 200), font16, u"next", 0.2f);
    movePointer(200, 150);
    readMouse();
    press(1);
    d->lockMove();
    d->update();
    movePointer(260, 190);
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->mx, -1);
    release(1);
    d->update(); // the release lifts the suspension
    EXPECT_EQ(d->dragable, 1);
    press(1);
    d->update();
    movePointer(300, 200);
    readMouse();
    d->update();
    EXPECT_EQ(d->x, 140);
    EXPECT_EQ(d->y, 110);
}

TEST_F(DialogTest, CreateFromAPathLoadsTheImage) {
    const std::string path = ::testing::TempDir() + "orvalis_dialog_test.png";
    platform::Pixmap pm(50, 40, platform::argb(255, 200, 200, 200));
    ASSERT_TRUE(platform::savePng(pm, path));
    auto d = TDialog::Create(0, 0, 5, path, font16, u"hi", 0.0f);
    EXPECT_EQ(platform::imageWidth(d->bgImg), 50);
    EXPECT_EQ(d->w, 50 - 10 - 1);
    std::remove(path.c_str());
}

} // namespace
} // namespace orvalis::testing
