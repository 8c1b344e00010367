// The drawing layer on the headless backend: placement, blending, clamping,
// primitives, collisions, grabs, decoding and screenshots.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "headless_fixture.hpp"
#include "platform/gfx.hpp"
#include "platform/stream.hpp"

namespace orvalis::platform {
namespace {

using testing::HeadlessTest;
using testing::near;

// The fixture adds nothing; each test gets a fresh 1024 x 768 headless canvas.
class GfxTest : public HeadlessTest {};

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any caller reads the file back.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A 2 x 2 sheet of 10 x 8 cells, cell i filled with grey 40 * (i + 1) and a
// red marker at its top-left pixel.
std::string writeStrip(const std::string& dir) {
    Pixmap sheet(20, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            // The cell is row (y / 8) times 2 plus column (x / 10). For example (x 5, y 10) is in
            // cell 2, grey 40 x 3 = 120.
            int cell = (y / 8) * 2 + x / 10, g = 40 * (cell + 1);
            bool marker = x % 10 == 0 && y % 8 == 0;
            sheet.at(x, y) = marker ? argb(255, 255, 0, 0) : argb(255, g, g, g);
        }
    std::string path = dir + "strip.png";
    EXPECT_TRUE(savePng(sheet, path));
    return path;
}

TEST_F(GfxTest, StripCellWithCentredHandleLandsOnItsPixels) {
    std::string path = writeStrip(scratch());
    // Auto-centring affects only images loaded while it is on, so it is switched off right after
    // the load and later loads in this process are not affected.
    setAutoCentre(true);
    // Cells are taken in sheet order from cell 1: three 10 x 8 frames, which are cells 1, 2 and 3.
    ImageRef strip = loadAnimImage(path, 10, 8, 1, 3);
    setAutoCentre(false);
    ASSERT_TRUE(strip);
    EXPECT_EQ(frameCount(strip), 3);
    EXPECT_EQ(imageWidth(strip), 10);
    EXPECT_EQ(imageHeight(strip), 8);

    // Frame 1 is cell 2, the first of the second row; its handle is (5, 4).
    drawImage(strip, 100, 50, 1);
    const Pixmap& out = present();
    // With the handle at (5, 4), a draw at (100, 50) puts the frame's top-left at (95, 46) and its
    // last pixel at (104, 53). Cell 2 is grey 40 x 3 = 120.
    EXPECT_TRUE(near(out.at(95, 46), 255, 0, 0, 0)); // the marker at the cell's top-left
    EXPECT_TRUE(near(out.at(96, 46), 120, 120, 120, 0));
    EXPECT_TRUE(near(out.at(104, 53), 120, 120, 120, 0)); // bottom-right corner
    EXPECT_TRUE(near(out.at(94, 46), 0, 0, 0, 0));
    EXPECT_TRUE(near(out.at(105, 53), 0, 0, 0, 0));
    EXPECT_TRUE(near(out.at(100, 54), 0, 0, 0, 0));

    // Starting at cell 2, three frames would need cells 2..4, but the 20 x 16 sheet holds only
    // cells 0..3.
    EXPECT_FALSE(loadAnimImage(path, 10, 8, 2, 3)); // only four cells in the sheet
    // A zero cell width is rejected outright.
    EXPECT_FALSE(loadAnimImage(path, 0, 8, 0, 1));
}

TEST_F(GfxTest, ColourAndAlphaAreClampedNotWrapped) {
    // Each channel is clamped to 0..255 on its own, so 300 becomes 255 and -5 becomes 0, rather
    // than wrapping to 44 or 251.
    setColour(300, -5, 256);
    int r, g, b;
    getColour(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
    setAlpha(1.7f);
    EXPECT_EQ(getAlpha(), 1.0f);
    setAlpha(-0.25f);
    EXPECT_EQ(getAlpha(), 0.0f);

    // Below zero draws nothing at all, rather than something wrapped.
    setColour(255, 255, 255);
    // Alpha is still 0 from the clamped -0.25, so the white rectangle leaves the black canvas
    // untouched.
    drawRect(10, 10, 20, 20);
    EXPECT_TRUE(near(present().at(15, 15), 0, 0, 0, 0));
}

// One blend check: the background set as the clear colour, the draw colour, alpha and blend mode,
// and the RGB expected for both the fill and the image.
struct BlendCase {
    const char* name;
    int bg[3];
    int colour[3];
    float alpha;
    Blend blend;
    int expected[3];
};

TEST_F(GfxTest, AlphaAndAdditiveBlending) {
    // Worked values: alpha half gives 255 x 0.5 ≈ 128 red and 200 x 0.5 = 100 blue. Light adds
    // colour x alpha to the background, so 100 + 100 = 200, 50 + 50 = 100 and 0 + 25 = 25, and it
    // saturates at 255.
    const BlendCase cases[] = {
        {"alpha half", {0, 0, 200}, {255, 0, 0}, 0.5f, Blend::alpha, {128, 0, 100}},
        {"alpha full", {0, 0, 200}, {10, 20, 30}, 1.0f, Blend::alpha, {10, 20, 30}},
        {"light half", {100, 50, 0}, {200, 100, 50}, 0.5f, Blend::light, {200, 100, 25}},
        {"light saturates", {200, 200, 200}, {255, 100, 255}, 1.0f, Blend::light, {255, 255, 255}},
        {"solid ignores what lies below",
         {200, 200, 200},
         {10, 20, 30},
         1.0f,
         Blend::solid,
         {10, 20, 30}},
    };
    // A white image tinted by the draw colour should come out as that colour, so the image and the
    // fill must give the same pixel.
    Pixmap white(8, 8, 0xFFFFFFFF);
    ImageRef img = loadImage(&white, 0);
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        setClearColour(c.bg[0], c.bg[1], c.bg[2]);
        clearScreen();
        setColour(c.colour[0], c.colour[1], c.colour[2]);
        setAlpha(c.alpha);
        setBlend(c.blend);
        drawRect(10, 10, 4, 4); // a fill
        drawImage(img, 20, 10); // a tinted image
        const Pixmap& out = present();
        EXPECT_TRUE(near(out.at(11, 11), c.expected[0], c.expected[1], c.expected[2]))
            << std::hex << out.at(11, 11);
        EXPECT_TRUE(near(out.at(22, 12), c.expected[0], c.expected[1], c.expected[2]))
            << std::hex << out.at(22, 12);
    }
}

TEST_F(GfxTest, LineWithoutLastPixelAndEmptyRects) {
    setColour(255, 255, 255);
    // With the last argument false, the end point is left out: x 10..19 light and x 20 stays dark.
    drawLine(10, 10, 20, 10, false);
    drawLine(40, 30, 40, 20, false); // upward: ends short of y 20
    drawLine(5, 5, 5, 5, false);     // zero length: nothing
    // With true, the end point (60, 12) is drawn as well.
    drawLine(60, 10, 60, 12, true);
    // A zero width and a negative height both draw nothing, and the scan below covers both places
    // plus a one-pixel margin.
    drawRect(100, 100, 0, 10);
    drawRect(120, 100, 10, -1);
    const Pixmap& out = present();
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(redOf(out.at(x, 10)), 255) << x;
    EXPECT_EQ(redOf(out.at(20, 10)), 0);
    EXPECT_EQ(redOf(out.at(40, 21)), 255);
    EXPECT_EQ(redOf(out.at(40, 20)), 0);
    EXPECT_EQ(redOf(out.at(5, 5)), 0);
    EXPECT_EQ(redOf(out.at(60, 12)), 255);
    for (int y = 99; y <= 111; ++y)
        for (int x = 99; x <= 131; ++x)
            ASSERT_EQ(out.at(x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(GfxTest, DiagonalLineHitsBothEnds) {
    setColour(255, 255, 255);
    // The default draws both ends. The line runs 9 across and 3 down, so it is stepped along x,
    // giving one pixel in each of columns 0..9.
    drawLine(0, 0, 9, 3);
    const Pixmap& out = present();
    EXPECT_EQ(redOf(out.at(0, 0)), 255);
    EXPECT_EQ(redOf(out.at(9, 3)), 255);
    int lit = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x)
            lit += redOf(out.at(x, y)) == 255;
    EXPECT_EQ(lit, 10); // one pixel per column
}

// A pointy-topped hexagon filling a 102 x 118 tile cell, as the board slots are.
Pixmap hexagonCell() {
    Pixmap pm(102, 118);
    for (int y = 0; y < 118; ++y)
        for (int x = 0; x < 102; ++x) {
            // The distances are measured from pixel centres to the cell centre (51, 59). A pixel
            // is inside when dy ≤ 59 - dx x 29.5 / 51: the full height at the middle column and
            // ±29.5 rows at the side columns, which gives the pointed top and bottom.
            float dx = std::fabs(x + 0.5f - 51), dy = std::fabs(y + 0.5f - 59);
            if (dx <= 51 && dy <= 59 - dx * (29.5f / 51)) pm.at(x, y) = 0xFFFFFFFF;
        }
    return pm;
}

TEST_F(GfxTest, PixelExactCollisionWithHexagon) {
    Pixmap hex = hexagonCell();
    ImageRef img = loadImage(&hex);
    ASSERT_TRUE(img);
    // The handle goes to the cell centre (51, 59), so a draw or collision at (300, 400) covers
    // screen pixels from (249, 341).
    centreHandle(img);
    // Column 10's first opaque row, found in the fixture: the rim of a slanted edge.
    int rim = 0;
    // Finding the rim from the pixmap itself keeps the rim cases in step with the shape's exact
    // rounding.
    while (alphaOf(hex.at(10, rim)) == 0)
        ++rim;
    ASSERT_GT(rim, 0);
    const int x0 = 300 - 51, y0 = 400 - 59; // the cell's top-left on screen
    struct Case {
        const char* name;
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {"centre", 300, 400, true},
        {"corner outside the hexagon", x0 + 1, y0 + 1, false},
        {"on the rim", x0 + 10, y0 + rim, true},
        {"just outside the rim", x0 + 10, y0 + rim - 1, false},
        {"left edge", x0, 400, true},
        {"left of the cell", x0 - 1, 400, false},
        {"right edge", x0 + 101, 400, true},
        {"right of the cell", x0 + 102, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layers are cleared and the hexagon registered again for each case, so each probe
        // tests exactly one image.
        clearCollisions();
        collideImage(img, 300, 400, 0, 0, 1);
        EXPECT_EQ(collideRect(float(c.x), float(c.y), 1, 1, 1, 0), c.hit);
    }
    clearCollisions();
    // After clearing, even the centre of the former hexagon reports no hit.
    EXPECT_FALSE(collideRect(300, 400, 1, 1, 1, 0)); // cleared layers hold nothing
}

TEST_F(GfxTest, HitsMatchDrawnPixelsAtFractionalPositions) {
    Pixmap block(4, 3, 0xFFFFFFFF);
    ImageRef img = loadImage(&block, 0);
    // Quarter-pixel offsets check that drawing and collision round a fractional position the same
    // way.
    for (float offset : {0.0f, 0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(offset);
        clearScreen();
        drawImage(img, 10 + offset, 20 + offset);
        const Pixmap& out = present();
        clearCollisions();
        collideImage(img, 10 + offset, 20 + offset, 0, 0, 1);
        int lit = 0;
        for (int y = 17; y < 27; ++y)
            for (int x = 7; x < 17; ++x) {
                bool drawn = redOf(out.at(x, y)) == 255;
                lit += drawn;
                // Each pixel in a 10 x 10 area around the block must agree: a hit exactly where a
                // pixel was drawn.
                EXPECT_EQ(drawn, collideRect(float(x), float(y), 1, 1, 1, 0)) << x << "," << y;
            }
        // A 4 x 3 block covers exactly 12 pixels whatever its sub-pixel offset.
        EXPECT_EQ(lit, 12);
    }
}

TEST_F(GfxTest, GrabbedBackBufferIsOpaqueAndClamped) {
    setBlend(Blend::solid);
    setAlpha(0.5f);
    setColour(10, 200, 30);
    drawRect(0, 0, 50, 50); // leaves alpha 128 in the canvas itself
    // The request reaches past every edge, and the grab is clamped to the 1024 x 768 canvas.
    Pixmap pm = grabPixmap(-20, -20, 2000, 2000);
    ASSERT_EQ(pm.width, 1024);
    ASSERT_EQ(pm.height, 768);
    // Alpha is forced to 255 even where the solid, half-alpha fill left 128.
    for (uint32_t p : pm.pixels)
        ASSERT_EQ(alphaOf(p), 255);
    EXPECT_TRUE(near(pm.at(5, 5), 10, 200, 30, 0));
    ImageRef img = grabImage(0, 0, 64, 64);
    ASSERT_TRUE(img);
    EXPECT_EQ(imageWidth(img), 64);
    // A grabbed image is opaque as well.
    EXPECT_EQ(alphaOf(framePixels(img, 0)->at(1, 1)), 255);
}

TEST_F(GfxTest, ImagesSurviveCloseAndReopen) {
    Pixmap red(4, 4, argb(255, 255, 0, 0));
    ImageRef img = loadImage(&red);
    drawImage(img, 10, 10);
    EXPECT_TRUE(near(present().at(11, 11), 255, 0, 0, 0));

    closeGraphics();
    // After closing, the graphics width reads 0.
    EXPECT_EQ(graphicsWidth(), 0);
    drawImage(img, 10, 10); // nothing open: nothing happens
    ASSERT_TRUE(openGraphics(640, 480, 0, 60));
    EXPECT_EQ(graphicsWidth(), 640);
    // The image loaded before the close still draws after reopening at a new size.
    drawImage(img, 20, 20);
    const Pixmap& out = present();
    ASSERT_EQ(out.width, 640);
    EXPECT_TRUE(near(out.at(21, 21), 255, 0, 0, 0));
    // The reopened canvas starts blank; the draw made before the close left nothing behind.
    EXPECT_TRUE(near(out.at(11, 11), 0, 0, 0, 0));
}

TEST_F(GfxTest, MaskingTakesBlackOnlyFromSourcesWithoutAlpha) {
    Pixmap pm(2, 1);
    pm.at(0, 0) = argb(255, 0, 0, 0);
    pm.at(1, 0) = argb(255, 250, 250, 250);
    std::string jpg = scratch() + "black.jpg", png = scratch() + "black.png";
    ASSERT_TRUE(saveJpeg(pm, jpg, 100));
    ASSERT_TRUE(savePng(pm, png)); // RGBA: carries its own alpha

    struct Case {
        std::string path;
        int flags;
        int blackAlpha;
    };
    // A JPEG loaded with masked or with the default flags has its black turned transparent, while
    // filtered alone keeps it opaque. A PNG that carries alpha keeps black opaque even when
    // masked.
    const Case cases[] = {
        {jpg, masked, 0}, {jpg, defaultFlags, 0}, {jpg, filtered, 255}, {png, masked, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " flags " + std::to_string(c.flags));
        ImageRef img = loadImage(c.path, c.flags);
        ASSERT_TRUE(img);
        EXPECT_EQ(alphaOf(framePixels(img, 0)->at(0, 0)), c.blackAlpha);
        // The near-white pixel stays opaque in every case, so only pure black is masked.
        EXPECT_EQ(alphaOf(framePixels(img, 0)->at(1, 0)), 255);
    }
}

TEST_F(GfxTest, DamagedImagesGiveNull) {
    Pixmap pm(64, 48, argb(255, 90, 140, 200));
    for (int i = 0; i < 64 * 48; i += 7)
        pm.pixels[size_t(i)] ^= 0x00FF00FF;
    std::string dir = scratch();
    ASSERT_TRUE(savePng(pm, dir + "good.png"));
    ASSERT_TRUE(saveJpeg(pm, dir + "good.jpg", 85));
    ASSERT_TRUE(loadImage(dir + "good.png"));
    ASSERT_TRUE(loadImage(dir + "good.jpg"));

    std::vector<char> png = fileBytes(dir + "good.png"), jpg = fileBytes(dir + "good.jpg");
    // Keeps only the first half of the bytes.
    auto truncated = [](std::vector<char> v) { return v.resize(v.size() / 2), v; };
    auto scrambled = [](std::vector<char> v) {
        // Changes every third byte from offset 40 on and leaves the first 40 bytes as they were.
        for (size_t i = 40; i < v.size(); i += 3)
            v[i] = char(v[i] ^ 0x5A);
        return v;
    };
    auto bigHeader = [](std::vector<char> v) { // a PNG claiming 2^30 x 2^30 pixels
        // In a PNG, bytes 16..19 and 20..23 are the big-endian width and height of the header
        // chunk that follows the 8-byte signature; 0x40 followed by three zero bytes is 2^30.
        v[16] = 0x40, v[17] = v[18] = v[19] = 0, v[20] = 0x40, v[21] = v[22] = v[23] = 0;
        return v;
    };
    const std::pair<const char*, std::vector<char>> cases[] = {
        {"png truncated", truncated(png)},
        {"png scrambled", scrambled(png)},
        {"png oversized", bigHeader(png)},
        {"jpg truncated", truncated(jpg)},
        {"jpg scrambled", scrambled(jpg)},
        {"jpg header only", std::vector<char>(jpg.begin(), jpg.begin() + 20)},
        {"not an image", std::vector<char>(100, 'x')},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes(dir + "bad", bytes);
        EXPECT_FALSE(loadImage(dir + "bad"));
        // Each damaged file must fail both the plain loader and the strip loader.
        EXPECT_FALSE(loadAnimImage(dir + "bad", 8, 8, 0, 1));
    }
    EXPECT_FALSE(loadImage(dir + "missing.png"));
    EXPECT_FALSE(loadImage(static_cast<Stream*>(nullptr)));
}

TEST_F(GfxTest, ImageFromStreamLoads) {
    Pixmap pm(3, 2, argb(255, 1, 2, 3));
    std::string path = scratch() + "s.png";
    ASSERT_TRUE(savePng(pm, path));
    StreamRef s = openRead(path);
    ASSERT_TRUE(s);
    // The stream is passed as a raw pointer, while StreamRef s keeps it alive for the whole load.
    ImageRef img = loadImage(s.get());
    ASSERT_TRUE(img);
    EXPECT_EQ(imageWidth(img), 3);
    EXPECT_EQ(framePixels(img, 0)->at(2, 1), argb(255, 1, 2, 3));
}

TEST_F(GfxTest, ScreenshotIsCreatedExclusively) {
    std::string dir = scratch();
    Pixmap shot = grabPixmap(0, 0, 1024, 768);
    std::string path = dir + "grab1.jpg";
    ASSERT_TRUE(saveJpeg(shot, path, 85));
    auto first = fileBytes(path);
    EXPECT_TRUE(loadImage(path));

    // An existing name makes the save fail, and the bytes already there stay the same.
    EXPECT_FALSE(
        saveJpeg(Pixmap(8, 8, 0xFFFFFFFF), path, 85)); // an existing name is not overwritten
    EXPECT_EQ(fileBytes(path), first);

    // A link planted under the name is not followed, dangling or not.
    std::string victim = dir + "victim.txt";
    writeBytes(victim, {'k', 'e', 'e', 'p'});
    // grab2.jpg links to an existing file and grab3.jpg links to a path that does not exist.
    ASSERT_EQ(symlink(victim.c_str(), (dir + "grab2.jpg").c_str()), 0);
    ASSERT_EQ(symlink((dir + "nowhere").c_str(), (dir + "grab3.jpg").c_str()), 0);
    EXPECT_FALSE(saveJpeg(shot, dir + "grab2.jpg", 85));
    EXPECT_FALSE(saveJpeg(shot, dir + "grab3.jpg", 85));
    EXPECT_EQ(fileBytes(victim), (std::vector<char>{'k', 'e', 'e', 'p'}));
    // Saving through the dangling link must not create the file it names.
    EXPECT_FALSE(std::filesystem::exists(dir + "nowhere"));
}

TEST_F(GfxTest, RotationAndScaleTurnAboutTheHandle) {
    // A 20 x 4 bar with its handle at the middle; turned 90 degrees it stands upright.
    Pixmap bar(20, 4, 0xFFFFFFFF);
    ImageRef img = loadImage(&bar, 0);
    centreHandle(img);
    // After 90 degrees about the centre handle, the bar stands 4 wide by 20 tall, covering about y
    // 190..209 at x 200, so (190, 200) is outside.
    setRotation(90);
    drawImage(img, 200, 200);
    setRotation(0);
    // At half scale the bar becomes 10 x 2 about (400, 200), covering x 395..404, so x 405 is
    // outside.
    setScale(0.5f, 0.5f);
    drawImage(img, 400, 200);
    setScale(1, 1);
    const Pixmap& out = present();
    EXPECT_EQ(redOf(out.at(200, 192)), 255);
    EXPECT_EQ(redOf(out.at(200, 207)), 255);
    EXPECT_EQ(redOf(out.at(190, 200)), 0);
    EXPECT_EQ(redOf(out.at(396, 200)), 255); // 10 x 2 around (400, 200)
    EXPECT_EQ(redOf(out.at(403, 200)), 255);
    EXPECT_EQ(redOf(out.at(405, 200)), 0);
}

TEST_F(GfxTest, ClearIgnoresDrawingState) {
    // The colour, alpha and blend set after this are the drawing state, which the clear ignores.
    setClearColour(255, 255, 255);
    setColour(0, 0, 0);
    setAlpha(0.1f);
    setBlend(Blend::light);
    clearScreen();
    // The value is opaque white, the alpha byte included.
    EXPECT_EQ(present().at(500, 500), 0xFFFFFFFFu);
}

} // namespace
} // namespace orvalis::platform
