#pragma once
// A bare game on the headless backend for the rule tests: no images, no
// sounds, no media pack. The board starts empty and Yang is to move; each
// test lays out the tiles it needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/spark.hpp"
#include "game/yin_yang.hpp"
#include "kit/message_queue.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

namespace orvalis::testing {

// An empty folder of the running test's own, made the working folder while
// it lives: the quick save is read and written there, and parallel tests must
// not see each other's files.
class WorkFolder {
  public:
    WorkFolder() : old_(std::filesystem::current_path()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("orvalis_") + test->test_suite_name() + "_" + test->name() +
                           "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
        for (char& ch : name)
            if (ch == '/') ch = '_'; // parameterised names hold slashes
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~WorkFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path old_, path_;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::initPlatform(platform::BackendKind::headless);
        platform::seedRandom(20240601);
        createSharedObjects();
        system = std::make_shared<TSystem>();
        TSpark::destroyAll();
        TYinYang::destroyAll();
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
        for (const TMessage& m : g->messageQ->messageList)
            out.push_back(m.txt);
        return out;
    }

    std::shared_ptr<TGame> g;
};

} // namespace orvalis::testing
