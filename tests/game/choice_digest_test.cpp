// The computer's choices, pinned as an engine pins its bench signature: two
// seeded games per pair of strengths in each style, played with no shared
// object as ai_match plays them, and one digest of every choice with the
// survivors it was drawn from.
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "game/game.hpp"
#include "platform/backend.hpp"
#include "seeded_match.hpp"

namespace orvalis::testing {
namespace {

// The "Choice digest" line of `build/bench/ai_match --games 2 --seed 1`.
constexpr uint64_t pinnedDigest = 0x459608f2fc2db351ull;

std::string hex(uint64_t v) {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << v;
    return out.str();
}

TEST(ChoiceDigestTest, SeededGamesMakeThePinnedChoices) {
    platform::initPlatform(platform::BackendKind::headless);
    ASSERT_FALSE(TGame::onScreen())
        << "the seeded games run with no system object, as ai_match runs them";
    const uint64_t digest = choiceDigest({styleDragon, styleSnake, styleTiger}, deckSmall, 2, 1);
    EXPECT_EQ(hex(digest), hex(pinnedDigest))
        << "The computer's choices changed. If that is intended, measure the strengths with "
           "`build/bench/ai_match --games 200`, then store the new digest (the \"Choice digest\" "
           "line of "
           "`build/bench/ai_match --games 2 --seed 1`, here "
        << hex(digest) << ") as pinnedDigest in tests/game/choice_digest_test.cpp.";
}

} // namespace
} // namespace orvalis::testing
