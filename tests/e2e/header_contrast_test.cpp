// The game screen's header as a player sees it: Yang's white and Yin's black
// texts read equally well on the panels behind them.
//
// Both fills are measured against each panel (contrast.hpp). They are even
// at a panel luminance of about 0.18, where both reach 4.58; a minimum of 4.5
// for both holds them there.
#include "contrast.hpp"
#include "play_fixture.hpp"

#include <vector>

namespace orvalis::testing {
namespace {

class HeaderContrastTest : public PlayTest {
  protected:
    // Both fills against the panel under each label, on the frame shown.
    static void expectReadable(const std::vector<Label>& labels, const char* screen) {
        const platform::Pixmap shot = hc::presented();
        const std::vector<bool> cover = textCover(labels);
        for (const Label& l : labels) {
            const Backdrop panel = backdropOf(l, shot, cover);
            SCOPED_TRACE(::testing::Message() << screen << ": \"" << platform::toUtf8(l.txt)
                                              << "\" on panel " << ::testing::PrintToString(panel));
            EXPECT_GE(panel.whiteContrast(), 4.5) << "Yang's white text";
            EXPECT_GE(panel.blackContrast(), 4.5) << "Yin's black text";
        }
    }

    // The score table's numbers as the screen sets them.
    static std::vector<Label> scoreTable(const TGame& g) {
        gameText->setFont(1);
        std::vector<Label> t = {{u"Yang", 560, 83, 1, yang}, {u"Yin", 560, 117, 1, yin}};
        for (int p = yang; p <= yin; ++p)
            for (int e = kindWood; e <= kindWater; ++e) {
                const int y = p == yang ? 83 : 117;
                const int seng = g.score[e][kindSeng][p], ko = g.score[e][kindKo][p];
                int x = g.scorePosX[size_t(e - kindWood)] + (seng >= 10 ? 2 : 0);
                const Text sengText = platform::fromUtf8(std::to_string(seng) + "/");
                t.push_back({sengText, x, y, 1, p});
                x += platform::textWidth(drawableText(sengText)) + 2 + (ko >= 10 ? 2 : 0);
                t.push_back({platform::fromUtf8(std::to_string(ko)), x, y, 1, p + 1});
            }
        return t;
    }
};

struct Mover {
    const char* name;
    int yinLevel;
};

void PrintTo(const Mover& m, std::ostream* os) {
    *os << m.name;
}

class HeaderContrastCase : public HeaderContrastTest,
                           public ::testing::WithParamInterface<Mover> {};

// The frame in which Yin's turn begins, after Yang's first placement.
TEST_P(HeaderContrastCase, BothStylesReadOnTheHeaderAndTheScorePanel) {
    const Mover& m = GetParam();
    writeOptions("gameStyle:\t1\r\ndeckSize:\t0\r\nyangPlayer:\t0\r\nyinPlayer:\t" +
                 std::to_string(m.yinLevel) + "\r\nplayerPrompt:\t1\r\n");
    toMainMenu();
    startGameFromMenu();
    TGame& g = *game;
    const bool computer = m.yinLevel != levelHuman;
    Player yangPlayer;
    // A computer's turn is drawn once before its search; a hotseat turn waits behind its prompt.
    auto yinsTurnShown = [&] {
        return g.plr == yin && !system->effectsInProgress &&
               (computer ? g.cpuActive == 1 : g.showPrompt == 1);
    };
    ASSERT_TRUE(runUntil(yinsTurnShown, 200, [&] {
        yangPlayer.step();
        runFrame();
    })) << state();
    if (!computer) frames(1);
    ASSERT_EQ(g.moveCpuTile, 0);
    std::vector<Label> labels = {
        {u"Yin Turn", 180, 14, 0, yin},
        {u"Tiles in deck: " + platform::fromUtf8(std::to_string(g.deckSize[yin])), 330, 16, 1, yin},
        // The client's line while the host moves.
        {u"Opponent turn, please wait...", 180, 14, 0, yin, false},
    };
    // Over the empty sockets of Yin's hand.
    labels.push_back(computer ? Label{u"(CPU - Master)", 180, 44, 1, yin}
                              : Label{u"Click to start your turn", 180, 54, 0, yin});
    for (const Label& l : scoreTable(g))
        labels.push_back(l);
    expectReadable(labels, m.name);
}

INSTANTIATE_TEST_SUITE_P(Yin, HeaderContrastCase,
                         ::testing::Values(Mover{"Hotseat", levelHuman}, Mover{"Master", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvalis::testing
