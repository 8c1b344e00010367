/*
 * Tests TMouse on the headless backend. Events are scripted with hc::schedule for the next frame
 * number, delivered by platform::flip, and read by the mouse's update. Per-button click, down and
 * release counts are checked at indexes 1 and 2. The tests also cover half-open rectangle hits,
 * image hits that need an opaque pixel and honour the image handle, and pointer drawing with a hot
 * spot that follows window enter and leave. A pointer file that does not exist leaves input
 * working but draws nothing.
 */
#include "kit/mouse.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend.hpp"
#include "platform/gfx.hpp"

namespace orvalis {
namespace {

namespace hc = platform::headless_control;
using platform::argb;
using EventKind = hc::EventKind;

// The mouse object on the headless backend: scripted events arrive at the
// next flip, as real ones arrive at the flip's event pump.
class MouseTest : public ::testing::Test {
  protected:
    // The headless backend is chosen before openGraphics, and reset clears any scripted state left
    // over from a previous test.
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        hc::reset();
        ASSERT_TRUE(platform::openGraphics(1024, 768, 0, 60));
    }
    void TearDown() override { hc::reset(); }

    // Each event is stamped with frameNumber() + 1, so the flip that follows delivers all of them
    // together.
    static void nextFrame(std::initializer_list<hc::ScriptedEvent> events = {}) {
        for (auto e : events) {
            e.frame = hc::frameNumber() + 1;
            hc::schedule(e);
        }
        platform::flip(platform::Sync::off);
    }
    // For press and release events the x field carries the button number, as in
    // ev(EventKind::press, 1).
    static hc::ScriptedEvent ev(EventKind kind, int x = 0, int y = 0) {
        hc::ScriptedEvent e{};
        e.kind = kind, e.x = x, e.y = y;
        return e;
    }
    void moveTo(int x, int y) {
        nextFrame({ev(EventKind::move, x, y)});
        mouse.update();
    }
    // Reads one pixel of the current screen through a 1×1 grab.
    static uint32_t pixel(int x, int y) { return platform::grabPixmap(x, y, 1, 1).at(0, 0); }

    TMouse mouse;
};

struct ButtonState {
    int clicked, down, released;
};

// Reports the counts of button index 1; the tests read index 2 directly and expect index 0 to stay
// at zero.
ButtonState left(const TMouse& m) {
    return {m.clicked[1], m.down[1], m.released[1]};
}
bool operator==(ButtonState a, ButtonState b) {
    return a.clicked == b.clicked && a.down == b.down && a.released == b.released;
}
std::ostream& operator<<(std::ostream& o, ButtonState s) {
    return o << "clicked " << s.clicked << " down " << s.down << " released " << s.released;
}

TEST_F(MouseTest, ScriptedClickReachesTheMouseInTheNextFrame) {
    auto press = ev(EventKind::press, 1);
    press.frame = hc::frameNumber() + 1;
    hc::schedule(press);
    mouse.update();
    // Scheduling alone delivers nothing; the event only arrives after the flip.
    EXPECT_EQ(left(mouse), (ButtonState{0, 0, 0})) << "not before the flip that pumps it";
    platform::flip(platform::Sync::off);
    mouse.update();
    EXPECT_EQ(left(mouse), (ButtonState{1, 1, 0}));
    EXPECT_EQ(mouse.clicked[2], 0);
}

TEST_F(MouseTest, HeldButtonClicksOnceAndReleasesOnce) {
    // The click count is set only in the first frame and down holds while the button is held. The
    // release scheduled for frame 3 shows as released in that frame's update, and every count is
    // zero afterwards.
    const ButtonState expected[] = {{1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    nextFrame({ev(EventKind::press, 1)});
    mouse.update();
    EXPECT_EQ(left(mouse), expected[0]);
    for (int frame = 1; frame < 5; ++frame) {
        nextFrame(frame == 3 ? std::initializer_list<hc::ScriptedEvent>{ev(EventKind::release, 1)}
                             : std::initializer_list<hc::ScriptedEvent>{});
        mouse.update();
        EXPECT_EQ(left(mouse), expected[frame]) << "frame " << frame;
    }
}

// Two press-release pairs of button 1 and one pair of button 2 all arrive between two updates.
TEST_F(MouseTest, PressesBetweenUpdatesAreCounted) {
    nextFrame({ev(EventKind::press, 1), ev(EventKind::release, 1), ev(EventKind::press, 1),
               ev(EventKind::release, 1), ev(EventKind::press, 2), ev(EventKind::release, 2)});
    mouse.update();
    // The clicks are counted, but a button released before any update saw it held reports neither
    // down nor released.
    EXPECT_EQ(left(mouse), (ButtonState{2, 0, 0}))
        << "a release without a held frame is no release";
    EXPECT_EQ(mouse.clicked[2], 1);
    EXPECT_EQ(mouse.released[2], 0);
    EXPECT_EQ(mouse.clicked[0] + mouse.down[0] + mouse.released[0], 0);
    mouse.update();
    // An update with no new events leaves clicked at 0, so each count lasts only one update.
    EXPECT_EQ(mouse.clicked[1], 0) << "reading cleared the count";
}

// The mouse sits at (50, 60), and each case puts it on or just beyond a rectangle edge. (40, 60,
// 10, 10) spans x 40 to 49 and misses, while (41, 51) contains it. A zero-size rectangle never
// hits, and a 1×1 rectangle at the point itself does.
TEST_F(MouseTest, RectCollideIsHalfOpen) {
    moveTo(50, 60);
    EXPECT_EQ(mouse.x, 50.0f);
    EXPECT_EQ(mouse.y, 60.0f);
    struct Case {
        int x, y, w, h;
        bool inside;
    };
    const Case cases[] = {{50, 60, 10, 10, true},  {40, 60, 10, 10, false}, {41, 51, 10, 10, true},
                          {50, 50, 10, 10, false}, {51, 60, 10, 10, false}, {50, 60, 0, 0, false},
                          {50, 60, 1, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(mouse.rectCollide(c.x, c.y, c.w, c.h), c.inside)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(MouseTest, ImageCollideNeedsAnOpaquePixel) {
    // An 8×8 opaque image with one fully transparent pixel at (2, 2); placed at (200, 200), it
    // covers 200 to 207 on each axis.
    platform::Pixmap pm(8, 8, argb(255, 255, 255, 255));
    pm.at(2, 2) = argb(0, 255, 255, 255);
    const auto img = platform::loadImage(&pm, 0);
    ASSERT_NE(img, nullptr);
    struct Case {
        int px, py;
        bool hit;
    };
    const Case cases[] = {{202, 202, false}, {203, 202, true},  {200, 200, true},
                          {207, 207, true},  {208, 200, false}, {199, 200, false}};
    for (const auto& c : cases) {
        moveTo(c.px, c.py);
        EXPECT_EQ(mouse.imageCollide(img, 200, 200, 0), c.hit) << c.px << "," << c.py;
    }
    moveTo(202, 202);
    // A handle of (1, 1) shifts the drawn image to 199–206, so (202, 202) now falls on an opaque
    // pixel.
    platform::setHandle(img, 1, 1);
    EXPECT_TRUE(mouse.imageCollide(img, 200, 200, 0)) << "the handle moves the hole to 201,201";
}

TEST_F(MouseTest, PointerIsDrawnWhileInsideTheWindow) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string file = (dir / "orvalis-mouse-pointers.png").string();
    // The strip is white in its left four columns and red in its right four, giving two 4×4 cells,
    // white then red.
    platform::Pixmap strip(8, 4, argb(255, 255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            strip.at(x, y) = argb(255, 255, 0, 0);
    ASSERT_TRUE(platform::savePng(strip, file));
    auto m = TMouse::Create(file, 4, 4, 2, 1, 2);
    // The file is removed right after Create; every later check uses the image already loaded.
    std::filesystem::remove(file);
    ASSERT_NE(m->mouseImg, nullptr);
    EXPECT_EQ(platform::frameCount(m->mouseImg), 2);
    EXPECT_EQ(m->mouseShow, 1);

    const uint32_t white = argb(255, 255, 255, 255), red = argb(255, 255, 0, 0),
                   black = argb(255, 0, 0, 0);
    // Each frame clears the screen before the mouse update, so only the pointer drawn in that
    // frame is visible.
    const auto frame = [&](std::initializer_list<hc::ScriptedEvent> events) {
        nextFrame(events);
        platform::clearScreen();
        m->update();
    };
    frame({ev(EventKind::move, 100, 100)});
    // With the hot spot at (1, 2), a pointer at (100, 100) draws its cell over x 99–102 and y
    // 98–101, so (98, 98) and (103, 98) stay black.
    EXPECT_EQ(pixel(99, 98), white) << "the hot spot (1, 2) lies on the pointer position";
    EXPECT_EQ(pixel(102, 101), white);
    EXPECT_EQ(pixel(98, 98), black);
    EXPECT_EQ(pixel(103, 98), black);
    // Frame 1 is the red cell.
    m->setImage(1);
    frame({});
    EXPECT_EQ(pixel(99, 98), red);
    frame({ev(EventKind::leave)});
    // Leaving the window clears mouseShow in the same update that takes the leave event, and that
    // update draws nothing.
    EXPECT_EQ(m->mouseShow, 0);
    EXPECT_EQ(pixel(99, 98), black) << "not drawn outside the window";
    frame({});
    EXPECT_EQ(pixel(99, 98), black);
    frame({ev(EventKind::enter)});
    EXPECT_EQ(m->mouseShow, 1);
    EXPECT_EQ(pixel(99, 98), red) << "drawn again from the update that takes the entering";
}

TEST_F(MouseTest, MissingPointerFileDrawsNothing) {
    // The pointer file does not exist, so Create leaves mouseImg null.
    auto m = TMouse::Create("gfx\\no_such_pointer.png", 40, 43, 2, 21, 4);
    EXPECT_EQ(m->mouseImg, nullptr);
    nextFrame({ev(EventKind::move, 10, 10), ev(EventKind::press, 1)});
    platform::clearScreen();
    m->update();
    // Button input is still counted without a pointer image, and nothing is drawn at the pointer
    // position.
    EXPECT_EQ(m->clicked[1], 1);
    EXPECT_EQ(pixel(10, 10), argb(255, 0, 0, 0));
}

} // namespace
} // namespace orvalis
