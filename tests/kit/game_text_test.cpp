/*
 * Tests TGameText, which draws outlined text, draws an optional box behind it, handles clickable
 * menu options and picks among three fonts loaded from a media pack. The outline tests first
 * render the bare text white on black to measure each pixel's glyph coverage. From that they
 * predict the blended level of every pixel near the outlined text and compare within a small
 * tolerance. Menu option cases vary the pointer, buttons, fade and enabled state, and check the
 * result, the click sound and the exact picture against a plain draw call. The font tests build a
 * temporary pack and check what the constructor loads from it.
 */
#include "kit/game_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "kit/media_pack.hpp"
#include "widget_fixture.hpp"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// The coverage of a text's glyphs (0..255) in a window around its box, read
// from a white-on-black rendering.
struct Coverage {
    // A margin on every side, so that pixels of the one-pixel outline outside the text box still
    // fall inside the window.
    static constexpr int pad = 4;
    int w = 0, h = 0;
    std::vector<int> cov;
    // Points outside the window count as uncovered, so expectedLevel can look one pixel past any
    // edge without checks.
    int at(int cx, int cy) const { // relative to the text's top-left
        cx += pad, cy += pad;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) return 0;
        return cov[size_t(cy) * w + cx];
    }
};

class GameTextTest : public WidgetTest {
  protected:
    // Drawing white at full alpha on black makes each pixel's red channel equal the glyph
    // coverage. The screen is then cleared to grey 100, the background every caller expects.
    Coverage coverage(const Text& t) {
        clearTo(0, 0, 0);
        platform::setColour(255, 255, 255);
        platform::setAlpha(1.0f);
        const int ox = 300, oy = 300;
        platform::drawText(t, ox, oy);
        const auto& pm = present();
        Coverage c;
        c.w = platform::textWidth(t) + 2 * Coverage::pad;
        c.h = platform::textHeight(t) + 2 * Coverage::pad;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                c.cov.push_back(
                    platform::redOf(pm.at(ox - Coverage::pad + x, oy - Coverage::pad + y)));
            }
        }
        clearTo(100, 100, 100);
        return c;
    }

    // The screen level an outlined text should leave at (qx, qy) relative to
    // its top-left, over the background level bg.
    static int expectedLevel(const Coverage& c, int qx, int qy, int bg, int style, float alpha) {
        // Style 2 uses a white outline under black text, with the outline alpha 0.5 below the text
        // alpha. Every other style uses a black outline under white text, 0.25 below. For example,
        // alpha 0.8 in style 2 gives an outline alpha of 0.3.
        const bool dark = style == 2;
        const float outlineAlpha = std::clamp(dark ? alpha - 0.5f : alpha - 0.25f, 0.0f, 1.0f);
        float level = float(bg);
        const int outline = dark ? 255 : 0, text = dark ? 0 : 255;
        // Four copies of the glyphs, each shifted one pixel; the copy shifted by d covers the
        // screen point q where the glyph pixel q - d is covered. The copies blend one after
        // another, in this order.
        const int offsets[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : offsets) {
            level += (outline - level) * outlineAlpha * float(c.at(qx - d[0], qy - d[1])) / 255.0f;
        }
        // The text is blended last, over all four outline copies.
        level += (text - level) * std::clamp(alpha, 0.0f, 1.0f) * float(c.at(qx, qy)) / 255.0f;
        return int(level + 0.5f);
    }

    // Compares every pixel around the text with the expected outline.
    void expectOutlinedText(const Text& t, int x, int y, int style, float alpha) {
        const Coverage c = coverage(t);
        gameText->draw(t, x, y, style, false, alpha, false);
        const auto& pm = present();
        int mismatches = 0;
        // The loop starts 3 pixels before the text's top-left and runs past its far side, which
        // covers the outline on every side; lookups beyond the window count as zero.
        for (int qy = -3; qy < c.h - 3; ++qy) {
            for (int qx = -3; qx < c.w - 3; ++qx) {
                const int want = expectedLevel(c, qx, qy, 100, style, alpha);
                const Rgb got = rgbOf(pm.at(x + qx, y + qy));
                // A pixel fails if red is more than 4 levels off or if it is not grey; every
                // colour involved is black, white or grey.
                if (std::abs(got.r - want) > 4 || got.r != got.g || got.g != got.b) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << "style " << style << " alpha " << alpha;
    }
};

TEST_F(GameTextTest, OutlinedTextInEachStyle) {
    const Text t = u"Seng 42";
    // Styles 0, 3 and 7 must look like style 1, since expectedLevel treats only style 2
    // differently.
    for (int style : {1, 2, 0, 3, 7}) {
        clearTo(100, 100, 100);
        expectOutlinedText(t, 200, 200, style, 1.0f);
    }
    clearTo(100, 100, 100);
    expectOutlinedText(t, 200, 200, 2, 0.8f);
}

TEST_F(GameTextTest, OutlineIsDrawnAroundTheGlyphsAndTheTextOverIt) {
    const Text t = u"I";
    const Coverage c = coverage(t);
    // A fully covered glyph pixel with an uncovered pixel to its left.
    int gx = -1, gy = -1;
    // The search wants a glyph pixel whose left neighbour is reached by only one shifted copy, the
    // one drawn a pixel to the left, so the blend there can be predicted exactly.
    for (int y = 0; y < c.h && gx < 0; ++y) {
        for (int x = 0; x < c.w; ++x) {
            if (c.at(x, y) == 255 && c.at(x - 1, y) == 0 && c.at(x - 2, y) == 0 &&
                c.at(x - 1, y - 1) == 0 && c.at(x - 1, y + 1) == 0) {
                gx = x, gy = y;
                break;
            }
        }
    }
    ASSERT_GE(gx, 0);
    gameText->draw(t, 200, 200, 1, false, 1.0f, false);
    const auto& pm = present();
    EXPECT_EQ(rgbOf(pm.at(200 + gx, 200 + gy)).r, 255); // the text is drawn last, over its outline
    // The pixel left of it gets only the copy drawn one pixel to the left: black at 0.75.
    EXPECT_LEVEL(rgbOf(pm.at(200 + gx - 1, 200 + gy)).r, blendLevel(100, 0, 0.75f));
    // Two pixels to the left lie outside every copy, so the background shows unchanged.
    EXPECT_EQ(rgbOf(pm.at(200 + gx - 2, 200 + gy)).r, 100);
}

TEST_F(GameTextTest, BoxedTextBoxSizeAndOutlineLastPixel) {
    // An empty text still gets a box around its zero-width, full-height area.
    for (const Text& t : {Text(u"Box"), Text()}) {
        clearTo(100, 100, 100);
        const int w = platform::textWidth(t), h = platform::textHeight(t);
        const int x = 400, y = 300;
        gameText->draw(t, x, y, 1, false, 1.0f, true);
        const auto& pm = present();
        const int fill = blendLevel(100, 255, 0.375f); // outline alpha / 2
        // Within the fill's outer ring the outline (alpha 0.75) lies over the fill. The fill spans
        // x - 2 to x + w + 1, and the outline goes one pixel further on the right and bottom.
        const int both = blendLevel(fill, 255, 0.75f);
        const int outlineOnly = blendLevel(100, 255, 0.75f);
        auto level = [&](int px, int py) { return rgbOf(pm.at(px, py)).r; };
        EXPECT_LEVEL(level(x - 2, y - 2), both);
        EXPECT_LEVEL(level(x + w + 1, y - 2), both);
        EXPECT_LEVEL(level(x + w + 2, y - 2), outlineOnly);     // right side, outside the fill
        EXPECT_LEVEL(level(x + w + 2, y + h + 2), outlineOnly); // the corner is drawn once
        EXPECT_LEVEL(level(x - 2, y + h + 2), outlineOnly);
        EXPECT_LEVEL(level(x - 2, y + h + 1), both);
        EXPECT_LEVEL(level(x - 1, y + h + 1), fill);
        // Nothing is drawn three pixels beyond the text on any side.
        EXPECT_EQ(level(x + w + 3, y), 100);
        EXPECT_EQ(level(x - 3, y), 100);
        EXPECT_EQ(level(x, y - 3), 100);
        EXPECT_EQ(level(x, y + h + 3), 100);
    }
}

// In style 2 the outline alpha is 1.0 - 0.5 = 0.5, so the box fill uses half of that, 0.25.
TEST_F(GameTextTest, StyleTwoBoxUsesHalfItsOutlineAlpha) {
    const int x = 400, y = 300, h = platform::textHeight(Text());
    gameText->draw(Text(), x, y, 2, false, 1.0f, true);
    const auto& pm = present();
    const int fill = blendLevel(100, 255, 0.25f);
    EXPECT_LEVEL(rgbOf(pm.at(x - 1, y + h / 2)).r, fill);
    // With empty text w is 0, so x + 2 is the right outline line, outside the fill, at the full
    // outline alpha of 0.5.
    EXPECT_LEVEL(rgbOf(pm.at(x + 2, y + h / 2)).r, blendLevel(100, 255, 0.5f));
}

// Needs a text of odd width so that the rounding shows. For width 7 the centred text starts 3
// pixels left of x, not 4, because the width is halved with integer division.
TEST_F(GameTextTest, CentringMovesLeftByHalfTheWidthTruncated) {
    gameText->fonts[1] = dejaVu(16, 5);
    ASSERT_TRUE(gameText->fonts[1]);
    gameText->setFont(1);
    Text odd;
    // These samples are tried until one has an odd pixel width in the chosen font.
    for (const char16_t* t : {u"a", u"ab", u"abc", u"abcd", u"abcde", u"Wq", u"Wqz"}) {
        if (platform::textWidth(t) % 2 == 1) {
            odd = t;
            break;
        }
    }
    ASSERT_FALSE(odd.empty()) << "no text of odd width found";
    const int w = platform::textWidth(odd);
    auto render = [&](int x, bool centred) {
        clearTo(100, 100, 100);
        gameText->draw(odd, x, 200, 1, centred, 1.0f, false);
        return present().pixels;
    };
    const auto centred = render(100, true);
    EXPECT_EQ(centred, render(100 - (w - 1) / 2, false));
    EXPECT_NE(centred, render(100 - (w + 1) / 2, false));
}

// The final alpha is the text alpha less the fade, 0.75 - 0.25 = 0.5. The colour set before the
// call is replaced by white.
TEST_F(GameTextTest, LeavesColourWhiteAndAlphaAtTextAlphaLessTransition) {
    platform::setColour(10, 20, 30);
    testShell.fade = 0.25f;
    gameText->draw(u"x", 10, 10, 2, false, 0.75f, true);
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    // The expected value comes from 0.75 - 0.25.
    EXPECT_FLOAT_EQ(platform::getAlpha(), 0.5f);
}

TEST_F(GameTextTest, FullFadeDrawsNothing) {
    // A full fade takes the alpha to 1.0 - 1.0 = 0, so neither style nor the box changes any
    // pixel.
    testShell.fade = 1.0f;
    const auto before = present().pixels;
    gameText->draw(u"Faded", 100, 100, 1, false, 1.0f, true);
    gameText->draw(u"Faded", 100, 140, 2, true, 1.0f, false);
    EXPECT_EQ(present().pixels, before);
    EXPECT_FLOAT_EQ(platform::getAlpha(), 0.0f);
}

struct MenuCase {
    const char* name;
    bool enabled;
    bool pointerOn;
    float transition;
    // Bit 0 presses and releases the left button, bit 1 the right one.
    int buttons; // bit 0 left, bit 1 right
    // What menuOption must return: -1 for a left click, 1 for a right click, 0 for no choice.
    int result;
    // The style and alpha that draw() must be given to reproduce the option's picture exactly.
    int shownStyle;
    float shownAlpha;
};

// googletest uses this to print the case's name in failure messages.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuOptionTest : public GameTextTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuOptionTest, ResultSoundAndLook) {
    const MenuCase& c = GetParam();
    const Text t = u"START GAME";
    const int x = 300, y = 200;
    testShell.fade = c.transition;
    // The pointer lies either 2 pixels inside the text's top-left corner or 5 pixels left of the
    // text.
    movePointer(c.pointerOn ? x + 2 : x - 5, y + 2);
    if (c.buttons & 1) press(1), release(1);
    if (c.buttons & 2) press(2), release(2);
    readMouse();

    EXPECT_EQ(gameText->menuOption(t, x, y, false, c.enabled), c.result);
    // Sound 4 plays exactly when an option is chosen; sound 5 never plays here.
    EXPECT_EQ(clickPlayed(4), c.result != 0);
    EXPECT_FALSE(clickPlayed(5));
    const auto got = present().pixels;

    // The look is that of draw() in the expected style and alpha.
    clearTo(100, 100, 100);
    // The option's picture must match draw() exactly, pixel for pixel.
    gameText->draw(t, x, y, c.shownStyle, false, c.shownAlpha, false);
    EXPECT_TRUE(got == present().pixels);
}

// At rest an option shows style 2 and on hover style 1. Both buttons together count as a left
// click. A fade blocks clicks but keeps the hover look. A disabled option stays in style 2 at
// alpha 0.25 and returns 0 even when clicked.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOptionTest,
    ::testing::Values(MenuCase{"restingIsStyleTwo", true, false, 0.0f, 1, 0, 2, 1.0f},
                      MenuCase{"hoverIsStyleOne", true, true, 0.0f, 0, 0, 1, 1.0f},
                      MenuCase{"leftClick", true, true, 0.0f, 1, -1, 1, 1.0f},
                      MenuCase{"rightClick", true, true, 0.0f, 2, 1, 1, 1.0f},
                      MenuCase{"bothButtonsAreLeft", true, true, 0.0f, 3, -1, 1, 1.0f},
                      MenuCase{"noClickDuringAFade", true, true, 0.5f, 1, 0, 1, 1.0f},
                      MenuCase{"disabledNeverHighlights", false, true, 0.0f, 1, 0, 2, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameTextTest, MenuOptionCentredHitRectangle) {
    const Text t = u"OPTIONS";
    const int w = platform::textWidth(t), h = platform::textHeight(t);
    // When centred on 512, the hit box starts at 512 - w / 2 and spans w by h pixels: it includes
    // its left column and top row, but not the column at left + w or the row at 300 + h.
    const int left = 512 - w / 2;
    struct Probe {
        int x, y;
        int result;
    };
    const Probe probes[] = {{left, 300, -1},    {left - 1, 300, 0},      {left + w - 1, 300, -1},
                            {left + w, 300, 0}, {left, 300 + h - 1, -1}, {left, 300 + h, 0}};
    for (const auto& p : probes) {
        movePointer(p.x, p.y);
        clickNow(1);
        EXPECT_EQ(gameText->menuOption(t, 512, 300, true, true), p.result) << p.x << "," << p.y;
    }
}

// C1 code points that have a Windows-1252 meaning become those characters, such as U+0096 to an en
// dash and U+0093 and U+0094 to curly quotes; U+0081, which has none, stays as it is.
TEST_F(GameTextTest, C1DashesAreDrawnAsTheirWindowsCharacters) {
    EXPECT_EQ(drawableText(u"Lesson 3 \u0096 Transforming"), u"Lesson 3 \u2013 Transforming");
    EXPECT_EQ(drawableText(u"\u0081\u0093x\u0094"), u"\u0081\u201cx\u201d");
}

class GameTextFontsTest : public WidgetTest {
  protected:
    // A random suffix keeps parallel runs from sharing a folder.
    fs::path dir =
        fs::temp_directory_path() / ("orvalis_fonts_" + std::to_string(std::random_device()()));
    void SetUp() override {
        WidgetTest::SetUp();
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        WidgetTest::TearDown();
    }
    Text buildPack(const std::string& entryFile) {
        const std::string pack = (dir / "data2.dat").string();
        // Flag 1 compresses the single entry, and the pack uses the game's own pass phrase, as
        // TGameText reads it.
        EXPECT_TRUE(orvalis::buildPack(passPhrase(), 1, pack, {entryFile}));
        return platform::fromUtf8(pack);
    }
};

TEST_F(GameTextFontsTest, BuildsTheThreeSizesFromThePack) {
    const fs::path font = dir / "font.ttf";
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
    TGameText text(buildPack(font.string()));
    for (const auto& f : text.fonts)
        ASSERT_TRUE(f);
    // The three fonts are built from one font file at decreasing heights; the first two share
    // style 5 and the third uses style 4.
    EXPECT_GT(text.fonts[0]->height(), text.fonts[1]->height());
    EXPECT_GT(text.fonts[1]->height(), text.fonts[2]->height());
    EXPECT_EQ(text.fonts[0]->font().style, 5);
    EXPECT_EQ(text.fonts[1]->font().style, 5);
    EXPECT_EQ(text.fonts[2]->font().style, 4);
    // setFont makes the chosen font the platform's current image font, which textHeight then
    // measures.
    text.setFont(2);
    EXPECT_EQ(platform::getImageFont(), text.fonts[2]);
    EXPECT_EQ(platform::textHeight(u""), text.fonts[2]->height());
}

TEST_F(GameTextFontsTest, WithoutTheFontEntryEveryIndexSelectsTheBuiltInFont) {
    const fs::path other = dir / "other.txt";
    std::ofstream(other) << "not a font";
    TGameText text(buildPack(other.string()));
    // A pack that cannot be opened leaves all three fonts null, just as a pack without the font
    // entry does.
    TGameText noPack(u"/nonexistent/data2.dat");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(text.fonts[size_t(i)]);
        EXPECT_FALSE(noPack.fonts[size_t(i)]);
        // A font is set before each setFont call, so a null result proves that setFont replaced it
        // with the built-in font.
        platform::setImageFont(dejaVu(16, 5));
        text.setFont(i);
        EXPECT_EQ(platform::getImageFont(), nullptr);
    }
}

} // namespace
} // namespace orvalis::testing
