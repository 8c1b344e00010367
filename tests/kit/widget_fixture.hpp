#pragma once
// The shared objects the widgets use, on the headless backend: graphics open,
// a fake clock, scripted input delivered at once, and click sounds whose
// playing can be checked. Pixels are read from the presented frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/game_text.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/shell_link.hpp"
#include "kit/sounds.hpp"
#include "kit/timer.hpp"
#include "platform/backend.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"

namespace orvalis::testing {

namespace hc = platform::headless_control;

struct Rgb {
    int r, g, b;
};

inline Rgb rgbOf(uint32_t p) {
    return {platform::redOf(p), platform::greenOf(p), platform::blueOf(p)};
}

// The shell as the kit sees it, in a plain value a test sets; the screen is
// faded in.
struct TestShell {
    float fade = 0.0f;
};
inline TestShell testShell;

// One alpha-blending step, as the drawing layer composes a source over the screen.
inline int blendLevel(int dst, int src, float a) {
    return int(dst + (src - dst) * a + 0.5f);
}

class WidgetTest : public ::testing::Test {
  protected:
    static constexpr int32_t startClock = 100000;

    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        hc::reset();
        ASSERT_TRUE(platform::openGraphics(1024, 768, 0, 60));
        platform::setBlend(platform::Blend::alpha);
        platform::setColour(255, 255, 255);
        platform::setAlpha(1.0f);
        platform::setImageFont(nullptr);
        hc::setClock(startClock);
        hc::setFramePeriodMs(0); // the clock moves only when a test moves it
        testShell = TestShell{};
        shellFade = &testShell.fade;
        mouse = TMouse::Create("no-such-pointer.png", 40, 43, 2, 21, 4);
        timer = TTimer::create(60.0f);
        timer->delta = 1.0f;
        gameText = std::make_shared<TGameText>(u"no-such-pack.dat");
        sfx = std::make_shared<TSfx>();
        armClickSounds();
        clearTo(100, 100, 100);
    }

    void TearDown() override {
        sfx.reset();
        gameText.reset();
        timer.reset();
        mouse.reset();
        shellFade = nullptr;
        hc::reset();
    }

    // Fresh click sounds 4 and 5, none of them playing.
    void armClickSounds() {
        sfx->clicks = std::make_shared<TSounds>();
        for (int n : {4, 5}) {
            auto stream = platform::bankStream(silentWav());
            sfx->clicks->add(stream.get(), n);
        }
    }
    bool clickPlayed(int n) { return sfx->clicks->playing(n) != 0; }

    static platform::BankRef silentWav() {
        const uint32_t frames = 44100; // one second keeps it playing through a test
        auto bank = std::make_shared<platform::Bank>(44 + frames * 2, uint8_t(0));
        size_t at = 0;
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                (*bank)[at++] = uint8_t(v >> (8 * i));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i)
                (*bank)[at++] = uint8_t(t[i]);
        };
        tag("RIFF"), put(36 + frames * 2, 4), tag("WAVE");
        tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2),
            put(16, 2);
        tag("data"), put(frames * 2, 4);
        return bank;
    }

    void clearTo(int r, int g, int b) {
        platform::setClearColour(r, g, b);
        platform::clearScreen();
    }

    // Scripted input, delivered now rather than at the next flip.
    static void deliver(hc::ScriptedEvent e) {
        e.frame = hc::frameNumber();
        hc::schedule(e);
        platform::pumpEvents();
    }
    static hc::ScriptedEvent event(hc::EventKind kind, int x = 0, int y = 0) {
        hc::ScriptedEvent e{};
        e.kind = kind;
        e.x = x;
        e.y = y;
        return e;
    }
    static void movePointer(int x, int y) { deliver(event(hc::EventKind::move, x, y)); }
    static void press(int button) { deliver(event(hc::EventKind::press, button)); }
    static void release(int button) { deliver(event(hc::EventKind::release, button)); }
    static void tapKey(int vk) {
        for (auto kind : {hc::EventKind::keyDown, hc::EventKind::keyUp}) {
            hc::ScriptedEvent e = event(kind);
            e.vk = vk;
            deliver(e);
        }
    }
    static void type(const std::string& utf8) {
        hc::ScriptedEvent e = event(hc::EventKind::text);
        e.text = utf8;
        deliver(e);
    }
    // The mouse object reads the buttons as the main loop's end of frame does.
    static void clickNow(int button) {
        press(button);
        release(button);
        mouse->update();
    }
    static void readMouse() { mouse->update(); }

    static void advanceClock(int ms) { hc::setClock(platform::clockMs() + ms); }

    // Presents the canvas and returns it; the canvas itself is left as it was.
    static const platform::Pixmap& present() {
        platform::flip(platform::Sync::off);
        return hc::presented();
    }

    static platform::ImageFontRef dejaVu(int size, int style) {
        return platform::loadImageFont(
            std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), size, style);
    }
};

// Expect a channel value within a small rounding tolerance.
#define EXPECT_LEVEL(actual, expected) EXPECT_NEAR(double(actual), double(expected), 3.0)

} // namespace orvalis::testing
