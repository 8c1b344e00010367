#pragma once
// A fresh headless backend with 1024x768 graphics open, and a scratch folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/backend.hpp"
#include "platform/gfx.hpp"

namespace orvalis::platform::testing {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        initPlatform(BackendKind::headless);
        headless_control::reset();
        openGraphics(1024, 768, 0, 60);
    }
    void TearDown() override {
        headless_control::reset();
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    }
    // A private folder for files the test writes, removed afterwards.
    std::string scratch() {
        if (scratch_.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "orvalis-XXXXXX").string();
            if (mkdtemp(tmpl.data())) scratch_ = tmpl;
        }
        return scratch_ + "/";
    }
    // The canvas as the next flip presents it.
    const Pixmap& present() {
        flip(Sync::off);
        return headless_control::presented();
    }

  private:
    std::string scratch_;
};

inline bool near(uint32_t p, int r, int g, int b, int tolerance = 2) {
    return std::abs(redOf(p) - r) <= tolerance && std::abs(greenOf(p) - g) <= tolerance &&
           std::abs(blueOf(p) - b) <= tolerance;
}

} // namespace orvalis::platform::testing
