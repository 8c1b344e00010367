// Image fonts: the loader chain, glyph caching and borders, the code page of
// 0x80..0x9F, and the built-in font that stands in for a null font.
#include "headless_fixture.hpp"
#include "platform/font.hpp"

namespace orvalis::platform {
namespace {

// A face whose every glyph is a solid 3 x 5 block; it records what it is asked.
class BlockFont : public Font {
  public:
    // Metrics set here reach the tests through the image font: height 9 is what textHeight reports
    // for any text, and ascend 7 places each glyph vertically, as the drawing test traces.
    explicit BlockFont(int s) {
        style = s;
        height = 9;
        ascend = 7;
        descend = -2;
    }
    int glyphCount() const override { return 3; }
    // Each query is appended to asked, which is mutable so this const method can record it; the
    // code-page test reads the last entry. 'A' gives glyph 1, U+2013 gives glyph 2, and every
    // other character falls to glyph 0.
    int glyphFor(char16_t c) const override {
        asked.push_back(c);
        return c == u'A' ? 1 : c == 0x2013 ? 2 : 0;
    }
    // The renders counter lets a test prove a glyph is built only once. Every glyph is a 3 x 5 box
    // (15 coverage bytes, all full) with bearings (1, 5); glyph 0 advances 4 and the others
    // advance 6.
    bool renderGlyph(int index, GlyphBitmap& out) override {
        ++renders;
        out.width = 3;
        out.height = 5;
        out.left = 1;
        out.top = 5;
        out.advance = index == 0 ? 4 : 6;
        out.coverage.assign(15, 255);
        return true;
    }
    mutable std::vector<char16_t> asked;
    int renders = 0;
};

class BlockLoader : public FontLoader {
  public:
    // Only a string source equal to "block" is accepted. Any other string, or a source of another
    // kind such as a Stream pointer, gives nullptr so the chain moves on. The size argument is
    // ignored.
    std::unique_ptr<Font> loadFont(const FontSource& source, int, int style) override {
        const auto* name = std::get_if<std::string>(&source);
        if (!name || *name != "block") return nullptr;
        return std::make_unique<BlockFont>(style);
    }
};

class FontTest : public testing::HeadlessTest {
  protected:
    // Registered once for the whole suite, so every test below can load "block" through this
    // loader.
    static void SetUpTestSuite() { addFontLoader(std::make_unique<BlockLoader>()); }
};

TEST_F(FontTest, LoaderChainTakesTheFirstThatAccepts) {
    // Neither a foreign name nor a null stream is accepted by any loader, so both give an empty
    // reference.
    EXPECT_FALSE(loadImageFont(std::string("other"), 12, 0));
    EXPECT_FALSE(loadImageFont(static_cast<Stream*>(nullptr), 12, 0));
    ImageFontRef f = loadImageFont(std::string("block"), 12, 0);
    ASSERT_TRUE(f);
    setImageFont(f);
    EXPECT_EQ(getImageFont(), f);
    EXPECT_EQ(textHeight(u""), 9);
    // Each 'A' maps to glyph 1, which advances 6, so two of them measure 2 x 6 = 12; empty text
    // measures 0.
    EXPECT_EQ(textWidth(u"AA"), 12);
    EXPECT_EQ(textWidth(u""), 0);
}

TEST_F(FontTest, GlyphsAreMadeOnceAndPlacedByTheirBearings) {
    ImageFontRef f = loadImageFont(std::string("block"), 12, 0);
    auto& face = static_cast<BlockFont&>(f->font());
    setImageFont(f);
    drawText(u"AAA", 100, 50);
    // Three copies of 'A' are drawn but the face is asked to render only once, so later uses come
    // from the glyph cache.
    EXPECT_EQ(face.renders, 1);
    // Glyph top-left at (x + left, y + ascend - top) = (101, 52); advance 6.
    const Pixmap& out = present();
    EXPECT_EQ(redOf(out.at(101, 52)), 255);
    // Bottom-right of the first box: 101 + 3 - 1 = 103 and 52 + 5 - 1 = 56.
    EXPECT_EQ(redOf(out.at(103, 56)), 255);
    EXPECT_EQ(redOf(out.at(100, 52)), 0);
    EXPECT_EQ(redOf(out.at(101, 51)), 0);
    // The pen moves by advance 6 to 106, and left bearing 1 puts the second box at 107. Column 106
    // is the gap between the boxes.
    EXPECT_EQ(redOf(out.at(107, 52)), 255); // the second glyph
    EXPECT_EQ(redOf(out.at(106, 52)), 0);
}

TEST_F(FontTest, SmoothedGlyphsCarryABorder) {
    // With fontSmoothed, the 3 x 5 box gains a one-pixel border on every side, so the image is 5 x
    // 7.
    ImageFontRef f = loadImageFont(std::string("block"), 12, fontSmoothed);
    const ImageFont::Glyph& g = f->glyph(u'A');
    ASSERT_TRUE(g.image);
    EXPECT_EQ(imageWidth(g.image), 5);
    EXPECT_EQ(imageHeight(g.image), 7);
    EXPECT_EQ(g.offsetX, 0); // left 1 less the border
    EXPECT_EQ(g.offsetY, 1); // ascend 7 - top 5 - border 1
    // The border pixel is fully transparent, and the first coverage pixel inside it at (1, 1) is
    // fully opaque.
    EXPECT_EQ(alphaOf(framePixels(g.image, 0)->at(0, 0)), 0);
    EXPECT_EQ(alphaOf(framePixels(g.image, 0)->at(1, 1)), 255);
}

TEST_F(FontTest, WindowsCodePageCharactersMapToUnicode) {
    ImageFontRef f = loadImageFont(std::string("block"), 12, 0);
    auto& face = static_cast<BlockFont&>(f->font());
    setImageFont(f);
    // The single character 0x96 reaches the face as the en dash U+2013, so the range 0x80..0x9F is
    // read as the Windows code page.
    textWidth(u"\u0096");
    ASSERT_FALSE(face.asked.empty());
    EXPECT_EQ(face.asked.back(), char16_t(0x2013)); // the en dash
    textWidth(u"\u00E9");
    EXPECT_EQ(face.asked.back(), char16_t(0xE9)); // Latin-1 stays as it is
}

TEST_F(FontTest, NullFontIsTheBuiltInFont) {
    // Setting a null font is kept as null, while measuring and drawing use the built-in face:
    // height 16 and 12 per character, so "Hi!" gives 36.
    setImageFont(nullptr);
    EXPECT_FALSE(getImageFont());
    EXPECT_EQ(textHeight(u""), 16);
    EXPECT_EQ(textWidth(u"Hi!"), 36);
    // An accented letter the built-in face lacks measures the same as its plain base letter.
    EXPECT_EQ(textWidth(u"\u00E9"), textWidth(u"e"));

    setColour(255, 200, 0);
    drawText(u"H", 10, 20);
    // The second H is drawn with alpha 0, so its cell at x 40 must stay black.
    setAlpha(0);
    drawText(u"H", 40, 20);
    const Pixmap& out = present();
    int lit = 0, litHidden = 0;
    for (int y = 20; y < 36; ++y)
        for (int x = 0; x < 12; ++x) {
            uint32_t p = out.at(10 + x, y);
            // The mask keeps red, green and blue and drops the alpha byte, so only coloured pixels
            // are counted.
            if (p & 0xFFFFFF) {
                ++lit;
                EXPECT_TRUE(testing::near(p, 255, 200, 0, 0));
            }
            litHidden += (out.at(40 + x, y) & 0xFFFFFF) != 0;
        }
    // More than 20 lit pixels in the 12 x 16 cell shows that a real glyph was drawn, not a dot.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litHidden, 0);
}

} // namespace
} // namespace orvalis::platform
