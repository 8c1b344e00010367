/*
 * Tests loading FreeType fonts from streams. The tests wrap either a system font file's bytes or a
 * hand-written BDF bitmap font in a memory stream. They pass it to the stream loader or to
 * TFreeTypeFontStream::LoadStream, then check the font's metrics and rendered glyphs. Fixture
 * tests skip when the font file is absent, and the loader test only loads by path when it exists.
 * The stream loader and the file loader must each refuse the other's kind of source. Empty data,
 * junk, a zero size and a request below a bitmap font's only strike must all give no font.
 */
#include "kit/stream_font.hpp"

#include <gtest/gtest.h>

#include <string>

#include "resource_fixtures.hpp"

namespace orvalis {
namespace {

const char* const fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

platform::StreamRef memoryStream(const testing::Bytes& bytes) {
    return platform::bankStream(std::make_shared<platform::Bank>(bytes));
}

// A bitmap font with one strike of 12 pixels and the single glyph 'A'.
testing::Bytes fixedSizeFont() {
    const std::string bdf =
        "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--12-120-72-72-c-80-iso10646-1\n"
        "SIZE 12 72 72\nFONTBOUNDINGBOX 8 12 0 -2\nSTARTPROPERTIES 3\nPIXEL_SIZE 12\n"
        "FONT_ASCENT 10\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
        "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 12 0 "
        "-2\nBITMAP\n18\n24\n42\n42\n7E\n42\n42\n42\n00\n00\n00\n00\n"
        "ENDCHAR\nENDFONT\n";
    // The BDF text is handed over as raw bytes, just as a font file read from disk would be.
    return testing::Bytes(bdf.begin(), bdf.end());
}

class StreamFont : public ::testing::Test {
  protected:
    void SetUp() override {
        font = testing::readFile(fontPath);
        // An empty read means the file is absent, so every fixture test skips instead of failing.
        if (font.empty()) GTEST_SKIP() << "no " << fontPath;
    }
    testing::Bytes font;
};

TEST_F(StreamFont, GameSizesFromOneRewoundStreamGiveTheFaceMetrics) {
    struct Case {
        int size, style, height, ascend, descend;
    } cases[] = {{20, 5, 23, 19, -5}, {16, 5, 19, 15, -4}, {12, 4, 14, 12, -3}};
    platform::StreamRef s = memoryStream(font);
    TFreeTypeFontLoaderStream loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // One stream serves every size, so it is rewound before each load.
        ASSERT_TRUE(s->seek(0));
        std::unique_ptr<platform::Font> f = loader.loadFont(s.get(), c.size, c.style);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->style, c.style);
        EXPECT_EQ(f->height, c.height);
        EXPECT_EQ(f->ascend, c.ascend);
        EXPECT_EQ(f->descend, c.descend);
        // Per size and style, height, ascend and descend must match the table, with descend
        // negative, and the face must expose over 1000 glyphs.
        EXPECT_GT(f->glyphCount(), 1000);
    }
}

TEST_F(StreamFont, FontKeepsItsOwnCopyOfTheBytes) {
    std::unique_ptr<TFreeTypeFontStream> f;
    {
        // The stream dies at the end of this block, before any glyph is rendered, so rendering
        // afterwards needs the font to hold its own copy of the bytes.
        platform::StreamRef s = memoryStream(font);
        f = TFreeTypeFontStream::LoadStream(*s, 16, 5);
    }
    ASSERT_TRUE(f);
    platform::GlyphBitmap g;
    ASSERT_TRUE(f->renderGlyph(f->glyphFor(u'W'), g));
    EXPECT_GT(g.width, 0);
    EXPECT_GT(g.advance, 0);
    // Counting coverage above 128 checks for solid ink, not just a glyph box of the right width.
    int ink = 0;
    for (uint8_t c : g.coverage)
        ink += c > 128;
    EXPECT_GT(ink, 10);
}

TEST_F(StreamFont, SizeZeroIsRefused) {
    platform::StreamRef s = memoryStream(font);
    EXPECT_FALSE(TFreeTypeFontStream::LoadStream(*s, 0, 5));
}

TEST(StreamFontSources, EmptyOrForeignDataIsRefused) {
    platform::StreamRef empty = memoryStream({});
    EXPECT_FALSE(TFreeTypeFontStream::LoadStream(*empty, 16, 5));
    platform::StreamRef junk = memoryStream(testing::Bytes(4000, 0x5A));
    EXPECT_FALSE(TFreeTypeFontStream::LoadStream(*junk, 16, 5));
}

TEST(StreamFontSources, StreamLoaderRefusesFileNamesAndFileLoaderRefusesStreams) {
    TFreeTypeFontLoaderStream streamLoader;
    platform::FreeTypeFileLoader fileLoader;
    // The stream loader refuses a file name and a null stream; the file loader refuses a stream,
    // loads by path when the file exists, and refuses a missing path.
    EXPECT_FALSE(streamLoader.loadFont(std::string(fontPath), 16, 5));
    EXPECT_FALSE(streamLoader.loadFont(static_cast<platform::Stream*>(nullptr), 16, 5));
    platform::StreamRef s = memoryStream(testing::readFile(fontPath));
    EXPECT_FALSE(fileLoader.loadFont(s.get(), 16, 5));
    if (std::filesystem::exists(fontPath)) {
        auto f = fileLoader.loadFont(std::string(fontPath), 16, 5);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->height, 19);
    }
    EXPECT_FALSE(fileLoader.loadFont(std::string("/no/such/font.ttf"), 16, 5));
}

TEST(StreamFontSources, FixedSizeFontFallsBackToTheLargestSizeNotAboveTheRequest) {
    struct Case {
        int request;
        bool built;
    } cases[] = {{16, true}, {12, true}, {11, false}, {10, false}};
    // The font's only strike is 12 pixels, so requests of 16 and 12 get that strike while 11 and
    // 10 get no font.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        platform::StreamRef s = memoryStream(fixedSizeFont());
        auto f = TFreeTypeFontStream::LoadStream(*s, c.request, 4);
        ASSERT_EQ(bool(f), c.built);
        if (!f) continue;
        // Whatever was requested, the built font reports the strike's own height 12 and renders
        // 'A' at its width 8.
        EXPECT_EQ(f->height, 12);
        platform::GlyphBitmap g;
        ASSERT_TRUE(f->renderGlyph(f->glyphFor(u'A'), g));
        EXPECT_EQ(g.width, 8);
        EXPECT_EQ(g.coverage.at(3), 255); // the bitmap's first row is 0x18
        EXPECT_EQ(g.coverage.at(0), 0);
    }
}

} // namespace
} // namespace orvalis
