// The credits and help screens, and every screen of the main menu drawn.
#include "screens_fixture.hpp"

namespace orvalis::testing {
namespace {

// Help pages of one colour each, so the presented frame tells which is shown.
constexpr uint32_t pageColour[5] = {0, 0xffc02020, 0xff20c020, 0xff2020c0, 0xffc0c020};

class HelpScreenTest : public ScreensTest {
  protected:
    static constexpr int helpButtonX = 978 + 15, helpButtonY = 15 + 34 * 3 + 15;

    void writeHelpPages() {
        for (int page = 1; page <= 4; ++page)
            writeImage("gfx/help_" + std::to_string(page) + ".png", 200, 200, pageColour[page]);
    }
    // A hotseat Dragon game left for the help screen by its help button.
    void toHelpFromGame() {
        writeMediaPack();
        writeImage("gfx/game_buttons.png", 30, 30 * 16, 0xff808080);
        writeSongs();
        writeBackgrounds();
        toMainMenu();
        game = TGame::create(1, 0, 0, 0, 0);
        runUntilStatus(statusGameScreen);
        // The game's own fade-in, after which its buttons are drawn.
        for (int i = 0; i < 400 && system->lockInput; ++i)
            runFrame();
        ASSERT_EQ(system->lockInput, 0);
        clickAndRun(helpButtonX, helpButtonY);
        ASSERT_EQ(system->transStatus, statusHelp);
        runUntilStatus(statusHelp);
        ASSERT_TRUE(settle());
    }
    // Which page the presented frame shows; 0 when none.
    static int pageShown() {
        for (int page = 1; page <= 4; ++page)
            if (pixel(100, 100) == pageColour[page]) return page;
        return 0;
    }
};

TEST_F(HelpScreenTest, PrevAndNextPageThroughTheFourPagesAndWrapAround) {
    writeHelpPages();
    toHelpFromGame();
    EXPECT_EQ(system->tutNum, 1);
    EXPECT_EQ(pageShown(), 1);
    struct Step {
        int x;
        int page;
        const char* what;
    };
    const Step steps[] = {
        {430, 4, "Prev on page 1 shows page 4"}, {430, 3, "Prev"}, {590, 4, "Next"},
        {590, 1, "Next on page 4 shows page 1"}, {590, 2, "Next"},
    };
    for (const Step& s : steps) {
        clickAndRun(s.x, 658);
        frames(1); // the page chosen in a frame is drawn from the next one
        EXPECT_EQ(system->tutNum, s.page) << s.what;
        EXPECT_EQ(pageShown(), s.page) << s.what;
        EXPECT_EQ(system->status, statusHelp);
    }
}

TEST_F(HelpScreenTest, ContinueGameReturnsToTheGameWithTheSongStillPlaying) {
    writeHelpPages();
    toHelpFromGame();
    auto kept = game;
    const auto song = sfx->music->songSound;
    const int number = sfx->music->currentSong;
    ASSERT_TRUE(song);
    ASSERT_TRUE(number == 1 || number == 2);
    const int64_t before = platform::channelPosition(sfx->music->songChannel);

    clickAndRun(512, 703);
    EXPECT_EQ(system->transStatus, statusGameScreen);
    runUntilStatus(statusGameScreen);
    settle();
    EXPECT_EQ(game, kept);
    EXPECT_EQ(sfx->music->songSound, song) << "not restarted";
    EXPECT_EQ(sfx->music->currentSong, number);
    EXPECT_GT(platform::channelPosition(sfx->music->songChannel), before) << "played on";
    EXPECT_FALSE(platform::channelPaused(sfx->music->songChannel));
    EXPECT_FALSE(system->tutImg) << "the page's picture is released";
}

TEST_F(HelpScreenTest, MenuLeavesTheGameInMemoryAndQuickSaved) {
    writeHelpPages();
    toHelpFromGame();
    EXPECT_EQ(system->savedGame, 1) << "the game was saved when it was left";
    auto kept = game;
    clickAndRun(512, 658);
    runUntilStatus(statusMainMenu);
    EXPECT_EQ(game, kept);
    EXPECT_TRUE(fs::exists("quicksave.dat"));
}

TEST_F(HelpScreenTest, MissingPagesShowTheBackgroundAndTheButtonsStillWork) {
    toHelpFromGame();
    EXPECT_FALSE(system->tutImg);
    EXPECT_TRUE(near(pixel(5, 5), circleBg));
    clickAndRun(590, 658);
    EXPECT_EQ(system->tutNum, 2);
    clickAndRun(512, 703);
    EXPECT_EQ(system->transStatus, statusGameScreen);
}

using CreditsScreenTest = ScreensTest;

TEST_F(CreditsScreenTest, TheCreditsShowTheirRowsAndMainMenuReturns) {
    writeImage("gfx/bg_circle.jpg", 1024, 768, circleBg); // whole, so any other pixel is text
    toMainMenu();
    clickAndRun(TSystem::menuX, menuOptionY(4));
    runUntilStatus(statusCredits);
    settle();
    frames(1);
    EXPECT_TRUE(near(pixel(5, 5), circleBg));
    EXPECT_GT(whitePixels(430, 195, 600, 220), 0) << "CREDITS";
    // A role is black on a white outline, a name white: both columns hold text on every row.
    auto ink = [](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += !near(pixel(x, y), circleBg);
        return n;
    };
    for (int y : {255, 285, 315, 345, 375, 405, 430, 455, 480, 505}) {
        EXPECT_GT(ink(325, y, 500, y + 16), 0) << "left column, y " << y;
        EXPECT_GT(whitePixels(545, y, 700, y + 16), 0) << "right column, y " << y;
    }
    EXPECT_GT(whitePixels(200, 563, 824, 580), 0) << "copyright line";
    clickAndRun(512, 678);
    EXPECT_EQ(system->transStatus, statusMainMenu);
}

using MainMenuScreensTest = ScreensTest;

// Each screen reached from the main menu by clicks draws its background and its title.
TEST_F(MainMenuScreensTest, EveryScreenOfTheMainMenuIsReachableAndDrawn) {
    struct Case {
        std::vector<std::pair<int, int>> clicks; // menu option, then a further button
        int status;
        uint32_t background;
        int titleX, titleY;
    };
    const int mx = TSystem::menuX;
    const Case cases[] = {
        {{{mx, menuOptionY(0)}}, statusGameSetup, menuBg, 530, 250},
        {{{mx, menuOptionY(2)}}, statusHighScores, circleBg, 400, 195},
        {{{mx, menuOptionY(3)}}, statusOptions, menuBg, 540, 250},
        {{{mx, menuOptionY(3)}, {545, 323}}, statusAudioOptions, menuBg, 530, 280},
        {{{mx, menuOptionY(3)}, {545, 363}}, statusVideoOptions, menuBg, 530, 280},
        {{{mx, menuOptionY(3)}, {545, 403}}, statusGameOptions, menuBg, 530, 280},
        {{{mx, menuOptionY(4)}}, statusCredits, circleBg, 430, 195},
    };
    for (const Case& c : cases) {
        resetWorld();
        writeBackgrounds();
        writeDropDownStrip();
        toMainMenu();
        for (auto [x, y] : c.clicks) {
            clickAndRun(x, y);
            for (int i = 0; i < 100 && system->transInc != 0; ++i)
                runFrame();
        }
        ASSERT_EQ(system->status, c.status);
        frames(2);
        EXPECT_TRUE(near(pixel(5, 5), c.background)) << c.status;
        EXPECT_GT(whitePixels(c.titleX, c.titleY, c.titleX + 150, c.titleY + 20), 0) << c.status;
    }
}

} // namespace
} // namespace orvalis::testing
