// The options screen and its audio, video and game sub-screens, driven by clicks.
#include <algorithm>

#include "screens_fixture.hpp"

namespace orvalis::testing {
namespace {

using OptionScreensTest = ScreensTest;

// Each case starts from a fresh world, walks to the options screen and, when sub is not 0, on to
// that sub-screen, then clicks one point and checks which screen the click makes the transition's
// target. The last case shows that the buttons sit at different x on different screens: x 695
// reaches MAIN MENU on the options screen but nothing on the audio screen, so the target stays
// statusAudioOptions.
TEST_F(OptionScreensTest, ButtonsLeadToTheirScreens) {
    // sub is 0 for the options screen itself, else the sub-screen's status; status is the
    // transStatus expected after the click.
    struct Case {
        int sub;
        int x, y;
        int status;
        const char* what;
    };
    const Case cases[] = {
        {0, 545, 323, statusAudioOptions, "Audio Settings"},
        {0, 545, 363, statusVideoOptions, "Video Settings"},
        {0, 545, 403, statusGameOptions, "Game Settings"},
        {0, 695, 483, statusMainMenu, "MAIN MENU at x 690"},
        {statusAudioOptions, 535, 483, statusOptions, "audio: OPTIONS"},
        {statusVideoOptions, 720, 483, statusMainMenu, "video: MAIN MENU at x 715"},
        {statusGameOptions, 535, 483, statusOptions, "game: OPTIONS"},
        {statusAudioOptions, 695, 483, statusAudioOptions, "audio: nothing at x 695"},
    };
    for (const Case& c : cases) {
        // Resetting per case keeps one case's transition from leading the next case's clicks
        // astray.
        resetWorld();
        toOptions();
        if (c.sub) toSubScreen(c.sub);
        clickAndRun(c.x, c.y);
        EXPECT_EQ(system->transStatus, c.status) << c.what;
    }
}

// Every channel of the set carries the set's volume.
void expectChannels(const TSounds& set, float volume, const char* what) {
    // With an empty list the loop below would check nothing and pass, so the set must hold
    // channels.
    ASSERT_FALSE(set.soundList.empty()) << what;
    for (const auto& fx : set.soundList)
        EXPECT_FLOAT_EQ(platform::channelVolume(fx->channel), volume) << what;
}

// The item picks the level in steps of a quarter, traced from the cases: item 0 gives 0.0, item 1
// gives 0.25, item 2 gives 0.5 and item 4 gives 1.0. The list's id picks the setting: 1 the music,
// 2 the effects, 3 the clicks.
TEST_F(OptionScreensTest, AVolumeLevelReachesItsChannels) {
    struct Case {
        int id;
        int item;
        float volume;
    };
    for (Case c : {Case{1, 0, 0.0f},
                   {1, 2, 0.5f},
                   {2, 4, 1.0f},
                   {2, 1, 0.25f},
                   {3, 3, 0.75f},
                   {3, 0, 0.0f}}) {
        resetWorld();
        toOptions();
        toSubScreen(statusAudioOptions);
        choose(c.id, c.item);
        EXPECT_EQ(selected(c.id), c.item) << c.id;
        switch (c.id) {
        case 1:
            EXPECT_FLOAT_EQ(system->musicVol, c.volume);
            EXPECT_FLOAT_EQ(platform::channelVolume(sfx->music->songChannel), c.volume);
            break;
        case 2:
            EXPECT_FLOAT_EQ(system->soundVol, c.volume);
            expectChannels(*sfx->sounds, c.volume, "effects");
            // Changing the effects level leaves the clicks set at its own 0.5 in this world.
            EXPECT_FLOAT_EQ(sfx->clicks->getVolume(), 0.5f) << "the clicks keep theirs";
            break;
        default:
            EXPECT_FLOAT_EQ(system->clickVol, c.volume);
            expectChannels(*sfx->clicks, c.volume, "clicks");
            break;
        }
    }
}

// 0.75 shows as High (item 3); Off (item 0) must pause the menu's song rather than stop it, so
// that Low (item 1) resumes it at 0.25.
TEST_F(OptionScreensTest, MusicOffPausesTheSongAndLowResumesIt) {
    writeSongs();
    toOptions("musicVol:\t0.75\r\n");
    toSubScreen(statusAudioOptions);
    EXPECT_EQ(selected(1), 3) << "High";
    const auto& channel = sfx->music->songChannel;
    ASSERT_TRUE(platform::channelPlaying(channel)) << "the menu's song";
    ASSERT_FALSE(platform::channelPaused(channel));

    choose(1, 0);
    EXPECT_TRUE(platform::channelPaused(channel));
    EXPECT_FLOAT_EQ(platform::channelVolume(channel), 0.0f);
    // Ten frames of music updates must not undo the pause.
    frames(10);
    EXPECT_TRUE(platform::channelPaused(channel)) << "the music updates keep it paused";

    choose(1, 1);
    EXPECT_FALSE(platform::channelPaused(channel));
    EXPECT_FLOAT_EQ(platform::channelVolume(channel), 0.25f);
    EXPECT_FLOAT_EQ(system->musicVol, 0.25f);
}

TEST_F(OptionScreensTest, TheAudioScreenShowsTheLevelBelowAndTakesTheClampedVolumes) {
    toOptions("musicVol:\t1.5\r\nsoundVol:\t0.6\r\nclickVol:\t-1\r\n");
    EXPECT_FLOAT_EQ(system->musicVol, 1.5f) << "read as written";
    toSubScreen(statusAudioOptions);
    EXPECT_FLOAT_EQ(system->musicVol, 1.0f);
    EXPECT_FLOAT_EQ(system->soundVol, 0.6f) << "kept exactly until a level is chosen";
    EXPECT_FLOAT_EQ(system->clickVol, 0.0f);
    EXPECT_EQ(selected(1), 4) << "Maximum";
    EXPECT_EQ(selected(2), 2) << "Medium for 0.6";
    EXPECT_EQ(selected(3), 0) << "Off";
    // Leaving the program writes options.dat, which now holds the clamped values with eight
    // decimals.
    exitProgram();
    auto lines = textLines("options.dat");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "musicVol:\t1.00000000\r"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "clickVol:\t0.00000000\r"), lines.end());
}

// The best depth is the deepest 1024x768 mode offered: 32 for the list {32, 16}, 24 for the list
// {24}. No opens a window at depth 0, a second No makes no window call at all, and Yes reopens
// full screen at the best depth.
TEST_F(OptionScreensTest, FullScreenChoiceReopensTheGraphicsOnlyWhenItChanges) {
    struct Case {
        std::vector<hc::DisplayMode> modes;
        int best;
    };
    for (const Case& c :
         {Case{{{1024, 768, 32}, {1024, 768, 16}}, 32}, Case{{{1024, 768, 24}}, 24}}) {
        resetWorld();
        hc::setDisplayModes(c.modes);
        toOptions();
        toSubScreen(statusVideoOptions);
        ASSERT_EQ(system->screenD, c.best);
        EXPECT_EQ(selected(1), 1) << "Yes";
        auto& calls = hc::record().windowCalls;

        calls.clear();
        choose(1, 0);
        EXPECT_EQ(system->screenD, 0);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "open 1024x768x0"), calls.end())
            << "a window";
        EXPECT_TRUE(platform::graphicsOpen());

        calls.clear();
        choose(1, 0);
        EXPECT_TRUE(calls.empty()) << "No again leaves the graphics alone";

        // calls is not cleared here, so the search covers every call since the second No.
        choose(1, 1);
        EXPECT_EQ(system->screenD, c.best);
        std::string open = "open 1024x768x" + std::to_string(c.best);
        EXPECT_NE(std::find(calls.begin(), calls.end(), open), calls.end())
            << "full screen at the best depth";
        EXPECT_EQ(platform::graphicsWidth(), 1024);
        EXPECT_EQ(platform::graphicsHeight(), 768);
    }
}

// gfxDepth 0 starts the game windowed, so the first list shows No.
TEST_F(OptionScreensTest, MaximisingShowsFullScreenOnTheVideoScreenAtOnce) {
    toOptions("gfxDepth:\t0\r\n");
    toSubScreen(statusVideoOptions);
    frames(1);
    ASSERT_EQ(selected(1), 0) << "No";
    // The header snapshot is the 161 by 32 pixels at x 670 on the first list's header row.
    auto header = [] {
        std::vector<uint32_t> px;
        for (int y = headerY(1); y < headerY(1) + 32; ++y)
            for (int x = 670; x < 670 + 161; ++x)
                px.push_back(pixel(x, y));
        return px;
    };
    const auto windowed = header();

    // A maximised window must switch to full screen within three frames, and the screen must show
    // Yes and redraw its header in the following frame.
    hc::setZoomed(true);
    for (int i = 0; i < 3 && system->screenD == 0; ++i)
        runFrame();
    ASSERT_EQ(system->screenD, 32);
    frames(1);
    EXPECT_EQ(selected(1), 1) << "Yes in the next frame";
    const auto shown = header();
    EXPECT_TRUE(shown != windowed) << "the header is drawn anew";

    // Drawn as the screen draws it when entered afresh in full screen.
    clickAndRun(535, 483);
    runUntilStatus(statusOptions);
    settle();
    toSubScreen(statusVideoOptions);
    frames(1);
    EXPECT_TRUE(header() == shown);
}

TEST_F(OptionScreensTest, GameAndVideoSwitchesSetTheirFields) {
    struct Case {
        int screen;
        int id;
        int item;
        int TSystem::*field;
        int value;
    };
    const Case cases[] = {
        {statusVideoOptions, 2, 0, &TSystem::vsync, 0},
        {statusVideoOptions, 2, 1, &TSystem::vsync, 1},
        {statusGameOptions, 1, 0, &TSystem::toolTips, 0},
        {statusGameOptions, 1, 1, &TSystem::toolTips, 1},
        {statusGameOptions, 2, 0, &TSystem::playerPrompt, 0},
        {statusGameOptions, 2, 1, &TSystem::playerPrompt, 1},
    };
    for (const Case& c : cases) {
        resetWorld();
        toOptions("vsync:\t0\r\ntoolTips:\t0\r\nplayerPrompt:\t0\r\n");
        toSubScreen(c.screen);
        choose(c.id, c.item);
        // Reads the case's int member of TSystem through the pointer to member.
        EXPECT_EQ((*system).*c.field, c.value) << c.screen << "/" << c.id << "/" << c.item;
    }
}

// Each V Sync choice must reach the flip of the very next frame.
TEST_F(OptionScreensTest, TheVSyncChoiceReachesTheMainLoopsFlip) {
    toOptions("vsync:\t1\r\n");
    toSubScreen(statusVideoOptions);
    frames(1);
    ASSERT_EQ(hc::lastFlipSync(), platform::Sync::on);
    const std::pair<int, platform::Sync> steps[] = {{0, platform::Sync::off},
                                                    {1, platform::Sync::on}};
    for (auto [item, sync] : steps) {
        choose(2, item);
        frames(1);
        EXPECT_EQ(hc::lastFlipSync(), sync) << "V Sync item " << item;
    }
}

// A toolTips value of 2 matches no item, so the list shows no choice (-1) until one is made.
TEST_F(OptionScreensTest, ValuesOutsideTheMenusShowAsTheMenusSay) {
    toOptions("toolTips:\t2\r\ngfxDepth:\t16\r\n");
    toSubScreen(statusGameOptions);
    EXPECT_EQ(selected(1), -1);
    choose(1, 1);
    EXPECT_EQ(system->toolTips, 1);

    // A depth other than the best one shows as full screen; Yes then moves it to the best.
    system->setStatus(statusVideoOptions);
    runUntilStatus(statusVideoOptions);
    settle();
    EXPECT_EQ(selected(1), 1);
    hc::record().windowCalls.clear();
    // 16 shows as Yes because it is not 0, yet Yes still reopens the graphics, now at the best
    // depth of 32.
    choose(1, 1);
    EXPECT_EQ(system->screenD, 32);
    EXPECT_EQ(hc::record().windowCalls.back(), "open 1024x768x32");
}

TEST_F(OptionScreensTest, ToolTipsOffHidesTheItemTipsFromTheNextFrame) {
    writeImage("gfx/dialog_small.jpg", 300, 120, tipBoxBg);
    toOptions();
    toSubScreen(statusGameOptions);
    // Opens list id, hovers its first item one 32-pixel row below the header, waits three frames
    // and looks for the tip box's background below the lists. It then closes the list by clicking
    // away, so no choice is made.
    auto tipShown = [&](int id) {
        clickAndRun(700, headerY(id) + 10); // open
        moveTo(700, headerY(id) + 32 + 10); // over the first item
        frames(3);
        bool shown = near(pixel(520, 700), tipBoxBg);
        clickAndRun(100, 100); // close without a choice
        return shown;
    };
    EXPECT_TRUE(tipShown(2));
    choose(1, 0);
    EXPECT_EQ(system->toolTips, 0);
    EXPECT_FALSE(tipShown(2));

    // The audio items have no tips at any setting.
    system->toolTips = 1;
    system->setStatus(statusAudioOptions);
    runUntilStatus(statusAudioOptions);
    settle();
    EXPECT_FALSE(tipShown(1));
}

// Options start at the opposite value, so each choice is a real change. A hotseat game then runs
// for 200 frames, long enough for its turn prompt to be set.
TEST_F(OptionScreensTest, TheTurnPromptSwitchReachesTheNextHotseatGame) {
    for (int prompt : {0, 1}) {
        resetWorld();
        writeMediaPack();
        toOptions("playerPrompt:\t" + std::to_string(1 - prompt) + "\r\n");
        toSubScreen(statusGameOptions);
        choose(2, prompt);
        game = TGame::create(1, 0, 0, 0, 0);
        runUntilStatus(statusGameScreen);
        frames(200);
        EXPECT_EQ(game->showPrompt, prompt) << prompt;
    }
}

TEST_F(OptionScreensTest, AClickOnMainMenuInTheFrameOfAChoiceIsDropped) {
    toOptions();
    toSubScreen(statusAudioOptions);
    // Opens the music list; its Maximum row is the one over MAIN MENU.
    clickAndRun(700, headerY(1) + 10);
    // The open list's last row (Maximum, 484 to 516) lies over "MAIN MENU" at (715, 480).
    clickAndRun(720, 490);
    EXPECT_FLOAT_EQ(system->musicVol, 1.0f) << "the choice is applied";
    EXPECT_EQ(system->transStatus, statusAudioOptions);
    clickAndRun(720, 490);
    EXPECT_EQ(system->transStatus, statusMainMenu) << "the next click reaches the button";
}

// Every sub-screen gets non-default choices. The program then quits through the menu, its saved
// options.dat is copied, and a fresh world starts from those bytes. Low, Maximum and Off come back
// as volumes 0.25, 1.0 and 0.0, with a window and all three switches off.
TEST_F(OptionScreensTest, ChoicesSurviveTheExitAndTheNextStart) {
    toOptions();
    toSubScreen(statusAudioOptions);
    choose(1, 1);
    choose(2, 4);
    choose(3, 0);
    clickAndRun(535, 483);
    runUntilStatus(statusOptions);
    settle();
    toSubScreen(statusVideoOptions);
    choose(1, 0);
    choose(2, 0);
    clickAndRun(535, 483);
    runUntilStatus(statusOptions);
    settle();
    toSubScreen(statusGameOptions);
    choose(1, 0);
    choose(2, 0);
    tapKey(platform::vk::escape); // to the main menu
    runUntilStatus(statusMainMenu);
    settle();
    clickAndRun(TSystem::menuX, menuOptionY(5)); // QUIT
    // Frames run until runFrame returns false or 100 have passed.
    for (int i = 0; i < 100 && runFrame(); ++i) {
    }
    ASSERT_EQ(system->exitgame, 1);
    exitProgram();
    auto saved = fileBytes("options.dat");

    resetWorld();
    writeBytes("options.dat", saved);
    // The reset removes the drop-down strip, so it is written again before the restart.
    writeDropDownStrip();
    start();
    EXPECT_FLOAT_EQ(sfx->music->getVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sfx->sounds->getVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sfx->clicks->getVolume(), 0.0f);
    EXPECT_EQ(system->screenD, 0);
    auto& calls = hc::record().windowCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open 1024x768x0"), calls.end())
        << "opened as a window";
    EXPECT_EQ(system->vsync, 0);
    EXPECT_EQ(system->toolTips, 0);
    EXPECT_EQ(system->playerPrompt, 0);

    frames(5);
    clickAndRun(10, 10);
    runUntilStatus(statusMainMenu);
    settle();
    clickAndRun(TSystem::menuX, menuOptionY(3));
    runUntilStatus(statusOptions);
    settle();
    toSubScreen(statusAudioOptions);
    // The lists must show the saved levels again as items, not only as volumes.
    EXPECT_EQ(selected(1), 1);
    EXPECT_EQ(selected(2), 4);
    EXPECT_EQ(selected(3), 0);
}

} // namespace
} // namespace orvalis::testing
