// A right click on a shell screen's menu option acts as a left click does.
#include <ostream>

#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

// One screen and a point on one of its options. observed reads the value the click should change,
// and expected is that value afterwards.
struct RightClickCase {
    const char* name;
    int status; // the screen; statusStartUp the first-run welcome of the main menu
    int x, y;   // a point on the option
    int (*observed)();
    int expected;
};

// GoogleTest prints a failing parameter with this, so a case shows by its name instead of raw
// bytes.
void PrintTo(const RightClickCase& c, std::ostream* os) {
    *os << c.name;
}

int nextStatus() {
    return system->transStatus;
}
int playedFlag() {
    return system->played;
}
int helpPage() {
    return system->tutNum;
}

// Y of main-menu option k, 3 px into its 40 px row. Option 3 (options) lies at menuY + 15 + 120 +
// 3 = menuY + 138.
constexpr int menuOptionY(int k) {
    return TSystem::menuY + 15 + 40 * k + 3;
}

const RightClickCase rightClickCases[] = {
    {"WelcomeMainMenu", statusStartUp, 666, 488, playedFlag, 1},
    {"MainMenuOptions", statusMainMenu, TSystem::menuX, menuOptionY(3), nextStatus, statusOptions},
    {"SetUpMainMenu", statusGameSetup, 720, 483, nextStatus, statusMainMenu},
    {"OptionsAudio", statusOptions, 545, 323, nextStatus, statusAudioOptions},
    {"AudioOptions", statusAudioOptions, 535, 483, nextStatus, statusOptions},
    {"HighScoresMenu", statusHighScores, 512, 658, nextStatus, statusMainMenu},
    {"CreditsMainMenu", statusCredits, 512, 678, nextStatus, statusMainMenu},
    {"HelpNext", statusHelp, 590, 658, helpPage, 2},
    {"NetworkGameMenu", statusNetworkSetup, 670, 388, nextStatus, statusGameSetup},
};

class RightClickTest : public ShellTest, public ::testing::WithParamInterface<RightClickCase> {
  protected:
    // Button 2 is the right button. It is pressed and released at the point after the move.
    static void rightClick(int x, int y) {
        schedule(hc::EventKind::move, x, y);
        schedule(hc::EventKind::press, 2);
        schedule(hc::EventKind::release, 2);
    }
};

TEST_P(RightClickTest, ActsAsALeftClick) {
    const RightClickCase& c = GetParam();
    writeDropDownStrip();
    // The welcome case starts without "played:\t1" so the first-run welcome is shown. Every other
    // case starts from a fully shown main menu.
    toMainMenu(c.status != statusStartUp);
    if (c.status != statusStartUp && c.status != statusMainMenu) {
        system->setStatus(c.status);
        runUntilStatus(c.status);
        ASSERT_TRUE(settle());
    }
    // The value must differ before the click, so a pass can only come from the click itself.
    ASSERT_NE(c.observed(), c.expected);
    rightClick(c.x, c.y);
    // The click arrives at the end of the next frame and a screen acts one frame later, so three
    // frames are enough.
    frames(3);
    EXPECT_EQ(c.observed(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ShellScreens, RightClickTest, ::testing::ValuesIn(rightClickCases),
                         [](const ::testing::TestParamInfo<RightClickCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace orvalis::testing
