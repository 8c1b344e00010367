// A right click on a shell screen's menu option acts as a left click does.
#include <ostream>

#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

struct RightClickCase {
    const char* name;
    int status;   // the screen; 0 the first-run welcome of the main menu
    int x, y;     // a point on the option
    int (*observed)();
    int expected;
};

void PrintTo(const RightClickCase& c, std::ostream* os) { *os << c.name; }

int nextStatus() { return system->transStatus; }
int playedFlag() { return system->played; }
int helpPage() { return system->tutNum; }

constexpr int menuOptionY(int k) { return TSystem::menuY + 15 + 40 * k + 3; }

const RightClickCase rightClickCases[] = {
    {"WelcomeMainMenu", 0, 666, 488, playedFlag, 1},
    {"MainMenuOptions", 1, TSystem::menuX, menuOptionY(3), nextStatus, 4},
    {"SetUpMainMenu", 3, 720, 483, nextStatus, 1},
    {"OptionsAudio", 4, 545, 323, nextStatus, 5},
    {"AudioOptions", 5, 535, 483, nextStatus, 4},
    {"HighScoresMenu", 8, 512, 658, nextStatus, 1},
    {"CreditsMainMenu", 9, 512, 678, nextStatus, 1},
    {"HelpNext", 2, 590, 658, helpPage, 2},
    {"NetworkGameMenu", 14, 670, 388, nextStatus, 3},
};

class RightClickTest : public ShellTest, public ::testing::WithParamInterface<RightClickCase> {
protected:
    static void rightClick(int x, int y) {
        schedule(hc::EventKind::move, x, y);
        schedule(hc::EventKind::press, 2);
        schedule(hc::EventKind::release, 2);
    }
};

TEST_P(RightClickTest, ActsAsALeftClick) {
    const RightClickCase& c = GetParam();
    writeDropDownStrip();
    toMainMenu(c.status != 0);
    if (c.status > 1) {
        system->setStatus(c.status);
        runUntilStatus(c.status);
        ASSERT_TRUE(settle());
    }
    ASSERT_NE(c.observed(), c.expected);
    rightClick(c.x, c.y);
    frames(3);
    EXPECT_EQ(c.observed(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ShellScreens, RightClickTest, ::testing::ValuesIn(rightClickCases),
                         [](const ::testing::TestParamInfo<RightClickCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvalis::testing
