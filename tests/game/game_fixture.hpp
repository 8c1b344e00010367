#pragma once
// A bare game on the headless backend for the rule tests: no images, no
// sounds, no media pack. The board starts empty and Yang is to move; each
// test lays out the tiles it needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "game/game.hpp"
#include "game/pending_hooks.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/message_queue.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace orvalis::testing {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        platform::seedRandom(20240601);
        createSharedObjects();
        system = std::make_shared<TSystem>();
        TSpark::destroyAll();
        TYinYang::destroyAll();
        pendingHookCalls = PendingHookCalls{};
        g = std::make_shared<TGame>();
        g->style = styleTiger;
        g->plr = yang;
        g->plrLevel = {0, 0, 0};
    }

    void TearDown() override {
        g.reset();
        releaseSharedObjects();
    }

    void put(int c, int r, int owner, int element, int value = 1) {
        g->setBoardTile(c, r, owner, element, value, 0);
        g->tiles[c][r].alpha = 1.0f;
    }

    // Puts a tile on the board and resolves it as a move of its owner.
    void play(int c, int r, int owner, int element, int value = 1, int visual = 0) {
        g->plr = owner;
        put(c, r, owner, element, value);
        g->checkTiles(c, r, visual);
    }

    const TTile& at(int c, int r) const { return g->tiles[c][r]; }

    // The sparks of the burst at (x, y): every spark of a burst starts within
    // 77 pixels of its tile on each axis, and tiles lie 90 or more apart.
    static std::vector<TSpark> sparksAt(int x, int y) {
        std::vector<TSpark> out;
        for (const TSpark& s : sparkList)
            if (std::abs(s.originX - x) <= 80 && std::abs(s.originY - y) <= 80) out.push_back(s);
        return out;
    }

    std::vector<Text> messages() const {
        std::vector<Text> out;
        for (const TMessage& m : g->messageQ->messageList) out.push_back(m.txt);
        return out;
    }

    std::shared_ptr<TGame> g;
};

} // namespace orvalis::testing
