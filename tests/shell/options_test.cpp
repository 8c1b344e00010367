// The options file: its exact written form, reading it back, and the reader's rules.
#include "shell/options_format.hpp"
#include "shell_fixture.hpp"

namespace orvalis::testing {
namespace {

using OptionsTest = ShellTest;

// The expected options file, split the way textLines splits it: on '\n' only, so every entry keeps
// its '\r'. The file therefore uses CRLF line ends, and each "\r" entry is an empty line between
// groups. The 32 entries include the depth 32 found on the default headless display and played set
// to 1.
const std::vector<std::string> defaultLines = {
    "glDriver:\t0\r",
    "gfxDepth:\t32\r",
    "vsync:\t1\r",
    "\r",
    "musicVol:\t0.500000000\r",
    "soundVol:\t0.750000000\r",
    "clickVol:\t0.500000000\r",
    "\r",
    "yangPlayer:\t0\r",
    "yinPlayer:\t2\r",
    "multiplayer:\t0\r",
    "gameStyle:\t0\r",
    "deckSize:\t0\r",
    "\r",
    "hostIp:\t127.0.0.1\r",
    "port:\t8086\r",
    "timeout:\t10000\r",
    "\r",
    "toolTips:\t1\r",
    "playerPrompt:\t1\r",
    "\r",
    "lastYinName:\tYin Player\r",
    "lastYangName:\tYang Player\r",
    "\r",
    "played:\t1\r",
    "\r",
    "info0:\t0\r",
    "info1:\t0\r",
    "info2:\t0\r",
    "info3:\t0\r",
    "info4:\t0\r",
    "\r",
};

// With no options.dat, start() leaves played at 0. saveOptions must still write played 1, and must
// end the file with '\n', so the last "\r" entry is a complete CRLF line.
TEST_F(OptionsTest, FreshRunWritesTheThirtyTwoDefaultLinesWithPlayedSet) {
    start();
    ASSERT_EQ(system->played, 0);
    system->saveOptions();
    EXPECT_EQ(textLines("options.dat"), defaultLines);
    EXPECT_EQ(fileBytes("options.dat").back(), '\n');
}

// Nine significant digits, so a leading "0." adds none. 0.5 gives nine decimals ("0.500000000")
// and 1.5 gives eight ("1.50000000"). 0.0 is written with eight decimals, like 1.0. 0.6f shows the
// float's stored value, 0.600000024, rather than 0.6.
TEST_F(OptionsTest, FloatsUseNineSignificantDigitsWithThePointShown) {
    struct Case {
        float v;
        const char16_t* text;
    };
    for (Case c : {Case{0.5f, u"0.500000000"},
                   {0.75f, u"0.750000000"},
                   {1.0f, u"1.00000000"},
                   {0.0f, u"0.00000000"},
                   {1.5f, u"1.50000000"},
                   {0.6f, u"0.600000024"}})
        EXPECT_EQ(options_format::formatFloat(c.v), c.text) << c.v;
}

// Every written field is set away from its default first, so a field that is not saved or not read
// would fail. soundVol 1.5 lies above 1 and must pass through unchanged.
TEST_F(OptionsTest, SettingsSurviveAWriteAndARead) {
    start();
    system->ogl = 0;
    system->screenD = 0;
    system->vsync = 0;
    system->musicVol = 0.25f;
    system->soundVol = 1.5f;
    system->clickVol = 0.0f;
    system->p1 = 3;
    system->p2 = 4;
    system->mpType = 1;
    system->gs = 2;
    system->ds = 1;
    system->hostIp = u"10.0.0.7";
    multiplayer->setPort(9000);
    multiplayer->setTimeout(2500);
    system->toolTips = 0;
    system->playerPrompt = 0;
    system->lastName[1] = u"Ann";
    system->lastName[2] = u"Bo Yin";
    system->info = {0, 0, 1, 0, 1};
    system->saveOptions();

    // A new TMultiplayer replaces the global one before reading, so port 9000 and timeout 2500 can
    // only come from the file. loadOptions stores them in the global object, not in the TSystem.
    TSystem fresh;
    multiplayer = std::make_shared<TMultiplayer>();
    fresh.loadOptions();
    EXPECT_EQ(fresh.screenD, 0);
    EXPECT_EQ(fresh.vsync, 0);
    EXPECT_FLOAT_EQ(fresh.musicVol, 0.25f);
    EXPECT_FLOAT_EQ(fresh.soundVol, 1.5f);
    EXPECT_FLOAT_EQ(fresh.clickVol, 0.0f);
    EXPECT_EQ(fresh.p1, 3);
    EXPECT_EQ(fresh.p2, 4);
    EXPECT_EQ(fresh.mpType, 1);
    EXPECT_EQ(fresh.gs, 2);
    EXPECT_EQ(fresh.ds, 1);
    EXPECT_EQ(fresh.hostIp, u"10.0.0.7");
    EXPECT_EQ(multiplayer->getPort(), 9000);
    EXPECT_EQ(multiplayer->getTimeout(), 2500);
    EXPECT_EQ(fresh.toolTips, 0);
    EXPECT_EQ(fresh.playerPrompt, 0);
    EXPECT_EQ(fresh.lastName[1], u"Ann");
    EXPECT_EQ(fresh.lastName[2], u"Bo Yin");
    // played was never set in this test, yet it reads back as 1, because saveOptions always writes
    // it set.
    EXPECT_EQ(fresh.played, 1);
    EXPECT_EQ(fresh.info, (std::array<int, 5>{0, 0, 1, 0, 1}));
}

// Each key appears twice: gameStyle 3 then 2, and vsync 0 then 1. The later value wins each time.
// The middle line ends in a bare '\n', so that line end is accepted too.
TEST_F(OptionsTest, TheLastOccurrenceOfAKeyWins) {
    writeText("options.dat", "gameStyle:\t3\r\nvsync:\t0\ngameStyle:\t2\r\nvsync:\t1\r\n");
    TSystem s;
    s.loadOptions();
    EXPECT_EQ(s.gs, 2);
    EXPECT_EQ(s.vsync, 1);
}

// A one-line options file, a check on the TSystem that read it, and a label printed when the check
// fails.
struct LineCase {
    const char* line;
    std::function<bool(const TSystem&)> holds;
    const char* what;
};

// Every other field keeps its constructor default, so an ignored value shows up as that default:
// gs 0, ds 0, p2 2, musicVol 0.5, soundVol 0.75, vsync 1. "yinPlayer:\tabc" reads as 0 and is kept
// because 0 is in range, while 5 is dropped. "info3:\t01" reads as 0 because only the exact text
// "1" sets an info flag.
TEST_F(OptionsTest, ReadingRulesOfSingleLines) {
    const std::vector<LineCase> cases = {
        {"gfxDepth:\t-1", [](const TSystem& s) { return s.screenD == s.bestDepth; },
         "negative depth is the best depth"},
        {"gfxDepth:\t0", [](const TSystem& s) { return s.screenD == 0; }, "depth 0 is a window"},
        {"gameStyle:\t7", [](const TSystem& s) { return s.gs == 0; }, "style out of range ignored"},
        {"deckSize:\t-1", [](const TSystem& s) { return s.ds == 0; }, "deck out of range ignored"},
        {"yinPlayer:\t5", [](const TSystem& s) { return s.p2 == 2; },
         "player out of range ignored"},
        {"yinPlayer:\tabc", [](const TSystem& s) { return s.p2 == 0; }, "no number reads as 0"},
        {"gameStyle:2", [](const TSystem& s) { return s.gs == 0; }, "the 2 is the separator"},
        {"musicVol:\t1.5", [](const TSystem& s) { return s.musicVol == 1.5f; },
         "volume without range check"},
        {"musicVol:\tnan", [](const TSystem& s) { return s.musicVol == 0.5f; },
         "a volume that is no number keeps its default"},
        {"soundVol:\tinf", [](const TSystem& s) { return s.soundVol == 0.75f; },
         "an infinite volume keeps its default"},
        {"lastYangName:\tAl ; comment", [](const TSystem& s) { return s.lastName[1] == u"Al"; },
         "cut at the semicolon"},
        {"lastYangName:\t  Spaced  ", [](const TSystem& s) { return s.lastName[1] == u"Spaced"; },
         "trimmed"},
        {"GameStyle:\t2", [](const TSystem& s) { return s.gs == 0; }, "keys compare with case"},
        {"info3:\t 1 ", [](const TSystem& s) { return s.info[3] == 1; }, "info value trimmed"},
        {"info3:\t01", [](const TSystem& s) { return s.info[3] == 0; }, "info needs exactly 1"},
        {"played:\t0", [](const TSystem& s) { return s.played == 0; }, "played 0 leaves it clear"},
        {"played:\t2", [](const TSystem& s) { return s.played == 1; }, "played 2 sets it"},
        {"debugMode:\t1", [](const TSystem& s) { return s.debugMode == 1; }, "debug mode read"},
        {"glDriver:\t2", [](const TSystem& s) { return s.ogl == 0; }, "driver only 1 is OpenGL"},
        {";vsync:\t0", [](const TSystem& s) { return s.vsync == 1; }, "comment line skipped"},
    };
    // A fresh TSystem for each line, so no case sees a value left by the one before.
    for (const LineCase& c : cases) {
        writeText("options.dat", std::string(c.line) + "\r\n");
        TSystem s;
        s.loadOptions();
        EXPECT_TRUE(c.holds(s)) << c.what << ": " << c.line;
    }
}

// Port 1 to 65535 and timeouts 1 and 30000 are kept. Port 0, port 70000, timeouts 0 and -5, and
// any non-number are replaced by 8086 and 10000.
TEST_F(OptionsTest, NetworkValuesOutsideTheirSenseAreReplacedByDefaults) {
    struct Case {
        const char* text;
        int port;
        int timeout;
    };
    for (Case c : {Case{"port:\t0\r\ntimeout:\t0\r\n", 8086, 10000},
                   Case{"port:\t70000\r\ntimeout:\t-5\r\n", 8086, 10000},
                   Case{"port:\tx\r\ntimeout:\tx\r\n", 8086, 10000},
                   Case{"port:\t1\r\ntimeout:\t1\r\n", 1, 1},
                   Case{"port:\t65535\r\ntimeout:\t30000\r\n", 65535, 30000}}) {
        multiplayer = std::make_shared<TMultiplayer>();
        // 123 and 456 are set before reading. A rejected value must come back as the default, not
        // as whatever the object held.
        multiplayer->setPort(123);
        multiplayer->setTimeout(456);
        writeText("options.dat", c.text);
        TSystem s;
        s.loadOptions();
        EXPECT_EQ(multiplayer->getPort(), c.port) << c.text;
        EXPECT_EQ(multiplayer->getTimeout(), c.timeout) << c.text;
    }
}

// debugMode is read from the file, but no line written by saveOptions may contain it.
TEST_F(OptionsTest, DebugModeIsNeverWrittenBack) {
    writeText("options.dat", "debugMode:\t1\r\n");
    start();
    EXPECT_EQ(system->debugMode, 1);
    system->saveOptions();
    for (const std::string& l : textLines("options.dat"))
        EXPECT_EQ(l.find("debugMode"), std::string::npos);
}

// OpenGL is listed in the file but the headless backend does not offer it by default, so ogl drops
// to 0 and the standard driver is chosen. Depth 0 opens a 1024x768 window with a maximise box.
TEST_F(OptionsTest, OptionsChooseTheDepthAndTheDriver) {
    writeText("options.dat", "glDriver:\t1\r\ngfxDepth:\t0\r\n");
    start();
    EXPECT_EQ(system->ogl, 0) << "OpenGL is not offered by default";
    EXPECT_EQ(platform::currentDriver(), platform::Driver::standard);
    const auto& calls = hc::record().windowCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open 1024x768x0"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "maximiseBox"), calls.end());
}

TEST_F(OptionsTest, OpenGLIsKeptWhenOffered) {
    hc::setOpenGLAvailable(true);
    writeText("options.dat", "glDriver:\t1\r\n");
    start();
    EXPECT_EQ(system->ogl, 1);
    EXPECT_EQ(platform::currentDriver(), platform::Driver::openGL);
}

// OpenGL is offered but fails to start, tried both as a window (0) and at full depth (32). Each
// time ogl ends at 0, and exitProgram writes "glDriver:\t0" as the first line. resetWorld gives
// each depth an empty folder.
TEST_F(OptionsTest, OpenGLListedButNotStartingIsWrittenBackAsOff) {
    for (const char* depth : {"0", "32"}) {
        resetWorld();
        hc::setOpenGLAvailable(true);
        hc::setOpenGLStarts(false);
        writeText("options.dat", std::string("glDriver:\t1\r\ngfxDepth:\t") + depth + "\r\n");
        start();
        EXPECT_EQ(system->ogl, 0) << depth;
        EXPECT_EQ(exitProgram(), 0);
        EXPECT_EQ(textLines("options.dat").at(0), "glDriver:\t0\r") << depth;
    }
}

// With a 1024x600 splash image present, the failed OpenGL start is still caught and ogl turned
// off.
TEST_F(OptionsTest, OpenGLFromA1024WideSplashIsCheckedToo) {
    writeImage("fsdata/splash1.jpg", 1024, 600, 0xff000000);
    hc::setOpenGLAvailable(true);
    hc::setOpenGLStarts(false);
    writeText("options.dat", "glDriver:\t1\r\n");
    start();
    EXPECT_EQ(system->ogl, 0);
}

// A folder named options.dat cannot be replaced by a file, so saveOptions returns 1. data.dat is
// still written: the test expects 'W', the first letter of the new name, at byte 5.
TEST_F(OptionsTest, AnUnwritableOptionsFileStillWritesTheHighScores) {
    start();
    fs::create_directory("options.dat"); // cannot be replaced by a file
    system->hscore[1][1].name = u"Written";
    EXPECT_EQ(system->saveOptions(), 1);
    EXPECT_EQ(fileBytes("data.dat")[5], 'W');
}

} // namespace
} // namespace orvalis::testing
