// A program the game starts (a document viewer) must not keep its port: the
// sockets close on exec, and the opener hands on nothing but 0, 1 and 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "net/enet_transport.hpp"
#include "platform/os.hpp"
#include "support/descriptors.hpp"

namespace orvalis::test {
namespace {

namespace fs = std::filesystem;

class CloseOnExec : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orvalis-exec-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl + "/";
    }
    // A listening copy and one joining it, each with its socket.
    void openBoth() {
        ASSERT_TRUE(listening->listen(0));
        ASSERT_NE(joining->connect(htonl(INADDR_LOOPBACK), listening->boundPort()), nullptr);
    }
    void TearDown() override {
        joining->close();
        listening->close();
        fs::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<ReplixTransport> listening = makeEnetTransport();
    std::unique_ptr<ReplixTransport> joining = makeEnetTransport();
};

TEST_F(CloseOnExec, TheGamesSocketsAreClosedOnExec) {
    const auto before = inheritedDescriptors();
    ASSERT_NO_FATAL_FAILURE(openBoth());
    EXPECT_EQ(inheritedDescriptors(), before);
}

TEST_F(CloseOnExec, AStartedViewerHoldsOnlyStandardInputOutputAndError) {
    ASSERT_NO_FATAL_FAILURE(openBoth());
    // One a library might leave without the flag: it is not handed on either.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    fs::create_directory(dir + "bin");
    fs::create_symlink(ORVALIS_REPORT_DESCRIPTORS, dir + "bin/xdg-open");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir + "bin").c_str(), 1);
    const std::string report = dir + "descriptors.txt";
    platform::runOpener(report);
    setenv("PATH", oldPath.c_str(), 1);
    close(stray);
    for (int i = 0; i < 1500 && !fs::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0\n1\n2\n");
}

} // namespace
} // namespace orvalis::test
