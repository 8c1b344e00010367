// System services on the headless backend: the fake clock, display and
// window state, notices, opens, folders and the exit path.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "headless_fixture.hpp"
#include "platform/os.hpp"
#include "support/stop_signals.hpp"

namespace orvalis::platform {
namespace {

namespace hc = headless_control;

// The fixture adds nothing; the headless clock, display and record are reset for each test.
class OsTest : public testing::HeadlessTest {};

TEST_F(OsTest, ClockWrapsAsSignedAndFramesAdvanceIt) {
    // 20 ms before the signed limit, so 50 ms of frames carries the clock past it.
    hc::setClock(INT32_MAX - 20);
    int32_t before = clockMs();
    for (int i = 0; i < 3; ++i)
        flip(Sync::on); // 3 x 1000/60 ms = exactly 50
    int32_t after = clockMs();
    EXPECT_LT(after, 0); // past 2^31 the signed reading goes negative
    // clockDiff subtracts across the wrap: after minus before is 50 even though after is negative.
    EXPECT_EQ(clockDiff(after, before), 50);
    EXPECT_EQ(clockDiff(before, after), -50);
    // Sleeping advances the fake clock by 7, so 50 + 7 = 57.
    sleepMs(7);
    EXPECT_EQ(clockDiff(clockMs(), before), 57);

    hc::setClock(0);
    for (int i = 0; i < 60; ++i)
        flip(Sync::off);
    EXPECT_EQ(clockMs(), 1000);
    // From here each flip advances the clock 10 ms.
    hc::setFramePeriodMs(10);
    flip(Sync::off);
    EXPECT_EQ(clockMs(), 1010);
}

TEST_F(OsTest, FlipBudgetEndsARunawayLoop) {
    // Two flips are allowed, and the third throws ProgramExit with code -2 instead of returning.
    hc::setFlipBudget(2);
    flip(Sync::off);
    flip(Sync::off);
    try {
        flip(Sync::off);
        FAIL() << "the third flip went through";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, -2);
    }
}

TEST_F(OsTest, EndProgramThrowsItsCode) {
    try {
        // endProgram throws ProgramExit carrying its code, which the test can catch.
        endProgram(1);
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
        return;
    }
    FAIL();
}

TEST_F(OsTest, DisplayModesDriversAndZoomFollowTheControls) {
    EXPECT_TRUE(displayModeExists(1024, 768, 32));
    // The list of display modes is replaced, so 1024 x 768 now exists only at depth 16.
    hc::setDisplayModes({{1024, 768, 16}});
    EXPECT_FALSE(displayModeExists(1024, 768, 32));
    EXPECT_FALSE(displayModeExists(1024, 768, 24));
    EXPECT_TRUE(displayModeExists(1024, 768, 16));

    EXPECT_TRUE(driverAvailable(Driver::standard));
    // OpenGL starts out unavailable until the control says otherwise.
    EXPECT_FALSE(driverAvailable(Driver::openGL));
    hc::setOpenGLAvailable(true);
    EXPECT_TRUE(driverAvailable(Driver::openGL));

    EXPECT_FALSE(isZoomed(activeWindow()));
    hc::setZoomed(true);
    EXPECT_TRUE(isZoomed(activeWindow()));
    // Depth 32 opens full screen, and its window does not report zoomed even though the control
    // still says so.
    openGraphics(1024, 768, 32, 60); // full screen is never "zoomed"
    EXPECT_FALSE(isZoomed(activeWindow()));
    closeGraphics();
    // With no graphics open there is no active window, and the height reads 0.
    EXPECT_EQ(activeWindow(), nullptr);
    EXPECT_EQ(graphicsHeight(), 0);
}

TEST_F(OsTest, AJustOpenedWindowIsActiveUntilItLosesTheFocus) {
    auto focus = [](hc::EventKind kind) {
        // The event is due at the current frame, and the flip right after delivers it.
        hc::schedule({hc::frameNumber(), kind});
        flip(Sync::off);
    };
    ASSERT_NE(activeWindow(), nullptr) << "opened without ever having had the focus";
    focus(hc::EventKind::focusLost);
    EXPECT_EQ(activeWindow(), nullptr);
    hc::setZoomed(true);
    // With the focus lost there is no active window, so zoomed reads false whatever the control
    // says.
    EXPECT_FALSE(isZoomed(activeWindow()));
    focus(hc::EventKind::focusGained);
    EXPECT_NE(activeWindow(), nullptr);
    EXPECT_TRUE(isZoomed(activeWindow()));
    focus(hc::EventKind::focusLost);
    openGraphics(1024, 768, 0, 60);
    EXPECT_NE(activeWindow(), nullptr) << "a reopened window is the active one again";
}

TEST_F(OsTest, OpenGLThatCannotStartRunsOnTheStandardDriver) {
    struct Case {
        bool available, starts;
        Driver inUse;
    };
    // OpenGL is used only when it is both available and starts; otherwise the open falls back to
    // the standard driver and still succeeds.
    for (Case c : {Case{true, true, Driver::openGL}, Case{true, false, Driver::standard},
                   Case{false, true, Driver::standard}}) {
        hc::setOpenGLAvailable(c.available);
        hc::setOpenGLStarts(c.starts);
        setDriver(Driver::openGL);
        ASSERT_TRUE(openGraphics(1024, 768, 0, 60));
        EXPECT_EQ(driverInUse(), c.inUse) << c.available << c.starts;
        closeGraphics();
        // Closing returns the driver in use to standard.
        EXPECT_EQ(driverInUse(), Driver::standard);
    }
}

// What the program finds on entry decides: a stop signal ignored then (nohup's
// hang-up, a background job's interrupt) stays ignored; one that a launcher
// blocked until the handlers are in place is taken as soon as they are.
TEST(StopSignalsTest, OneIgnoredOnEntryStaysIgnoredAndOneHeldBackIsTakenWhenCaught) {
    for (int signal : test::stopSignals) {
        // Every stop signal is put back to its default before each round.
        test::defaultStopSignals();
        std::signal(signal, SIG_IGN);
        catchStopSignals();
        struct sigaction now = {};
        sigaction(signal, nullptr, &now);
        // A signal found ignored is left ignored.
        EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;
        std::raise(signal);
        EXPECT_FALSE(takeStopSignal()) << signal << ": ignored";
        for (int other : test::stopSignals)
            if (other != signal) {
                // The other stop signals are still caught while this one is ignored.
                std::raise(other);
                EXPECT_TRUE(takeStopSignal()) << other << " with " << signal << " ignored";
            }

        // The second half starts from the defaults again, with this signal blocked and raised so
        // that it is pending.
        test::defaultStopSignals();
        sigset_t held;
        sigemptyset(&held);
        sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, nullptr);
        std::raise(signal); // before the handler: it waits
        catchStopSignals();
        // Installing the handlers unblocks the signal, and the pending one is delivered and
        // recorded.
        EXPECT_TRUE(takeStopSignal()) << signal << ": taken once caught";
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        EXPECT_FALSE(sigismember(&mask, signal)) << signal << ": no longer blocked";
    }
    // The defaults are restored so that later tests start from a plain state.
    test::defaultStopSignals();
}

TEST_F(OsTest, ReportedErrorsGoToStandardError) {
    ::testing::internal::CaptureStderr();
    reportError(u"could not write data.dat");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not write data.dat"), std::string::npos) << err;
    // The same text is also kept in the headless record.
    ASSERT_EQ(hc::record().errors.size(), 1u);
    EXPECT_EQ(hc::record().errors[0], u"could not write data.dat");
}

TEST(BoxLinesTest, BreaksAtBlanksThenAfterASlashThenAtTheWidth) {
    struct Case {
        const char* what;
        Text message;
        Text lines;
    };
    // Width 10 throughout: "one two" fits in 7 but "one two three" needs 13, so the line breaks at
    // the blank. In the surrogate case, nine letters plus the two code units of the pair make 11,
    // so the whole pair moves to the next line.
    const Case cases[] = {
        {"short enough", u"Short one.", u"Short one."},
        {"at the last blank that fits", u"one two three four", u"one two\nthree four"},
        {"a word of exactly the width", u"abcdefghij klm", u"abcdefghij\nklm"},
        {"its own breaks stay", u"Not found.\n\nTry again now please",
         u"Not found.\n\nTry again\nnow please"},
        {"a path after a slash", u"in /usr/local/games/orvalis.",
         u"in\n/usr/\nlocal/\ngames/\norvalis."},
        {"a word with no slash at the width", u"abcdefghijklmnopqrstuvwxy",
         u"abcdefghij\nklmnopqrst\nuvwxy"},
        {"a surrogate pair stays whole", u"abcdefghi\U0001F600xyz", u"abcdefghi\n\U0001F600xyz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxLines(c.message, 10), c.lines) << c.what;
}

TEST_F(OsTest, NoticesAndOpensAreRecorded) {
    showNotice(u"Missing data file", Notice::plain);
    ASSERT_EQ(hc::record().notices.size(), 1u);
    EXPECT_EQ(hc::record().notices[0].first, u"Missing data file");
    // The notice keeps its kind alongside its text.
    EXPECT_EQ(hc::record().notices[0].second, int(Notice::plain));

    std::string dir = scratch(), home = currentDir();
    // Relative names given to shellOpen resolve against the current folder, so the test moves into
    // the scratch folder and changes back at the end.
    ASSERT_TRUE(changeDir(dir));
    std::ofstream(dir + "site.url") << "[InternetShortcut]\r\nURL=https://example.org/a\r\n";
    std::ofstream(dir + "evil.url") << "[InternetShortcut]\nURL=file:///etc/passwd\n";
    shellOpen("http://example.org/");
    shellOpen("docs\\Network Help.rtf");
    shellOpen("site.url");
    shellOpen("evil.url");
    shellOpen("fscommand/portex.exe");
    // A web address passes as it is. The backslash path becomes a percent-encoded file URL under
    // the current folder. site.url gives its https address, while evil.url and the .exe path
    // record nothing.
    const std::vector<std::string> expected = {
        "http://example.org/",
        "file://" + currentDir() + "docs/Network%20Help.rtf",
        "https://example.org/a",
    };
    EXPECT_EQ(hc::record().opened, expected);
    changeDir(home);
}

// What the desktop made of an open is told on standard error and by its
// outcome, which the opener's reaper settles from its own thread.
TEST_F(OsTest, AnOpenThatCannotHappenIsToldOnStandardError) {
    using State = OpenOutcome::State;
    struct Case {
        const char* opener;
        const char* told; // nullptr: nothing
        State state;
    };
    const std::string dir = scratch(), log = dir + "stderr.txt";
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c :
         {Case{nullptr, "could not open file:///x.rtf: xdg-open did not start (No such file",
               State::failed},
          Case{"#!/bin/sh\nexit 3\n",
               "could not open file:///x.rtf: xdg-open ended with exit code 3", State::failed},
          Case{"#!/bin/sh\nkill -TERM $$\n",
               "could not open file:///x.rtf: xdg-open ended with signal 15", State::failed},
          Case{"#!/bin/sh\nexit 0\n", nullptr, State::opened}}) {
        std::filesystem::remove_all(dir + "bin");
        // The bin folder is rebuilt for each case, and with PATH set to only that folder, the
        // first case finds no opener at all.
        std::filesystem::create_directory(dir + "bin");
        if (c.opener) {
            std::ofstream(dir + "bin/xdg-open") << c.opener;
            std::filesystem::permissions(dir + "bin/xdg-open", std::filesystem::perms::owner_all);
        }
        setenv("PATH", (dir + "bin").c_str(), 1);
        // stderr is flushed before the redirect, so earlier buffered output does not land in the
        // log.
        std::fflush(stderr);
        int saved = dup(2), file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // File descriptor 2 now points at the log, and the original is kept in saved.
        dup2(file, 2);
        const OpenRef outcome = runOpener("file:///x.rtf");
        ASSERT_TRUE(outcome);
        // The opener's verdict comes from the thread that reaps it, the line before the state.
        for (int i = 0; i < 1500 && outcome->state() == State::running; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(log);
        const std::string told(std::istreambuf_iterator<char>(in), {});
        // stderr and PATH are restored before the checks, so failure messages reach the real
        // stderr.
        dup2(saved, 2);
        close(saved);
        close(file);
        setenv("PATH", oldPath.c_str(), 1);
        // Exit code 3 and signal 15 both count as failed; only exit 0 counts as opened.
        EXPECT_EQ(outcome->state(), c.state) << (c.opener ? c.opener : "no opener");
        if (c.told)
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        else
            EXPECT_EQ(told.find("could not open"), std::string::npos) << told;
    }
}

TEST_F(OsTest, RecordedOpensComeToWhatTheTestSays) {
    // A path that gives nothing to open returns no outcome at all.
    EXPECT_EQ(shellOpen("fscommand/portex.exe"), nullptr) << "nothing to open, nothing to tell";
    for (bool fail : {false, true}) {
        // Recorded opens settle at once, failed or not as this flag says.
        hc::setOpensFail(fail);
        const OpenRef outcome = shellOpen("docs\\Network Help.rtf");
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->failed(), fail);
        EXPECT_NE(outcome->state(), OpenOutcome::State::running);
    }
    // Only the two real opens are recorded; the null one is not.
    EXPECT_EQ(hc::record().opened.size(), 2u);
    hc::reset();
    // The reset also clears the fail flag.
    EXPECT_FALSE(shellOpen("docs\\Network Help.rtf")->failed()) << "a reset opens again";
}

// As a slow opener's do, they run until settled, each as setOpensFail says then.
TEST_F(OsTest, RecordedOpensThatWaitRunUntilSettled) {
    // With waiting on, each recorded open stays running until settleOpens is called.
    hc::setOpensWait(true);
    const OpenRef first = shellOpen("docs\\Network Help.rtf");
    const OpenRef second = shellOpen("docs\\Network Help.rtf");
    EXPECT_EQ(first->state(), OpenOutcome::State::running);
    hc::setOpensFail(true);
    // Settling applies the fail flag as it is at this moment, so both opens made before it was set
    // still fail.
    hc::settleOpens();
    EXPECT_TRUE(first->failed());
    EXPECT_TRUE(second->failed());
    const OpenRef third = shellOpen("docs\\Network Help.rtf");
    // Waiting stays on after a settle, so a new open runs again until the next settle or a reset.
    EXPECT_EQ(third->state(), OpenOutcome::State::running);
    hc::reset();
    EXPECT_NE(shellOpen("docs\\Network Help.rtf")->state(), OpenOutcome::State::running)
        << "a reset settles at once again";
}

// The real opener's outcome runs for as long as xdg-open does, however slow.
TEST_F(OsTest, AnOpenRunsUntilASlowOpenerHasEnded) {
    const std::string dir = scratch();
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::filesystem::create_directory(dir + "bin");
    // The script creates "started", loops until "go" exists, and then exits 1.
    std::ofstream(dir + "bin/xdg-open") << "#!/bin/sh\n: >'" << dir << "started'\nwhile [ ! -e '"
                                        << dir << "go' ]; do sleep 0.01; done\nexit 1\n";
    std::filesystem::permissions(dir + "bin/xdg-open", std::filesystem::perms::owner_all);
    setenv("PATH", (dir + "bin:" + oldPath).c_str(), 1);
    const OpenRef outcome = runOpener("file:///x.rtf");
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(outcome);
    for (int i = 0; i < 1500 && !std::filesystem::exists(dir + "started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // "started" shows the script is inside its loop, so the outcome must still read running.
    ASSERT_TRUE(std::filesystem::exists(dir + "started"));
    EXPECT_EQ(outcome->state(), OpenOutcome::State::running);
    // Creating "go" lets the script exit with code 1, which the outcome must report as failed.
    std::ofstream(dir + "go").close();
    for (int i = 0; i < 1500 && outcome->state() == OpenOutcome::State::running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(outcome->failed());
}

TEST_F(OsTest, AShortcutGivesOnlyAWholeHttpOrHttpsAddress) {
    struct Case {
        const char* content;
        const char* url;
    };
    const std::string link = scratch() + "link.url";
    // Accepted: an upper-case URL= line with an http or https address, with surrounding blanks and
    // CRLF trimmed and the scheme's case kept. Rejected, with "" returned: lower-case key with
    // spaces, other schemes, a space or control byte inside the address, and no URL line at all.
    for (Case c :
         {Case{"[InternetShortcut]\r\nURL=http://a.example/x?y=1\r\n", "http://a.example/x?y=1"},
          Case{"url = https://b.example/", ""},
          Case{"  URL=HTTPS://C.example/  \r\n", "HTTPS://C.example/"},
          Case{"URL=file:///etc/passwd\r\n", ""}, Case{"URL=javascript:alert(1)\r\n", ""},
          Case{"URL=https://d.example/a b\r\n", ""}, Case{"URL=https://e.example/\x01\n", ""},
          Case{"no link at all\r\n", ""}}) {
        std::ofstream(link, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(shortcutUrl(link), c.url) << c.content;
    }
    // A missing file gives "" as well.
    EXPECT_EQ(shortcutUrl(scratch() + "missing.url"), "");
}

TEST_F(OsTest, FileUrlIsPercentEncoded) {
    // A space becomes %20, # becomes %23 and % becomes %25; the slashes stay as they are.
    EXPECT_EQ(fileUrl("/tmp/a b/x#1%.rtf"), "file:///tmp/a%20b/x%231%25.rtf");
    // Each UTF-8 byte is encoded on its own, in upper-case hex.
    EXPECT_EQ(fileUrl("/d/\xC3\xA9"), "file:///d/%C3%A9");
}

TEST_F(OsTest, FoldersEndInASlash) {
    std::string dir = programDir(), file = programFile();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // The program file lies inside the program folder.
    EXPECT_EQ(file.compare(0, dir.size(), dir), 0);
    EXPECT_EQ(currentDir().back(), '/');
    // Changing into a folder that does not exist fails.
    EXPECT_FALSE(changeDir(scratch() + "not-there"));
    // The headless backend gives no path for this folder id.
    EXPECT_EQ(specialFolder(5), "");
}

TEST_F(OsTest, WindowCallsAreRecorded) {
    enableMaximiseBox(activeWindow());
    setWindowIcon(activeWindow(), programFile(), 1);
    auto& calls = hc::record().windowCalls;
    // The record holds the open made by the fixture's SetUp plus the two calls made here.
    ASSERT_GE(calls.size(), 3u);
    // The first entry is the fixture's open, recorded as width x height x depth.
    EXPECT_EQ(calls[0], "open 1024x768x0");
    EXPECT_EQ(calls[calls.size() - 2], "maximiseBox");
    EXPECT_EQ(calls.back(), "icon");
}

} // namespace
} // namespace orvalis::platform
