/*
 * Tests TFileInformation's two-digit padding, its day-first date and time text, and checkFile,
 * which fills in a file's name, its modification time in seconds and the local calendar fields for
 * that time. The checkFile test builds its expected moment as local time with mktime, so the
 * expected text is the same in any time zone. It also covers a path that does not exist.
 */
#include "kit/file_information.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/text.hpp"

namespace orvalis {
namespace {

namespace fs = std::filesystem;

TEST(FileInformationTest, PadGivesTwoDigits) {
    EXPECT_EQ(TFileInformation::pad(7), u"07");
    EXPECT_EQ(TFileInformation::pad(12), u"12");
    EXPECT_EQ(TFileInformation::pad(0), u"00");
    // Numbers wider than two digits are kept whole, not cut to two.
    EXPECT_EQ(TFileInformation::pad(2026), u"2026");
}

TEST(FileInformationTest, DateIsDayFirst) {
    TFileInformation info;
    info.day = 5, info.month = 3, info.year = 2026;
    info.hour = 14, info.minute = 7, info.second = 9;
    EXPECT_EQ(info.getDate(), u"05/03/2026");
    EXPECT_EQ(info.getTime(), u"14:07:09");
    EXPECT_EQ(info.getDateTime(), u"05/03/2026 14:07:09");
}

TEST(FileInformationTest, BreaksTheModificationTimeIntoLocalTime) {
    const fs::path file = fs::temp_directory_path() / "orvalis-file-information.txt";
    std::ofstream(file) << "x";
    std::tm local{};
    local.tm_year = 2026 - 1900, local.tm_mon = 2, local.tm_mday = 5;
    // A tm_isdst of -1 lets mktime decide whether daylight saving applies, so breaking the result
    // back into local time gives 14:07:09 again.
    local.tm_hour = 14, local.tm_min = 7, local.tm_sec = 9, local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    // last_write_time takes a file_clock time point, so the time_t goes through system_clock
    // first.
    fs::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));

    TFileInformation info;
    EXPECT_EQ(info.checkFile(platform::fromUtf8(file.string())), 0);
    EXPECT_EQ(info.name, platform::fromUtf8(file.string()));
    EXPECT_EQ(info.longtime, int64_t(when));
    EXPECT_EQ(info.getDateTime(), u"05/03/2026 14:07:09");
    fs::remove(file);

    // A missing file leaves longtime at 0, so the fields show the epoch in local time; west of UTC
    // that is still 1969.
    info.checkFile(u"/no/such/file");
    EXPECT_EQ(info.longtime, 0);
    EXPECT_GE(info.year, 1969) << "the start of 1970, in local time";
    EXPECT_LE(info.year, 1970);
}

} // namespace
} // namespace orvalis
