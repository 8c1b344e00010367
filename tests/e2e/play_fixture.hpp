#pragma once
// The whole program on the headless backend, in a copy of the generated
// program folder (images, sounds, media pack, tips and high scores), driven
// frame by frame through the real start-up and main loop with scripted
// clicks. The fake clock runs three target frames per frame, so flights,
// fades and effects take a third of the frames and a whole game stays quick.
//
// Player is a scripted human at the mouse: it looks at the screen's state as
// a player looks at the screen (prompt, dialog, hand, valid slots) and clicks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "game/game.hpp"
#include "kit/dialog.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/message_queue.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/font.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace orvalis::testing {

namespace hc = platform::headless_control;
namespace fs = std::filesystem;

inline constexpr double framePeriodMs = 3 * 1000.0 / 60.0;

// Delivered at the end of this frame: the screens see it in the next one.
inline void click(int x, int y, int button = 1) {
    int64_t f = hc::frameNumber();
    hc::schedule({f, hc::EventKind::move, x, y});
    hc::schedule({f, hc::EventKind::press, button});
    hc::schedule({f, hc::EventKind::release, button});
}

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* gameDir = std::getenv("ORVALIS_GAME_DIR");
        ASSERT_NE(gameDir, nullptr) << "ORVALIS_GAME_DIR names the generated program folder";
        char tmpl[] = "/tmp/orvalis-play-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* part : {"gfx", "sfx", "data.dat", "data2.dat", "tips.dat"})
            fs::copy(fs::path(gameDir) / part, dir_ / fs::path(part), fs::copy_options::recursive);
        oldDir_ = fs::current_path();
        fs::current_path(dir_);
        platform::initPlatform(platform::BackendKind::headless);
        hc::reset();
        hc::setClock(100000);
        // The 2 ms sleep of every frame is part of its period.
        hc::setFramePeriodMs(framePeriodMs - 2.0);
        hc::setFlipBudget(200000);
    }

    void TearDown() override {
        releaseSharedObjects();
        hc::reset();
        if (oldDir_.empty()) return;
        fs::current_path(oldDir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void writeOptions(const std::string& lines) {
        std::ofstream out("options.dat", std::ios::binary | std::ios::trunc);
        out << "played:\t1\r\n" << lines;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            runFrame();
    }
    // Frames (or the given step) until done holds, at most limit of them.
    bool runUntil(const std::function<bool()>& done, int limit,
                  const std::function<void()>& step = {}) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (step)
                step();
            else
                runFrame();
        }
        return done();
    }
    bool settled() const { return system->transInc == 0.0f && system->status != statusStartUp; }
    void runUntilStatus(int status, int limit = 400) {
        ASSERT_TRUE(runUntil([&] { return system->status == status && settled(); }, limit))
            << "status " << system->status << " instead of " << status;
    }

    // The click, the mouse's reading of it, and the frame whose screen acts on it.
    void clickAndRun(int x, int y, int button = 1) {
        click(x, y, button);
        frames(3);
    }

    // A menu option's text centred on x, its top at y.
    void clickOption(const Text& txt, int x, int y, bool centred) {
        gameText->setFont(0);
        int w = platform::textWidth(drawableText(txt));
        int h = platform::textHeight(drawableText(txt));
        clickAndRun(centred ? x : x + w / 2, y + h / 2);
    }

    // Start-up, the introduction clicked away, the main menu shown.
    void toMainMenu() {
        startUp();
        frames(5);
        clickAndRun(10, 10);
        runUntilStatus(statusMainMenu);
    }

    // From the main menu through the set-up screen into the game, up to the
    // end of the game's own fade-in, when input opens.
    void startGameFromMenu() {
        clickOption(u"NEW GAME", TSystem::menuX, TSystem::menuY + 15, true);
        runUntilStatus(statusGameSetup);
        clickOption(u"PLAY GAME", 530, 480, false);
        runUntilStatus(statusGameScreen);
        ASSERT_TRUE(game);
        ASSERT_TRUE(runUntil([&] { return game->fadeInDelay == 0 && !system->lockInput; }, 400))
            << "the game's fade-in ends";
    }

    // What a failed game test shows about the game in memory.
    static std::string state() {
        if (!game) return "no game";
        const TGame& g = *game;
        // A stream, not string sums: GCC 12 warns falsely (-Wrestrict) on those.
        std::ostringstream s;
        s << "status " << system->status << " plr " << g.plr << " level " << g.plrLevel[g.plr]
          << " curTile " << g.curTile << " nextTurn " << g.nextTurn << " prompt " << g.showPrompt
          << " flying " << g.moveCpuTile << " lock " << system->lockInput << " effects "
          << system->effectsInProgress << " moveC " << g.moveC << " transition "
          << system->transition << " decks " << g.deckSize[1] << "/" << g.deckSize[2] << " hand";
        for (int p = 1; p <= 2; ++p)
            for (int i = 1; i <= 3; ++i)
                s << " " << g.hand[i][p].element;
        return s.str();
    }

    fs::path dir_;
    fs::path oldDir_;
};

// A human at this computer: one step of its turn per call, clicking what a
// player would click. Returns false when it had nothing to do.
class Player {
  public:
    bool step() {
        TGame& g = *game;
        if (system->status != statusGameScreen || !settledScreen() || system->effectsInProgress ||
            system->lockInput)
            return false;
        if (g.plrLevel[g.plr] != levelHuman || g.nextTurn || g.moveCpuTile) return false;
        if (g.showPrompt && g.style != styleSolitaire) {
            ++prompts;
            tap(40, 600); // off the board, the hand and the buttons
            return true;
        }
        if (g.tutDialog) {
            ++helpDialogs;
            tap(g.tutDialog->x + 350 + 10, g.tutDialog->y + 210 + 8);
            return true;
        }
        if (g.curTile == 0) {
            int slot = pickSlot(g);
            if (slot == 0) return false;
            const TTile& h = g.hand[slot][g.plr];
            tap(h.x, h.y);
            return true;
        }
        int c = 0, r = 0;
        if (!target(g, c, r)) {
            tap(512, 120); // the hand band: put it back and choose again
            ++returns;
            return true;
        }
        tap(g.tiles[c][r].x, g.tiles[c][r].y);
        ++placements;
        return true;
    }

    int prompts = 0;
    int helpDialogs = 0;
    int placements = 0;
    int returns = 0;

  private:
    static bool settledScreen() { return system->transInc == 0.0f; }

    void tap(int x, int y) {
        click(x, y);
        for (int i = 0; i < 2; ++i)
            runFrame();
    }

    // An element or Orvalis tile first; a yin-yang or move tile when it can act.
    int pickSlot(const TGame& g) const {
        int special = 0;
        for (int s = 1; s <= 3; ++s) {
            const TTile& h = g.hand[s][g.plr];
            if (h.element == kindNone) continue;
            if (h.element != kindYinYang && h.element != kindMove) return s;
            if (special == 0 && canAct(g, h.element) && s != refused_) special = s;
        }
        return special;
    }

    static bool canAct(const TGame& g, int kind) {
        for (int r = 1; r <= boardRows; ++r)
            for (int c = 1; c <= boardColumns; ++c) {
                const TTile& t = g.tiles[c][r];
                if (kind == kindYinYang && t.plr != noPlayer && t.alpha >= 1.0f) return true;
                if (kind == kindMove && t.plr == g.plr && t.alpha >= 1.0f) return true;
            }
        return false;
    }

    bool target(const TGame& g, int& c, int& r) {
        const int kind = g.hand[g.curTile][g.plr].element;
        for (int row = 1; row <= boardRows; ++row)
            for (int col = 1; col <= boardColumns; ++col) {
                const TTile& t = g.tiles[col][row];
                if (t.x == 0) continue;
                bool ok = kind == kindYinYang ? t.plr != noPlayer && t.alpha >= 1.0f
                          : kind == kindMove  ? t.plr == g.plr && t.alpha >= 1.0f
                                              : t.valid != 0;
                if (ok) {
                    c = col;
                    r = row;
                    return true;
                }
            }
        refused_ = g.curTile;
        return false;
    }

    int refused_ = 0;
};

} // namespace orvalis::testing
