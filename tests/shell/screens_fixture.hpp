#pragma once
// The option, credits and help screens on the headless shell: the files those
// screens show (backgrounds, drop-down strip, tip box, help pages, songs) and
// the clicks that reach them.
#include <cstdint>
#include <string>

#include "kit/ddm.hpp"
#include "platform/audio.hpp"
#include "shell_fixture.hpp"

namespace orvalis::testing {

// Background colours that tell the screens apart in a presented frame.
constexpr uint32_t menuBg = 0xff203080;
constexpr uint32_t circleBg = 0xff602010;
constexpr uint32_t tipBoxBg = 0xff10c010;

// A silent 8-bit mono PCM song; the loader picks the format by its bytes, not its name.
inline void writeSong(const std::string& path, int seconds) {
    fs::create_directories(fs::path(path).parent_path());
    const uint32_t rate = 8000, data = rate * uint32_t(seconds);
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    tag("data");
    u32(data);
    b.insert(b.end(), data, uint8_t(128));
    writeBytes(path, b);
}

class ScreensTest : public ShellTest {
  protected:
    static constexpr int menuOptionY(int k) { return TSystem::menuY + 15 + 40 * k + 3; }

    void writeBackgrounds() {
        writeImage("gfx/bg_menu.jpg", 64, 64, menuBg); // only its corner is looked at
        writeImage("gfx/bg_circle.jpg", 64, 64, circleBg);
    }
    void writeSongs() {
        writeSong("sfx/theme_loop.ogg", 2);
        writeSong("sfx/game1.ogg", 30);
        writeSong("sfx/game2.ogg", 30);
    }

    // From a fresh start with these option lines to the options screen, by clicks.
    void toOptions(const std::string& options = "") {
        writeDropDownStrip();
        writeText("options.dat", "played:\t1\r\n" + options);
        start();
        frames(5);
        clickAndRun(10, 10);
        runUntilStatus(statusMainMenu);
        ASSERT_TRUE(settle());
        clickAndRun(TSystem::menuX, menuOptionY(3));
        runUntilStatus(statusOptions);
        ASSERT_TRUE(settle());
    }
    // The options screen's button for sub-screen 5, 6 or 7, then its menus built.
    void toSubScreen(int status) {
        clickAndRun(545, 320 + 40 * (status - statusAudioOptions) + 3);
        runUntilStatus(status);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(system->ddmSet);
    }

    static int headerY(int id) { return 324 + 40 * (id - 1); }
    // Opens menu `id` by its header and picks the item.
    void choose(int id, int item) {
        clickAndRun(700, headerY(id) + 10);
        clickAndRun(700, headerY(id) + 32 * (item + 1) + 10);
    }
    std::shared_ptr<TDdmMenu> menu(int id) { return system->ddmSet->menuList.at(size_t(id - 1)); }
    int selected(int id) {
        auto m = menu(id);
        return m->selItem ? m->selItem->num : -1;
    }

    static uint32_t pixel(int x, int y) { return hc::presented().at(x, y); }
    // JPEG colours are near, not exact.
    static bool near(uint32_t a, uint32_t b) {
        auto close = [](int u, int v) { return u - v < 24 && v - u < 24; };
        return close(platform::redOf(a), platform::redOf(b)) &&
               close(platform::greenOf(a), platform::greenOf(b)) &&
               close(platform::blueOf(a), platform::blueOf(b));
    }
    // Bright, nearly white pixels in a rectangle: drawn text in style 1.
    static int whitePixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t p = pixel(x, y);
                n += platform::redOf(p) > 200 && platform::greenOf(p) > 200 &&
                     platform::blueOf(p) > 200;
            }
        return n;
    }
};

} // namespace orvalis::testing
