// The main menu with its first-run welcome, and the game set-up screen.
#include "kit/ddm.hpp"
#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

using MenuTest = ShellTest;

// Y of menu option k, rows 40 apart: option 0 at menuY + 18, option 1 at menuY + 58.
constexpr int menuOptionY(int k) {
    return TSystem::menuY + 15 + 40 * k + 3;
}

TEST_F(MenuTest, AClickOnTheIntroductionLeadsToTheMenuWithItsWelcome) {
    start();
    frames(6);
    // played stays 0, so the menu opens with its first-run welcome.
    clickAndRun(500, 500);
    EXPECT_EQ(system->transStatus, statusMainMenu);
    runUntilStatus(statusMainMenu);
    EXPECT_EQ(system->played, 0);
}

TEST_F(MenuTest, TheWelcomesMainMenuChoiceShowsTheMenuAtOnce) {
    toMainMenu(false);
    // (666, 488) is the welcome's main-menu choice: it sets played and shows the menu with no
    // fade.
    clickAndRun(666, 485 + 3);
    EXPECT_EQ(system->played, 1);
    EXPECT_FLOAT_EQ(system->transInc, 0.0f) << "no fade";
    EXPECT_EQ(system->transStatus, statusMainMenu);
}

TEST_F(MenuTest, TheWelcomesTutorialChoiceStartsTheTutorial) {
    writeMediaPack();
    toMainMenu(false);
    // (666, 438) is the welcome's tutorial choice: a style-0 game against level 1, with played
    // left at 0.
    clickAndRun(666, 435 + 3);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->style, 0);
    EXPECT_EQ(game->size, 1);
    EXPECT_EQ(game->plrLevel[1], 0);
    EXPECT_EQ(game->plrLevel[2], 1);
    EXPECT_EQ(game->mpType, 0);
    EXPECT_EQ(system->played, 0) << "left to the game screen";
    runUntilStatus(statusGameScreen);
}

TEST_F(MenuTest, ContinueGameNeedsAGameOrAReadableQuickSave) {
    writeMediaPack();
    toMainMenu();
    // Option 1 is CONTINUE GAME; with no game and no quick save it does nothing.
    clickAndRun(TSystem::menuX, menuOptionY(1));
    EXPECT_FALSE(game) << "disabled without a game or a quick save";
    EXPECT_EQ(system->transStatus, statusMainMenu);

    // A damaged quick save leaves the option disabled and starts nothing.
    writeText("quicksave.dat", "GAME");
    // Leaving and re-entering the menu makes it read the quick-save file again.
    system->setStatus(statusCredits);
    runUntilStatus(statusCredits);
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    settle();
    EXPECT_EQ(system->savedGame, 0);
    clickAndRun(TSystem::menuX, menuOptionY(1));
    EXPECT_FALSE(game);
    EXPECT_TRUE(fs::exists("quicksave.dat")) << "a damaged quick save is left where it is";
    EXPECT_EQ(system->transStatus, statusMainMenu);
    fs::remove("quicksave.dat");

    // A game left for the menu is saved, and continues from the file once released.
    game = TGame::create(2, 1, 0, 3, 0);
    runUntilStatus(statusGameScreen);
    settle();
    system->lockInput = 0;
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    settle();
    ASSERT_TRUE(fs::exists("quicksave.dat"));
    // With the game released, CONTINUE GAME must load it from the file.
    game.reset();
    system->setStatus(statusCredits);
    runUntilStatus(statusCredits);
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    settle();
    clickAndRun(TSystem::menuX, menuOptionY(1));
    ASSERT_TRUE(game) << "continues the quick save";
    EXPECT_EQ(game->style, 2);
    EXPECT_EQ(game->size, 1);
    runUntilStatus(statusGameScreen);

    // A game in memory is returned to once its fade-in delay has passed.
    system->lockInput = 0;
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    settle();
    auto kept = game;
    // One second short of fadeInDelay the click does nothing; at fadeInDelay itself it works, so
    // the bound is inclusive.
    timer->seconds = game->fadeInDelay - 1;
    clickAndRun(TSystem::menuX, menuOptionY(1));
    EXPECT_EQ(system->transStatus, statusMainMenu) << "not before the game's fade-in delay";
    timer->seconds = game->fadeInDelay;
    clickAndRun(TSystem::menuX, menuOptionY(1));
    EXPECT_EQ(game, kept) << "returns to the game in memory";
    EXPECT_EQ(system->transStatus, statusGameScreen);
}

TEST_F(MenuTest, MenuOptionsLeadToTheirScreens) {
    struct Case {
        int k;
        int status;
    };
    // Options 0 and 2 to 5; option 1 needs a game and is tested above.
    for (Case c : {Case{0, statusGameSetup}, Case{2, statusHighScores}, Case{3, statusOptions},
                   Case{4, statusCredits}, Case{5, statusQuit}}) {
        // resetWorld gives each option a fresh start.
        resetWorld();
        toMainMenu();
        clickAndRun(TSystem::menuX, menuOptionY(c.k));
        EXPECT_EQ(system->transStatus, c.status) << "option " << c.k;
    }
}

class SetUpScreenTest : public ShellTest {
  protected:
    // Starts with played 1 plus any extra option lines, ends the intro with a click and opens the
    // set-up screen through option 0.
    void toSetUp(const std::string& options = "") {
        writeDropDownStrip();
        writeMediaPack();
        writeText("options.dat", "played:\t1\r\n" + options);
        start();
        frames(5);
        clickAndRun(10, 10);
        runUntilStatus(statusMainMenu);
        settle();
        clickAndRun(TSystem::menuX, menuOptionY(0));
        runUntilStatus(statusGameSetup);
        settle();
    }
    // Menus are numbered from 1, while menuList is indexed from 0.
    bool enabled(int id) { return system->ddmSet->menuList.at(size_t(id - 1))->enabled != 0; }
    // Opens menu `id` by its header and picks the item.
    void choose(int id, int item) {
        // Headers lie 30 px apart from y 294, and items 32 px apart below their header; choose(1,
        // 4) clicks y 304, then 464.
        int headerY = 294 + 30 * (id - 1);
        clickAndRun(700, headerY + 10);
        clickAndRun(700, headerY + 32 * (item + 1) + 10);
    }
};

TEST_F(SetUpScreenTest, TheTutorialStyleFromTheOptionsDisablesTheOtherMenus) {
    // Style 0 in the options is the tutorial.
    toSetUp("gameStyle:\t0\r\n");
    ASSERT_TRUE(system->ddmSet);
    EXPECT_TRUE(enabled(1));
    for (int id = 2; id <= 5; ++id)
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SetUpScreenTest, SolitaireEnablesOnlyTheDeckMenu) {
    toSetUp("gameStyle:\t1\r\n");
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(enabled(id), id != 5) << id << ": Yin is the Acolyte";
    // Item 4 of menu 1 sets gs to 4, after which menu 2 stays enabled and menus 3 to 5 are
    // disabled.
    choose(1, 4);
    EXPECT_EQ(system->gs, 4);
    EXPECT_TRUE(enabled(2));
    for (int id = 3; id <= 5; ++id)
        EXPECT_FALSE(enabled(id)) << id;
}

TEST_F(SetUpScreenTest, TwoHumansOverTheNetworkLeadToTheNetworkScreen) {
    toSetUp("gameStyle:\t1\r\nyinPlayer:\t0\r\n");
    EXPECT_TRUE(enabled(5));
    // Menu 5, item 1 sets mpType 1; menu 4, item 1 sets p2 to 1, which disables menu 5 but keeps
    // mpType.
    choose(5, 1);
    EXPECT_EQ(system->mpType, 1);
    choose(4, 1);
    EXPECT_EQ(system->p2, 1);
    EXPECT_FALSE(enabled(5)) << "a computer opponent disables the network menu";
    EXPECT_EQ(system->mpType, 1) << "the choice is kept";
    choose(4, 0);
    EXPECT_TRUE(enabled(5));
    // With two humans and mpType 1, the set-up button leads to the network screen and creates no
    // game.
    clickAndRun(535, 483); // "SETUP GAME"
    EXPECT_EQ(system->transStatus, statusNetworkSetup);
    EXPECT_FALSE(game);
}

TEST_F(SetUpScreenTest, PlayGameCreatesTheGameWithTheChoices) {
    // The options reach the game unchanged: style 3, size 1, levels 4 and 1.
    toSetUp("gameStyle:\t3\r\ndeckSize:\t1\r\nyangPlayer:\t4\r\nyinPlayer:\t1\r\n");
    clickAndRun(535, 483);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->style, 3);
    EXPECT_EQ(game->size, 1);
    EXPECT_EQ(game->plrLevel[1], 4);
    EXPECT_EQ(game->plrLevel[2], 1);
    runUntilStatus(statusGameScreen);
}

TEST_F(SetUpScreenTest, AButtonClickInTheFrameOfAMenuChoiceIsDropped) {
    toSetUp("gameStyle:\t1\r\n");
    // Opens menu 1: header at 294, clicked 10 below it.
    clickAndRun(700, 304); // open the style menu
    // Its last row (Solitaire, 454 to 486) lies over "MAIN MENU" at (715, 480).
    clickAndRun(720, 482);
    // The click picks Solitaire (gs 4), and the MAIN MENU button under it is not pressed in the
    // same frame.
    EXPECT_EQ(system->gs, 4);
    EXPECT_EQ(system->transStatus, statusGameSetup);
    clickAndRun(720, 482);
    EXPECT_EQ(system->transStatus, statusMainMenu) << "the next click reaches the button";
}

TEST_F(SetUpScreenTest, TheTipIsChosenOnEnteringTheScreen) {
    // Only the first line is long enough to be a tip, so it is chosen as tip 1.
    writeText("tips.dat", "Only this tip is long enough.\r\nshort\r\n");
    toSetUp();
    EXPECT_EQ(system->curTip, 1);
    system->setStatus(statusMainMenu);
    runUntilStatus(statusMainMenu);
    fs::remove("tips.dat");
    // With the file gone and the count cleared, entering the screen again chooses no tip (curTip
    // 0).
    system->tipCount = 0;
    system->setStatus(statusGameSetup);
    runUntilStatus(statusGameSetup);
    EXPECT_EQ(system->curTip, 0);
}

TEST_F(SetUpScreenTest, TheTipLineIsDrawnOnlyWithATip) {
    auto tipPixels = [] {
        int lit = 0;
        // Counts bright pixels in the band where the tip line is drawn.
        for (int y = 718; y < 740; ++y)
            for (int x = 500; x < 850; ++x)
                lit += platform::redOf(hc::presented().at(x, y)) > 200;
        return lit;
    };
    writeText("tips.dat", "A tip that is long enough.\r\n");
    toSetUp();
    frames(1);
    EXPECT_GT(tipPixels(), 0);
    // curTip 0 means no tip, and the line is no longer drawn.
    system->curTip = 0;
    frames(2);
    EXPECT_EQ(tipPixels(), 0);
}

TEST_F(SetUpScreenTest, MainMenuKeepsTheChoices) {
    toSetUp("gameStyle:\t2\r\n");
    // Menu 2, item 1 sets ds to 1.
    choose(2, 1);
    // (720, 483) is MAIN MENU; gs and ds survive the trip while the drop-down set is released.
    clickAndRun(720, 483);
    EXPECT_EQ(system->transStatus, statusMainMenu);
    runUntilStatus(statusMainMenu);
    EXPECT_EQ(system->gs, 2);
    EXPECT_EQ(system->ds, 1);
    EXPECT_FALSE(system->ddmSet) << "released on entering a screen";
}

} // namespace
} // namespace orvalis::testing
