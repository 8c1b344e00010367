// The start-up in its order, its fatal paths, and the display and driver choice.
#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

using StartUpTest = ShellTest;

// Whether the headless backend recorded this exact window call, such as "open 1024x768x32".
bool called(const std::string& call) {
    const auto& calls = hc::record().windowCalls;
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// "short" has ten characters or fewer and is skipped, so only the second tip is kept, at index 1.
// A transition of 1 with a step of -0.04 is a fade-in lasting 25 frames.
TEST_F(StartUpTest, EndsOnTheIntroductionWithEveryObjectCreated) {
    writeText("tips.dat", "short\r\nThis tip is long enough.\r\n");
    start();
    EXPECT_EQ(platform::appTitle(), u"Orvalis: The Veve Radorovo");
    EXPECT_TRUE(sfx && timer && mouse && gfx && gameText && multiplayer && system && toolTip &&
                velomar);
    EXPECT_FALSE(game);
    EXPECT_EQ(system->status, statusIntro);
    EXPECT_FLOAT_EQ(system->transition, 1.0f);
    EXPECT_FLOAT_EQ(system->transInc, -0.04f);
    EXPECT_EQ(system->bestDepth, 32);
    EXPECT_EQ(system->screenD, 32);
    EXPECT_TRUE(called("open 1024x768x32"));
    EXPECT_EQ(system->lastName[1], u"Yang Player");
    EXPECT_EQ(system->lastName[2], u"Yin Player");
    EXPECT_EQ(system->tipCount, 1);
    EXPECT_EQ(tips.at(1), u"This tip is long enough.");
    EXPECT_TRUE(sfx->music && sfx->sounds && sfx->clicks) << "the sound set is loaded";
    EXPECT_EQ(toolTip->bg_r, 244);
    EXPECT_EQ(toolTip->bg_g, 241);
    EXPECT_EQ(toolTip->bg_b, 230);
    EXPECT_FLOAT_EQ(toolTip->alpha, 0.75f);
    EXPECT_EQ(toolTip->padding, 2);
    EXPECT_EQ(toolTip->font, gameText->fonts[2]);
}

// "0123456789" (10 characters), the empty lines and "x" are skipped, while "0123456789A" (11
// characters) is kept. The last tip has no line end and is still read.
TEST_F(StartUpTest, TipsOfTenCharactersOrFewerAreSkipped) {
    writeText("tips.dat", std::string("0123456789\n\n\r\n") + "0123456789A\r\n" + "x\r" +
                              std::string(1, '\0') + "Another usable tip");
    start();
    EXPECT_EQ(system->tipCount, 2);
    EXPECT_EQ(tips.at(1), u"0123456789A");
    EXPECT_EQ(tips.at(2), u"Another usable tip");
}

// Each fatal case ends start-up with code 1 and a notice, before any window opens.
TEST_F(StartUpTest, FatalMessagesEndWithExitCodeOne) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char16_t* message;
    };
    const std::vector<Case> cases = {
        {"no high-score file", [] { fs::remove("data.dat"); },
         u"ERROR: Missing data file. Please reinstall."},
        {"high-score file is a folder",
         [] {
             fs::remove("data.dat");
             fs::create_directory("data.dat");
         },
         u"ERROR: Missing data file. Please reinstall."},
        {"no usable display mode",
         [] {
             // 1024x768 is only offered at depth 8, and 32-bit only at 800x600, so no mode fits.
             hc::setDisplayModes({{800, 600, 32}, {1024, 768, 8}});
         },
         u"Error: Your graphics card is not sufficient to run the game!"},
    };
    for (const Case& c : cases) {
        resetWorld();
        c.prepare();
        // startUp ends by throwing ProgramExit, which exitCodeOf turns into its code.
        EXPECT_EQ(exitCodeOf([] { startUp(); }), 1) << c.what;
        ASSERT_FALSE(hc::record().notices.empty()) << c.what;
        EXPECT_EQ(hc::record().notices.back().first, c.message) << c.what;
        EXPECT_FALSE(called("open 1024x768x32")) << c.what << ": before any window opens";
    }
}

// The check drops the folder's trailing '/', so the notice reads "…/no-such-folder. Please". The
// -100 from exitCodeOf means the writable folder did not end the program.
TEST_F(StartUpTest, AFolderThatRefusesNewFilesEndsTheStartUpNamingIt) {
    // Running as root ignores folder modes, so the check is handed a folder
    // that cannot take files whatever the rights; the real program's run in a
    // read-only folder is tests/e2e/read_only_folder.sh.
    const std::string folder = dir_ + "/no-such-folder/";
    EXPECT_EQ(exitCodeOf([&] { requireWritableFolder(folder); }), 1);
    ASSERT_EQ(hc::record().notices.size(), 1u);
    const Text& message = hc::record().notices[0].first;
    EXPECT_NE(message.find(platform::fromUtf8(dir_ + "/no-such-folder. Please")), Text::npos)
        << "no trailing /.";
    EXPECT_EQ(message.find(u"Missing data file"), Text::npos) << "the file itself is there";
    hc::record().notices.clear();
    EXPECT_EQ(exitCodeOf([&] { requireWritableFolder(dir_); }), -100) << "a writable folder passes";
    EXPECT_TRUE(hc::record().notices.empty());
}

// Each file is blocked in turn. The exit returns 1 and reports a single error naming that file and
// the current folder, yet still writes the other file.
TEST_F(StartUpTest, AFileThatCannotBeWrittenAtExitIsReportedAndFailsTheExit) {
    for (const char* blocked : {"options.dat", "data.dat"}) {
        resetWorld();
        start();
        fs::remove(blocked);
        fs::create_directory(blocked); // cannot be replaced by a file, whatever the rights
        EXPECT_EQ(exitProgram(), 1) << blocked;
        const auto& errors = hc::record().errors;
        ASSERT_EQ(errors.size(), 1u) << blocked;
        EXPECT_NE(errors[0].find(platform::fromUtf8(blocked)), Text::npos) << blocked;
        EXPECT_NE(errors[0].find(platform::fromUtf8(platform::currentDir())), Text::npos)
            << blocked;
        const char* other = std::string(blocked) == "data.dat" ? "options.dat" : "data.dat";
        EXPECT_TRUE(fs::is_regular_file(other)) << "the other file is still written";
    }
}

// After the focus is lost there is no active window. The window that setRes reopens must still get
// its icon and maximise box.
TEST_F(StartUpTest, TheReopenedWindowGetsItsIconAndMaximiseBoxWithoutTheFocus) {
    writeText("options.dat", "gfxDepth:\t32\r\n");
    start();
    hc::schedule({hc::frameNumber(), hc::EventKind::focusLost});
    runFrame();
    ASSERT_EQ(platform::activeWindow(), nullptr);
    hc::record().windowCalls.clear();
    system->screenD = 0; // as the video options' "No"
    system->setRes(1, 1024, 768);
    EXPECT_TRUE(called("open 1024x768x0"));
    EXPECT_TRUE(called("icon"));
    EXPECT_TRUE(called("maximiseBox"));
}

// Without 32-bit, 24 is chosen over 16. With only 16 on offer, 16 is used.
TEST_F(StartUpTest, TheBestDepthFallsBackTo24And16) {
    struct Case {
        std::vector<hc::DisplayMode> modes;
        int depth;
    };
    for (const Case& c :
         {Case{{{1024, 768, 24}, {1024, 768, 16}}, 24}, Case{{{1024, 768, 16}}, 16}}) {
        resetWorld();
        hc::setDisplayModes(c.modes);
        start();
        EXPECT_EQ(system->bestDepth, c.depth);
        EXPECT_EQ(system->screenD, c.depth);
        EXPECT_TRUE(called("open 1024x768x" + std::to_string(c.depth)));
    }
}

// gfxDepth -1 turns into 16, which is only possible if the display modes were tested before the
// options file was read.
TEST_F(StartUpTest, TheOptionsAreReadAfterTheDisplayModeTest) {
    hc::setDisplayModes({{1024, 768, 16}});
    writeText("options.dat", "gfxDepth:\t-1\r\n");
    start();
    EXPECT_EQ(system->screenD, 16) << "a negative depth means the best depth found before";
    EXPECT_TRUE(called("open 1024x768x16"));
}

// A depth of 24 that the display does not offer falls back to the best depth, 32, and the graphics
// still open 1024 wide.
TEST_F(StartUpTest, ADepthTheDisplayRefusesFallsBackToTheBestDepth) {
    writeText("options.dat", "gfxDepth:\t24\r\n");
    hc::setDisplayModes({{1024, 768, 32}});
    start();
    EXPECT_EQ(system->screenD, 32);
    EXPECT_TRUE(platform::graphicsOpen());
    EXPECT_EQ(platform::graphicsWidth(), 1024);
}

TEST_F(StartUpTest, AWindowStartGetsItsIconAndMaximiseBox) {
    writeText("options.dat", "gfxDepth:\t0\r\n");
    start();
    EXPECT_TRUE(called("open 1024x768x0"));
    EXPECT_TRUE(called("icon"));
    EXPECT_TRUE(called("maximiseBox"));
}

TEST_F(StartUpTest, TheOrderlyExitSavesBothFilesAndKeepsCodeZero) {
    start();
    system->setStatus(statusQuit);
    for (int i = 0; i < 100 && !system->exitgame; ++i)
        runFrame();
    EXPECT_EQ(system->exitgame, 1);
    EXPECT_FALSE(runFrame());
    fs::remove("data.dat");
    EXPECT_EQ(exitProgram(), 0);
    EXPECT_TRUE(fs::exists("options.dat"));
    EXPECT_EQ(fileBytes("data.dat").size(), 965u);
    EXPECT_FALSE(platform::graphicsOpen());
}

} // namespace
} // namespace orvalis::testing
