#pragma once
// The shell on the headless backend, in a fresh program folder of its own:
// the real start-up and main loop, driven frame by frame with scripted input.
// Each test writes the data files it needs; by default the folder holds only
// a valid "data.dat".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/media_pack.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/text_box.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"
#include "shell/high_score.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"
#include "shell/velomar.hpp"

namespace orvalis::testing {

namespace hc = platform::headless_control;
namespace fs = std::filesystem;

// A table whose every entry is easy to beat: score 0 against the Human with the
// large deck, and Solitaire durations of an hour with the small deck.
inline HighScoreTable easyTable() {
    HighScoreTable t;
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 10; ++p) {
            THighScore& e = t[size_t(s)][size_t(p)];
            e.name = u"Entry" + platform::fromUtf8(std::to_string(s * 100 + p));
            e.colour = 1;
            e.opponent = 0;
            e.deck = s == 4 ? 0 : 1;
            e.duration = 3600;
            e.score = 0;
        }
    return t;
}

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> textLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvalis-shell-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldDir_ = fs::current_path();
        fs::current_path(dir_);
        platform::initPlatform(platform::BackendKind::headless);
        resetWorld();
    }

    void TearDown() override {
        releaseShared();
        hc::reset();
        fs::current_path(oldDir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh program folder holding only a valid "data.dat", and a fresh backend.
    void resetWorld() {
        releaseShared();
        hc::reset();
        hc::setClock(100000);
        // With the 2 ms sleep of every frame, a frame lasts one target frame.
        hc::setFramePeriodMs(1000.0 / 60.0 - 2.0);
        hc::setFlipBudget(20000);
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove_all(entry.path());
        writeBytes("data.dat", high_score_file::encode(easyTable(), [] { return 7; }));
    }

    static void releaseShared() { releaseSharedObjects(); }

    // An opaque image file of one colour, cells stacked downward.
    static void writeImage(const std::string& path, int w, int h, uint32_t argb) {
        fs::create_directories(fs::path(path).parent_path());
        platform::Pixmap pm(w, h, argb);
        if (path.ends_with(".png"))
            ASSERT_TRUE(platform::savePng(pm, path));
        else
            ASSERT_TRUE(platform::saveJpeg(pm, path, 85));
    }

    // The board backgrounds a game needs, in a media pack.
    void writeMediaPack() {
        std::vector<std::string> files;
        for (const char* name :
             {"bg_dragon.jpg", "bg_snake.jpg", "bg_tiger.jpg", "bg_solitaire.jpg"}) {
            std::string path = "packsrc/" + std::string(name);
            writeImage(path, 16, 16, 0xff204060);
            files.push_back(path);
        }
        ASSERT_TRUE(buildPack(passPhrase(), 1, "data2.dat", files));
    }

    // The drop-down strip, opaque in every cell, so its hit tests work.
    void writeDropDownStrip() { writeImage("gfx/gui_ddm.png", 161, 32 * 7, 0xff808080); }

    void start() { startUp(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runFrame();
    }
    // Runs frames until no screen fade runs; false when it never ends.
    bool settle(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (system->transInc == 0 && system->status != statusStartUp) return true;
            runFrame();
        }
        return system->transInc == 0;
    }
    void runUntilStatus(int status, int limit = 600) {
        for (int i = 0; i < limit && system->status != status && !system->exitgame; ++i)
            runFrame();
        ASSERT_EQ(system->status, status);
    }

    // Events are delivered at the pump of the current frame's flip.
    static void schedule(hc::EventKind kind, int x = 0, int y = 0, int vk = 0,
                         std::string text = {}) {
        hc::ScriptedEvent e;
        e.frame = hc::frameNumber();
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.vk = vk;
        e.text = std::move(text);
        hc::schedule(e);
    }
    // A click delivered at the end of the next frame: the screens see it one frame later.
    static void click(int x, int y) {
        schedule(hc::EventKind::move, x, y);
        schedule(hc::EventKind::press, 1);
        schedule(hc::EventKind::release, 1);
    }
    static void moveTo(int x, int y) { schedule(hc::EventKind::move, x, y); }
    static void tapKey(int vk) {
        schedule(hc::EventKind::keyDown, 0, 0, vk);
        schedule(hc::EventKind::keyUp, 0, 0, vk);
    }
    static void typeText(const std::string& utf8) { schedule(hc::EventKind::text, 0, 0, 0, utf8); }
    // Clicks a spot and runs the frames until a screen has acted on it.
    void clickAndRun(int x, int y) {
        click(x, y);
        frames(3);
    }

    // Start-up, then a click on the introduction, until the main menu is fully shown.
    void toMainMenu(bool played = true) {
        if (played) writeText("options.dat", "played:\t1\r\n");
        start();
        frames(5);
        clickAndRun(10, 10);
        runUntilStatus(statusMainMenu);
        ASSERT_TRUE(settle());
    }

    static int exitCodeOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const platform::ProgramExit& e) {
            return e.code;
        }
        return -100; // no exit
    }

    std::string dir_;
    fs::path oldDir_;
};

} // namespace orvalis::testing
