// The screens set on the round background, as a player sees them: the
// high-score screen's highlighted line while a name is typed, and the help
// pages' panel.
#include "contrast.hpp"
#include "game/layout.hpp"
#include "kit/text_box.hpp"
#include "kit/text_tables.hpp"
#include "kit/text_utils.hpp"
#include "play_fixture.hpp"

#include <string>
#include <vector>

namespace orvalis::testing {
namespace {

struct Entry {
    const char* name;
    int style, opponent, deck, duration, score;
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name;
}

class HighlightCase : public PlayTest, public ::testing::WithParamInterface<Entry> {};

// The white texts of the line and the typed name in black, each against the
// highlight behind it, in a frame with the text cursor blinked off.
TEST_P(HighlightCase, EveryTextOfTheHighlightedLineReads) {
    const Entry& e = GetParam();
    toMainMenu();
    system->updateScore(yang, e.opponent, e.deck, e.duration, e.score, e.style);
    ASSERT_EQ(system->updateScores, 1);
    system->setStatus(statusHighScores);
    runUntilStatus(statusHighScores);
    const TTextBox& box = *system->inputBox[yang];
    ASSERT_TRUE(runUntil([&] { return box.active && !box.showCursor; }, 100));

    const int place = std::stoi(platform::toUtf8(system->scoreSlot[yang]));
    const int y = 255 + 30 * place;
    const THighScore& row = system->hscore[size_t(e.style)][size_t(place)];
    std::vector<Label> labels = {
        {number(place) + u".", 290, y, 1, 1},
        // Drawn without an outline by the text box; covered here with one.
        {box.t1 + box.t2, 330, y, 1, 2},
        {deckSizeNames[size_t(row.deck)], 480, y, 1, 1},
    };
    if (e.style == styleSolitaire) {
        labels.push_back({timer->getTime(int(row.duration), true, false), 560, y, 1, 1});
    } else {
        labels.push_back({playerTypeNames[size_t(row.opponent)], 560, y, 1, 1});
        labels.push_back({number(row.score), 705, y, 1, 1});
    }
    const platform::Pixmap shot = hc::presented();
    const std::vector<bool> cover = textCover(labels);
    for (const Label& l : labels) {
        const Backdrop band = backdropOf(l, shot, cover);
        const bool black = l.style == 2;
        const double ratio = black ? band.blackContrast() : band.whiteContrast();
        EXPECT_GE(ratio, 4.5) << (black ? "black" : "white") << " \"" << platform::toUtf8(l.txt)
                              << "\" on " << ::testing::PrintToString(band);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, HighlightCase,
                         ::testing::Values(Entry{"Dragon", styleDragon, 4, 0, 300, 90},
                                           Entry{"Solitaire", styleSolitaire, 0, 1, 30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

using HelpPanelTest = PlayTest;

// Each page leaves the background bare from the fine inner ring outwards.
TEST_F(HelpPanelTest, EveryPageStaysWithinTheRoundBackground) {
    using namespace layout::circle;
    toMainMenu();
    system->setStatus(statusHelp);
    runUntilStatus(statusHelp);
    // The pointer is drawn last: keep it in the middle.
    hc::schedule({hc::frameNumber(), hc::EventKind::move, centreX, centreY});
    const platform::Pixmap& background = *platform::framePixels(gfx->circleImg, 0);
    for (int page = 1; page <= 4; ++page) {
        system->setHelp(page);
        frames(2);
        const platform::Pixmap& shot = hc::presented();
        int outside = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const int dx = x - centreX, dy = y - centreY;
                if (dx * dx + dy * dy < innerRing * innerRing) continue;
                if ((shot.at(x, y) & 0xFFFFFFu) != (background.at(x, y) & 0xFFFFFFu)) ++outside;
            }
        EXPECT_EQ(outside, 0) << "page " << page << ": pixels drawn over the rim and beyond";
    }
}

} // namespace
} // namespace orvalis::testing
