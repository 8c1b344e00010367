// The real program, started as a process on the headless backend in a copy of
// its folder, with the stop signals as its launcher hands them over: one that
// was ignored on entry stays ignored, the others save and end it with exit
// code 0, even one sent before the program could catch it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/stop_signals.hpp"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// A mask of /proc/PID/status ("SigIgn", "SigCgt"): bit n-1 is signal n.
unsigned long long signalMask(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    return 0;
}
bool inMask(unsigned long long mask, int signal) {
    return (mask >> (signal - 1)) & 1;
}

// Its own time on the processor, in clock ticks: the program's progress,
// however busy the machine is.
long long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

class StopSignalsTest : public ::testing::Test {
  protected:
    // A fresh copy of the program folder for one run.
    void prepare() {
        finish();
        const char* gameDir = std::getenv("ORVALIS_GAME_DIR");
        ASSERT_NE(gameDir, nullptr) << "ORVALIS_GAME_DIR names the generated program folder";
        char tmpl[] = "/tmp/orvalis-stops-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* part :
             {"gfx", "sfx", "docs", "data.dat", "data2.dat", "tips.dat", "orvalis"})
            fs::copy(fs::path(gameDir) / part, dir_ / part, fs::copy_options::recursive);
        ASSERT_EQ(stat((dir_ / "data.dat").c_str(), &scoresBefore_), 0);
    }
    void finish() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        dir_.clear();
    }
    void TearDown() override { finish(); }

    // Starts the program with IGNORED ignored and, when HELD, the stop signals
    // blocked from before the fork on, as a launcher hands them over.
    void start(int ignored, bool held) {
        const std::string program = (dir_ / "orvalis").string(), out = (dir_ / "out.txt").string();
        sigset_t stops, before;
        sigemptyset(&stops);
        for (int s : test::stopSignals)
            sigaddset(&stops, s);
        pthread_sigmask(SIG_BLOCK, &stops, &before);
        pid_ = fork();
        if (pid_ == 0) {
            for (int s : test::stopSignals)
                signal(s, s == ignored ? SIG_IGN : SIG_DFL);
            if (!held) pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("ORVALIS_HEADLESS", "1", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(program.c_str(), program.c_str(), nullptr);
            _exit(127);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ASSERT_GT(pid_, 0);
    }
    // Waits until CONDITION holds or the program has ended; false when it ended.
    template <class Condition> bool runsUntil(Condition condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "still running after 60 s";
        return false;
    }
    // The program's exit after a stop: it saves its options and scores and ends with 0.
    void endsSaved(const std::string& what) {
        EXPECT_FALSE(runsUntil([] { return false; })) << what << ": still running";
        EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0)
            << what << ": status " << status_ << "\n"
            << std::ifstream(dir_ / "out.txt").rdbuf();
        EXPECT_TRUE(fs::exists(dir_ / "options.dat")) << what;
        struct stat now = {};
        EXPECT_EQ(stat((dir_ / "data.dat").c_str(), &now), 0) << what;
        EXPECT_NE(now.st_ino, scoresBefore_.st_ino) << what << ": data.dat written anew";
    }
    fs::path dir_;
    pid_t pid_ = 0;
    int status_ = 0;
    struct stat scoresBefore_ = {};
};

TEST_F(StopSignalsTest, OneIgnoredOnEntryIsSurvivedAndAnotherSavesAndEndsTheProgram) {
    const int cases[][2] = {{SIGHUP, SIGTERM}, {SIGINT, SIGHUP}, {SIGTERM, SIGINT}};
    for (const auto& [ignored, stop] : cases) {
        const std::string what = std::to_string(ignored) + " ignored, " + std::to_string(stop);
        prepare();
        start(ignored, false);
        ASSERT_TRUE(runsUntil([&] { return inMask(signalMask(pid_, "SigCgt"), stop); }))
            << what << ": ended before it caught its stop signals";
        EXPECT_TRUE(inMask(signalMask(pid_, "SigIgn"), ignored)) << what;
        EXPECT_FALSE(inMask(signalMask(pid_, "SigCgt"), ignored)) << what;
        kill(pid_, ignored);
        // Long enough, in its own time, for a stop to end it: a fade takes 25 frames.
        const long long from = cpuTicks(pid_);
        const long long ticks = sysconf(_SC_CLK_TCK);
        EXPECT_TRUE(runsUntil([&] { return cpuTicks(pid_) - from >= ticks; }))
            << what << ": ended by the ignored signal";
        kill(pid_, stop);
        endsSaved(what);
    }
}

// As scripts/play starts it: blocked until the program has caught them.
TEST_F(StopSignalsTest, OneSentBeforeTheProgramCaughtItSavesAndEndsIt) {
    for (int stop : test::stopSignals) {
        prepare();
        start(0, true);
        kill(pid_, stop);
        endsSaved(std::to_string(stop));
    }
}

} // namespace
} // namespace orvalis::testing
