/*
 * Tests the image helpers against the headless backend: loaders that end the program with a notice
 * when loading fails, pixel-exact collision of an image frame with a rectangle, outline,
 * selection, dotted, zigzag and curve drawing, rectangle overlap and screenshots taken on a key
 * press. Each fixture test opens a 1024x768 headless screen cleared to black with white at full
 * alpha, draws, then grabs a region and compares pixels, exactly or within a small tolerance for
 * half-alpha blends. The screenshot tests script key events through headless_control and write
 * into a temporary folder of their own.
 */
#include "kit/image_utils.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/utils.hpp"
#include "platform/backend.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
namespace hc = platform::headless_control;
using platform::argb;

// Opaque black is the cleared screen; opaque white is the drawing colour SetUp chooses.
const uint32_t black = argb(255, 0, 0, 0), white = argb(255, 255, 255, 255);

class ImageUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        // Resetting headless control clears recorded notices and scripted events, so no test sees
        // another's.
        hc::reset();
        ASSERT_TRUE(platform::openGraphics(1024, 768, 0, 60));
        platform::clearScreen();
        platform::setColour(255, 255, 255);
        platform::setAlpha(1.0f);
    }
    void TearDown() override { hc::reset(); }

    static platform::Pixmap region(int x, int y, int w, int h) {
        return platform::grabPixmap(x, y, w, h);
    }
    // Counts every pixel that is not opaque black, whatever its colour.
    static int lit(const platform::Pixmap& pm) {
        int n = 0;
        for (uint32_t p : pm.pixels)
            n += p != black;
        return n;
    }
    // The program ends through the headless endProgram; returns its code.
    template <class F> static int exitCode(F&& f) {
        try {
            f();
        } catch (const platform::ProgramExit& e) {
            return e.code;
        }
        return -100;
    }
};

TEST_F(ImageUtilsTest, MissingImageEndsTheProgramWithCodeOne) {
    EXPECT_EQ(exitCode([] { loadImageOrQuit(std::string("gfx\\missing.png")); }), 1);
    // A null stream and an empty image reference fail the same way a missing file does.
    EXPECT_EQ(exitCode([] { loadImageOrQuit(static_cast<platform::Stream*>(nullptr), 9); }), 1);
    EXPECT_EQ(exitCode([] { loadImageOrQuit(platform::ImageRef()); }), 1);
    EXPECT_EQ(exitCode([] { loadAnimImageOrQuit(std::string("gfx\\missing.png"), 4, 4, 0, 2); }),
              1);
    // The three plain loaders share one notice text, and the animated loader uses a different line
    // layout; only the first three have their severity checked.
    const auto& notices = hc::record().notices;
    ASSERT_EQ(notices.size(), 4u);
    const Text plainText = u"Image file could not be loaded.\n\nPlease try reinstalling. The "
                           u"application will now terminate.";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notices[size_t(i)].first, plainText);
        EXPECT_EQ(notices[size_t(i)].second, int(platform::Notice::serious));
    }
    EXPECT_EQ(notices[3].first, u"Image file could not be loaded.\n\n\nPlease try "
                                u"reinstalling.\nThe application will now terminate.");
}

TEST_F(ImageUtilsTest, LoadedImagesAreReturned) {
    platform::Pixmap pm(8, 4, white);
    EXPECT_NE(loadImageOrQuit(&pm, 0), nullptr);
    const auto strip = loadAnimImageOrQuit(&pm, 4, 4, 0, 2, 0);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(platform::frameCount(strip), 2);
    EXPECT_TRUE(hc::record().notices.empty());
}

// Pixel (5,5) is transparent. Drawn at 100 with a centred handle, the image spans 95 to 104, so
// (100,100) lands on the transparent pixel and misses, while a 3x3 rectangle at 99 also covers
// opaque pixels. A 5x5 rectangle at 90 ends at 94, one short; a 6x6 one reaches 95.
TEST_F(ImageUtilsTest, ImageRectCollideFollowsHandleAndOpacity) {
    platform::Pixmap pm(10, 10, white);
    pm.at(5, 5) = argb(0, 0, 0, 0);
    const auto img = platform::loadImage(&pm, 0);
    platform::centreHandle(img); // cell 95..104 when drawn at 100
    struct Case {
        int x, y, w, h;
        bool hit;
    };
    const Case cases[] = {{95, 95, 1, 1, true},    {94, 100, 1, 1, false},  {104, 104, 1, 1, true},
                          {105, 100, 1, 1, false}, {100, 100, 1, 1, false}, {99, 99, 3, 3, true},
                          {90, 90, 5, 5, false},   {90, 90, 6, 6, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(imageRectCollide(img, 100, 100, 0, c.x, c.y, c.w, c.h), c.hit)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(ImageUtilsTest, ImageRectCollideLeavesOnlyItsFrameInLayerOne) {
    platform::Pixmap pm(4, 4, white);
    const auto img = platform::loadImage(&pm, 0);
    // imageRectCollide draws the frame into collision layer 1, and collideRect then queries that
    // layer directly.
    ASSERT_TRUE(imageRectCollide(img, 10, 10, 0, 10, 10, 1, 1));
    EXPECT_TRUE(platform::collideRect(11, 11, 1, 1, 1, 0));
    // Each call replaces layer 1, so the frame drawn at 10 no longer takes part.
    EXPECT_FALSE(imageRectCollide(img, 50, 50, 0, 10, 10, 1, 1)) << "the earlier frame is gone";
    EXPECT_FALSE(platform::collideRect(11, 11, 1, 1, 1, 0));
    EXPECT_TRUE(platform::collideRect(51, 51, 1, 1, 1, 0));
    // Frame 5 does not exist in a single-frame image, so no collision is reported.
    EXPECT_FALSE(imageRectCollide(img, 10, 10, 5, 10, 10, 1, 1)) << "a frame out of range";
}

// Half alpha over black gives red near 128. A pixel drawn twice would come out brighter, so
// matching every edge pixel to the corner at (10,10) shows each pixel was drawn once.
TEST_F(ImageUtilsTest, RectOutlineDrawsEveryPixelOnce) {
    platform::setAlpha(0.5f);
    drawRectOutline(10, 10, 4, 3); // columns 10..14, rows 10..13
    const auto pm = region(8, 8, 9, 8);
    const uint32_t half = pm.at(2, 2);
    EXPECT_NEAR(platform::redOf(half), 128, 2);
    for (int y = 0; y < pm.height; ++y) {
        for (int x = 0; x < pm.width; ++x) {
            const int px = x + 8, py = y + 8;
            const bool inBox = px >= 10 && px <= 14 && py >= 10 && py <= 13;
            const bool edge = inBox && (px == 10 || px == 14 || py == 10 || py == 13);
            EXPECT_EQ(pm.at(x, y), edge ? half : black) << px << "," << py;
        }
    }
}

TEST_F(ImageUtilsTest, ZeroSizedOutlineDrawsNothing) {
    // A zero-sized outline lights nothing, not even its corner pixel.
    drawRectOutline(20, 20, 0, 0);
    EXPECT_EQ(lit(region(15, 15, 10, 10)), 0);
}

TEST_F(ImageUtilsTest, SelectionBoxOrdersAndClipsItsCorners) {
    // Each call clears the screen first, so the corner orders can be compared as whole pictures.
    const auto box = [](int x1, int y1, int x2, int y2) {
        platform::clearScreen();
        drawSelectionBox(x1, y1, x2, y2, 0.5f);
        return region(0, 0, 40, 40).pixels;
    };
    const auto forward = box(5, 6, 20, 15);
    EXPECT_EQ(box(20, 15, 5, 6), forward);
    EXPECT_EQ(box(5, 15, 20, 6), forward);
    const platform::Pixmap pm = [&] {
        platform::Pixmap p(40, 40);
        p.pixels = forward;
        return p;
    }();
    // The lines are white at full alpha, while the fill inside uses the alpha passed in.
    EXPECT_EQ(pm.at(5, 6), white);
    EXPECT_EQ(pm.at(20, 15), white) << "the lines include their last pixel";
    EXPECT_NEAR(platform::redOf(pm.at(10, 10)), 128, 2) << "the fill at its own alpha";
    EXPECT_EQ(platform::getAlpha(), 1.0f) << "the alpha is restored";

    // A corner far off screen is clipped to -1, not dropped, so the box still draws everything
    // that falls on screen.
    const auto clipped = box(-10, 6, 20, 15);
    EXPECT_NEAR(platform::redOf(clipped[10 * 40 + 0]), 128, 2)
        << "left edge clipped to -1: column 0 is fill";
    EXPECT_EQ(clipped[6 * 40 + 0], white) << "the top line reaches column 0";
}

TEST_F(ImageUtilsTest, SelectionBoxClipsAtTheScreenEdges) {
    // Corners beyond the screen are clipped to its last column 1023 and last row 767, so the right
    // and bottom lines are still visible.
    drawSelectionBox(1000, 700, 2000, 2000, 1.0f);
    const auto pm = region(1000, 700, 24, 68);
    EXPECT_EQ(pm.at(23, 30), white) << "right line at 1023";
    EXPECT_EQ(pm.at(10, 67), white) << "bottom line at 767";
}

// Rectangles that only touch along an edge count as overlapping: with width 10 at 0, a rectangle
// at x = 10 overlaps and one at 11 does not. Each case is checked both ways round.
TEST(ImageUtilsPureTest, RectsOverlapCountsSharedEdges) {
    struct Case {
        int x1, y1, w1, h1, x2, y2, w2, h2;
        bool overlap;
    };
    const Case cases[] = {
        {0, 0, 10, 10, 5, 5, 10, 10, true},  {0, 0, 10, 10, 10, 0, 5, 5, true},
        {0, 0, 10, 10, 11, 0, 5, 5, false},  {0, 0, 10, 10, 0, 10, 5, 5, true},
        {0, 0, 10, 10, 0, -6, 5, 5, false},  {0, 0, 10, 10, 2, 2, 2, 2, true},
        {20, 20, 5, 5, 0, 0, 10, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rectsOverlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.overlap)
            << c.x2 << "," << c.y2 << " " << c.w2 << "x" << c.h2;
        EXPECT_EQ(rectsOverlap(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.overlap)
            << "symmetric";
    }
}

// The name is the prefix, then the day, the English month abbreviation and the year, then the time
// with dashes, then the clock value and ".jpg".
TEST(ImageUtilsPureTest, ScreenshotNamesUseEnglishMonths) {
    std::tm when{};
    when.tm_year = 2026 - 1900, when.tm_mon = 2, when.tm_mday = 5;
    when.tm_hour = 14, when.tm_min = 7, when.tm_sec = 9;
    EXPECT_EQ(screenshotName("shot", when, 123456), "shot05-Mar-2026_14-07-09_123456.jpg");
    when.tm_mon = 11, when.tm_mday = 31, when.tm_hour = 0, when.tm_min = 0, when.tm_sec = 0;
    EXPECT_EQ(screenshotName("shots/", when, -5), "shots/31-Dec-2026_00-00-00_-5.jpg")
        << "the clock as signed";
}

class ScreenshotTest : public ImageUtilsTest {
  protected:
    void SetUp() override {
        ImageUtilsTest::SetUp();
        // The steady clock count gives each test its own folder.
        dir = fs::temp_directory_path() /
              ("orvalis-shots-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        prefix = (dir / "shot").string();
    }
    void TearDown() override {
        fs::remove_all(dir);
        ImageUtilsTest::TearDown();
    }
    // Schedules a key down and up for the next frame, then flips once so that both events are
    // delivered.
    static void hitKey(int vk) {
        for (auto kind : {hc::EventKind::keyDown, hc::EventKind::keyUp}) {
            hc::ScriptedEvent e{};
            e.frame = hc::frameNumber() + 1, e.kind = kind, e.vk = vk;
            hc::schedule(e);
        }
        platform::flip(platform::Sync::off);
    }
    std::vector<fs::path> shots() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path());
        return out;
    }
    // The names the shot may take, for the second now and the next one.
    std::vector<std::string> likelyNames() const {
        std::vector<std::string> out;
        const std::time_t now = std::time(nullptr);
        for (std::time_t t : {now, now + 1}) {
            std::tm local{};
            localtime_r(&t, &local);
            // Both names use the clock as it reads now, which is why callers ask for them after
            // their flip.
            out.push_back(screenshotName(prefix, local, platform::clockMs()));
        }
        return out;
    }

    fs::path dir;
    std::string prefix;
};

// F1 was pressed, so asking for F12 writes nothing and returns 0.
TEST_F(ScreenshotTest, NothingWithoutTheKey) {
    hitKey(platform::vk::f1);
    EXPECT_EQ(screenshotOnKey(platform::vk::f12, prefix, 85), 0);
    EXPECT_TRUE(shots().empty());
}

// The screen is reopened at 1280x800 to show that the saved image is clamped to 1024x768.
TEST_F(ScreenshotTest, GrabsTheBackBufferClampedTo1024By768) {
    platform::closeGraphics();
    ASSERT_TRUE(platform::openGraphics(1280, 800, 0, 60));
    platform::setClearColour(0, 0, 255);
    platform::clearScreen();
    hitKey(platform::vk::f12);
    // The back buffer is cleared to blue again after the key's flip, because the shot is taken
    // from it.
    platform::clearScreen();
    EXPECT_EQ(screenshotOnKey(platform::vk::f12, prefix, 85), 0);
    const auto files = shots();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".jpg");
    EXPECT_EQ(files[0].filename().string().rfind("shot", 0), 0u);
    const auto img = platform::loadImage(files[0].string(), 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(platform::imageWidth(img), 1024);
    EXPECT_EQ(platform::imageHeight(img), 768);
    const platform::Pixmap* pixels = platform::framePixels(img, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GT(platform::blueOf(pixels->at(512, 384)), 240);
    EXPECT_LT(platform::redOf(pixels->at(512, 384)), 16);

    // No new press was scheduled, so a second call writes nothing more.
    EXPECT_EQ(screenshotOnKey(platform::vk::f12, prefix, 85), 0);
    EXPECT_EQ(shots().size(), 1u) << "the key press was used up";
}

TEST_F(ScreenshotTest, AnExistingNameSkipsTheShot) {
    hitKey(platform::vk::f12); // the flip moves the clock, so the names come after it
    const auto names = likelyNames();
    for (const auto& n : names)
        std::ofstream(n) << "keep";
    // Both likely names already exist and hold "keep"; the call must neither overwrite them nor
    // write a file under another name.
    screenshotOnKey(platform::vk::f12, prefix, 85);
    EXPECT_EQ(shots().size(), names.size()) << "no other file was written";
    for (const auto& n : names) {
        std::ifstream in(n);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep") << n;
    }
}

TEST_F(ImageUtilsTest, DottedRectAlternatesStartingWithColourB) {
    platform::setColour(1, 2, 3);
    // Colour A is opaque red and colour B opaque green; the interior of row 1 stays black.
    drawDottedRect(10, 20, 4, 3, 255, 0, 0, 0, 255, 0);
    const uint32_t a = argb(255, 255, 0, 0), b = argb(255, 0, 255, 0);
    const auto pm = region(10, 20, 4, 3);
    const uint32_t expected[3][4] = {{b, a, b, b}, {a, 0, 0, a}, {b, a, b, b}};
    // Rows: the columns alternate b a b a; then the sides restart with b at row 0
    // and overwrite the corners: b, a, b down both sides.
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t want = expected[y][x] ? expected[y][x] : black;
            EXPECT_EQ(pm.at(x, y), want) << x << "," << y;
        }
    }
    int r, g, bl;
    platform::getColour(r, g, bl);
    // The three channels are packed into one number so that one check covers the restored colour
    // 1, 2, 3.
    EXPECT_EQ(r * 10000 + g * 100 + bl, 10203) << "the colour is restored";
}

TEST_F(ImageUtilsTest, ZigzagRunsZeroOneTwoOne) {
    // Column x gets one white pixel at row offset 0, 1, 2, 1, repeating; a length of 9 draws
    // columns 0 to 8 only.
    drawZigzagLine(100, 50, 9);
    const auto pm = region(100, 50, 10, 3);
    const int offsets[] = {0, 1, 2, 1, 0, 1, 2, 1, 0};
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(pm.at(x, y), x < 9 && offsets[x] == y ? white : black) << x << "," << y;
        }
    }
}

TEST_F(ImageUtilsTest, CurvePlotsInWhiteFromStartToEnd) {
    // Red is set first to show that the curve is drawn in white whatever the current colour is,
    // and that white remains set afterwards.
    platform::setColour(255, 0, 0);
    drawCurve(10, 30, 20, 30, 50, 30, 40, 30); // every point on row 30, up to rounding
    const auto pm = region(0, 20, 100, 20);
    int lastColumn = -1;
    for (int y = 0; y < pm.height; ++y) {
        for (int x = 0; x < pm.width; ++x) {
            if (pm.at(x, y) == black) continue;
            EXPECT_EQ(pm.at(x, y), white) << x << "," << y + 20;
            EXPECT_TRUE(y + 20 == 30 || y + 20 == 29)
                << "truncated toward zero: " << x << "," << y + 20;
            EXPECT_GE(x, 10);
            lastColumn = std::max(lastColumn, x);
        }
    }
    EXPECT_EQ(pm.at(10, 10), white) << "the start point";
    EXPECT_EQ(lastColumn, 49) << "t stops just short of 1 after adding 0.01 a hundred times";
    int r, g, b;
    platform::getColour(r, g, b);
    EXPECT_EQ(g, 255) << "the curve leaves the colour white";
}

} // namespace
} // namespace orvalis
