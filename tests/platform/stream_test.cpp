/*
 * Tests the platform stream layer: memory streams over a shared Bank, little-endian integer, line
 * and fixed-width string readers and writers, file streams opened to read, to read and write, or
 * to replace a file, and the path helpers. Errors are reported through a sticky failed flag, and a
 * read past the end returns zero or an empty string. File tests run in a fresh StreamFiles folder
 * so that counting its entries exposes leftover temporary files. A stream from openWrite writes
 * aside and replaces the target only on commit or destruction, and leaves the old file alone when
 * the stream has failed.
 */
#include "platform/stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/descriptors.hpp"

namespace orvalis::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class StreamFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The steady_clock tick count gives each test its own folder name.
        dir = fs::temp_directory_path() /
              ("orvalis-stream-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights come back before removal so that remove_all can empty folders a test made
        // read-only; the error_code overloads keep cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        // Reads the whole file; a missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    size_t entries() const {
        // Counts only the folder's direct entries, which is enough to show that no temporary file
        // is left beside the target.
        return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

StreamRef memory(const std::string& bytes) {
    // Copies the bytes into a new Bank that only the returned stream holds.
    return bankStream(std::make_shared<Bank>(bytes.begin(), bytes.end()));
}

TEST(StreamTest, IntegersAreLittleEndian) {
    auto bank = std::make_shared<Bank>();
    auto s = bankStream(bank);
    writeI32(*s, 0x12345678);
    writeI32(*s, -2);
    // Negating 0x0102030405060708 gives 0xFEFDFCFBFAF9F8F8, stored low byte first as F8 F8 F9 FA
    // FB FC FD FE.
    writeI64(*s, -0x0102030405060708LL);
    // Only the low byte of 0x1FF is stored, so it reads back as 255.
    writeU8(*s, 0x1FF);
    const Bank expected = {0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xF8,
                           0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    EXPECT_EQ(*bank, expected);
    ASSERT_TRUE(s->seek(0));
    EXPECT_EQ(readI32(*s), 0x12345678);
    EXPECT_EQ(readI32(*s), -2);
    EXPECT_EQ(readI64(*s), -0x0102030405060708LL);
    EXPECT_EQ(readU8(*s), 255);
    EXPECT_FALSE(s->failed());
}

TEST(StreamTest, ReadsPastTheEndGiveZeroAndAStickyFlag) {
    auto s = memory("\x01\x02");
    // With two of four bytes present the read gives 0, not a partial value.
    EXPECT_EQ(readI32(*s), 0);
    EXPECT_TRUE(s->failed());
    ASSERT_TRUE(s->seek(0));
    EXPECT_EQ(readU8(*s), 1);
    EXPECT_TRUE(s->failed()) << "a later good read does not clear the flag";

    auto t = memory("\x05");
    EXPECT_EQ(readU8(*t), 5);
    EXPECT_FALSE(t->failed());
    // eof is true once the position reaches the end, before any read fails; only the next read
    // past it sets failed.
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(readU8(*t), 0);
    EXPECT_EQ(readI64(*t), 0);
    EXPECT_TRUE(t->failed());
}

TEST(StreamTest, SeekOutsideTheStreamFails) {
    auto s = memory("abc");
    // Seeking to the size, one past the last byte, is allowed; beyond it or below zero fails, sets
    // failed and leaves the position at 3.
    EXPECT_TRUE(s->seek(3));
    EXPECT_FALSE(s->failed());
    EXPECT_FALSE(s->seek(4));
    EXPECT_FALSE(s->seek(-1));
    EXPECT_TRUE(s->failed());
    EXPECT_EQ(s->pos(), 3);
}

TEST(StreamTest, LinesEndAtLfNulOrEndAndDropEveryCr) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Text> lines;
    };
    // A CR is dropped anywhere in a line, not only before LF; NUL ends a line as LF does; each
    // byte above 127 becomes the code unit of the same value. A final terminator adds no empty
    // line, since eof is true right after it.
    const Case cases[] = {
        {"CR LF", "a\r\nb\r\n", {u"a", u"b"}},
        {"LF and no end", "a\nb", {u"a", u"b"}},
        {"NUL ends a line", std::string("x\0y", 3), {u"x", u"y"}},
        {"CR inside dropped", "a\rb\r\r\n", {u"ab"}},
        {"empty lines", "\n\r\n", {u"", u""}},
        {"bytes above 127", "\xE9t\xE9\n", {u"\u00E9t\u00E9"}},
    };
    for (const auto& c : cases) {
        auto s = memory(c.bytes);
        std::vector<Text> lines;
        // Checking eof before each read picks up a last line without a terminator and never reads
        // at the end, so failed stays false.
        while (!s->eof())
            lines.push_back(readLine(*s));
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_FALSE(s->failed()) << c.name;
    }
}

TEST(StreamTest, LineLengthIsCapped) {
    auto s = memory("abcde\nf");
    // The cap stops the line after three units and leaves the rest, so the next call returns "de"
    // up to the LF.
    EXPECT_EQ(readLine(*s, 3), u"abc");
    EXPECT_EQ(readLine(*s, 3), u"de");
    EXPECT_EQ(readLine(*s, 3), u"f");
    EXPECT_FALSE(s->failed());
    // Unlike an empty line inside the data, a line read at the end sets failed.
    EXPECT_EQ(readLine(*s), u"");
    EXPECT_TRUE(s->failed()) << "a line read at the end";
}

TEST(StreamTest, FixedStringsAreOneBytePerCharacter) {
    auto bank = std::make_shared<Bank>();
    auto s = bankStream(bank);
    // Each UTF-16 unit is written as its low byte, so U+0141 is stored as 0x41 'A'; writeLine ends
    // with CR LF.
    writeFixed(*s, u"Ab\u00E9\u0141");
    writeLine(*s, u"x");
    EXPECT_EQ(*bank, (Bank{'A', 'b', 0xE9, 0x41, 'x', '\r', '\n'}));
    ASSERT_TRUE(s->seek(0));
    EXPECT_EQ(readFixed(*s, 3), u"Ab\u00E9");
    EXPECT_EQ(readFixed(*s, 0), u"");
    EXPECT_FALSE(s->failed());
    // Only four bytes remain, so those are returned and failed is set.
    EXPECT_EQ(readFixed(*s, 1 << 30), u"Ax\r\n") << "a huge count reads what there is";
    EXPECT_TRUE(s->failed());
}

TEST(StreamTest, BankStreamsShareAndGrowTheBank) {
    auto bank = std::make_shared<Bank>(Bank{1, 2, 3});
    auto s = bankStream(bank);
    ASSERT_TRUE(s->seek(2));
    // Writing four bytes at position 2 of a three-byte bank overwrites the last byte and appends
    // three, giving size 6.
    writeI32(*s, 0x04030201);
    EXPECT_EQ(*bank, (Bank{1, 2, 1, 2, 3, 4}));
    EXPECT_EQ(s->size(), 6);
    // The stream and the test share one Bank, so shrinking it leaves the stream's position at 6,
    // past the end.
    bank->resize(1); // shrunk by its other owner
    EXPECT_EQ(readU8(*s), 0);
    EXPECT_TRUE(s->failed());
    EXPECT_TRUE(s->eof());
    // A null bank acts as an empty one.
    auto empty = bankStream(nullptr);
    EXPECT_EQ(empty->size(), 0);
    EXPECT_TRUE(empty->eof());
}

TEST_F(StreamFiles, OpenReadNeedsAnExistingFile) {
    EXPECT_EQ(openRead(path("missing")), nullptr);
    EXPECT_EQ(openRead(dir.string()), nullptr) << "a folder is no file";
    EXPECT_EQ(loadBank(path("missing")), nullptr);
    put("f", "hello");
    auto s = openRead(path("f"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 5);
    EXPECT_EQ(readFixed(*s, 5), u"hello");
    // A write on a read-only stream stores nothing, returns 0 and sets failed.
    EXPECT_EQ(s->write("x", 1), 0u) << "read-only";
    EXPECT_TRUE(s->failed());
    EXPECT_EQ(*loadBank(path("f")), (Bank{'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(StreamFiles, AnOpenFileIsClosedOnExec) {
    put("f", "hello");
    // The set reported by inheritedDescriptors must not change while the three streams are open.
    const auto before = test::inheritedDescriptors();
    StreamRef open[] = {openRead(path("f")), openReadWrite(path("f")), openWrite(path("g"))};
    for (const StreamRef& s : open)
        ASSERT_NE(s, nullptr);
    EXPECT_EQ(test::inheritedDescriptors(), before);
}

TEST_F(StreamFiles, LargeFilesRoundTripWithSeeks) {
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251);
    {
        auto w = openWrite(path("big"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->write(bytes.data(), 100), 100u);
        EXPECT_EQ(w->write(bytes.data() + 100, bytes.size() - 100), bytes.size() - 100);
        EXPECT_TRUE(w->commit());
    }
    EXPECT_EQ(get("big"), bytes);
    auto r = openRead(path("big"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->seek(200000));
    EXPECT_EQ(readU8(*r), uint8_t(bytes[200000]));
    ASSERT_TRUE(r->seek(10));
    EXPECT_EQ(readU8(*r), uint8_t(bytes[10]));
    // After byte 10 the position is 11, so this buffer holds exactly the rest; the read ends at
    // eof without setting failed.
    std::string rest(bytes.size() - 11, '\0');
    EXPECT_EQ(r->read(rest.data(), rest.size()), rest.size());
    EXPECT_EQ(rest, bytes.substr(11));
    EXPECT_TRUE(r->eof());
    EXPECT_FALSE(r->failed());
}

TEST_F(StreamFiles, WriteReplacesTheFileOnlyWhenComplete) {
    put("options.dat", "old");
    {
        auto w = openWrite(path("options.dat"));
        ASSERT_NE(w, nullptr);
        writeLine(*w, u"new");
        // The target still holds the old bytes while writing, so the writes go to another file
        // until the stream ends.
        EXPECT_EQ(get("options.dat"), "old") << "not replaced before commit";
    }
    // Destruction without an explicit commit also replaces the file.
    EXPECT_EQ(get("options.dat"), "new\r\n") << "replaced on destruction";
    EXPECT_EQ(entries(), 1u) << "no temporary file left";
    {
        auto w = openWrite(path("new.dat"));
        writeU8(*w, 65);
    }
    EXPECT_EQ(get("new.dat"), "A");
}

TEST_F(StreamFiles, FailedWriteLeavesTheOldFileWhole) {
    put("data.dat", "precious");
    {
        auto w = openWrite(path("data.dat"));
        ASSERT_NE(w, nullptr);
        writeLine(*w, u"half");
        // A stream marked failed refuses to commit and its temporary file is removed.
        w->setFailed();
        EXPECT_FALSE(w->commit());
    }
    EXPECT_EQ(get("data.dat"), "precious");
    EXPECT_EQ(entries(), 1u);

    // The rename itself fails when the name became a folder meanwhile.
    auto w = openWrite(path("later"));
    ASSERT_NE(w, nullptr);
    writeLine(*w, u"x");
    // A non-empty folder under the target name makes the final rename fail after the writes
    // succeeded.
    fs::create_directories(dir / "later" / "inside");
    EXPECT_FALSE(w->commit());
    EXPECT_TRUE(w->failed());
    EXPECT_EQ(fileKind(path("later")), FileKind::directory);
    // The two entries are data.dat and the later folder.
    EXPECT_EQ(entries(), 2u) << "the temporary file is removed";
}

TEST_F(StreamFiles, WriteFailsWhereNoFileCanBe) {
    // A missing parent folder fails at open rather than at commit.
    EXPECT_EQ(openWrite(path("no/such/folder/f")), nullptr);
    EXPECT_EQ(openWrite(dir.string()), nullptr);
}

TEST_F(StreamFiles, ReadWriteNeedsAnExistingFileAndKeepsIt) {
    EXPECT_EQ(openReadWrite(path("data.dat")), nullptr);
    EXPECT_EQ(fileKind(path("data.dat")), FileKind::none) << "not created";
    put("data.dat", "abcdef");
    {
        auto s = openReadWrite(path("data.dat"));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(readFixed(*s, 2), u"ab");
        // The write overwrites "cd" at position 2 and the next read goes on at 4; a write at
        // position 6 extends the file to 7 bytes.
        writeFixed(*s, u"XY");
        EXPECT_EQ(readFixed(*s, 1), u"e");
        ASSERT_TRUE(s->seek(0));
        EXPECT_EQ(readFixed(*s, 6), u"abXYef");
        writeFixed(*s, u"g");
        EXPECT_EQ(s->size(), 7);
        EXPECT_TRUE(s->commit());
    }
    EXPECT_EQ(get("data.dat"), "abXYefg");
}

TEST_F(StreamFiles, ReadWriteRefusesAReadOnlyFile) {
    put("ro.dat", "x");
    fs::permissions(dir / "ro.dat", fs::perms::owner_read);
    // If opening to append still works, file modes are not enforced for this user and the test is
    // skipped.
    if (std::ofstream(dir / "ro.dat", std::ios::app))
        GTEST_SKIP() << "running with rights that ignore file modes";
    EXPECT_EQ(openReadWrite(path("ro.dat")), nullptr);
}

TEST_F(StreamFiles, AFolderTakesReplacedFilesOnlyWhenItCanCreateAndRename) {
    EXPECT_TRUE(canReplaceFilesIn(dir.string()));
    // A trailing separator is accepted, and the next check shows the probe leaves no file behind.
    EXPECT_TRUE(canReplaceFilesIn(dir.string() + "/"));
    EXPECT_EQ(entries(), 0u) << "the test leaves nothing behind";
    EXPECT_FALSE(canReplaceFilesIn(path("missing")));
    put("plain", "x");
    EXPECT_FALSE(canReplaceFilesIn(path("plain"))) << "a file is no folder";
}

TEST_F(StreamFiles, AReadOnlyFolderTakesNoReplacedFiles) {
    fs::create_directory(dir / "ro");
    put("ro/options.dat", "x");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    if (std::ofstream(dir / "ro" / "probe"))
        GTEST_SKIP() << "running with rights that ignore folder modes";
    EXPECT_FALSE(canReplaceFilesIn(path("ro")));
    auto w = openWrite(path("ro/options.dat"));
    // The failure may show at open or at commit; the test accepts either.
    EXPECT_TRUE(w == nullptr || !w->commit()) << "and the writer indeed fails there";
}

TEST_F(StreamFiles, BackslashPathsMapToFolders) {
    // nativePath turns backslashes into forward slashes, so Windows-style paths name the same
    // files.
    EXPECT_EQ(nativePath("gfx\\tiles.png"), "gfx/tiles.png");
    fs::create_directories(dir / "gfx");
    const std::string winPath = dir.string() + "\\gfx\\tile.dat";
    {
        auto w = openWrite(winPath);
        ASSERT_NE(w, nullptr);
        writeLine(*w, u"t");
    }
    EXPECT_EQ(get("gfx/tile.dat"), "t\r\n");
    EXPECT_NE(openRead(winPath), nullptr);
    EXPECT_EQ(fileKind(winPath), FileKind::file);
    EXPECT_EQ(fileKind(dir.string() + "\\gfx"), FileKind::directory);
    EXPECT_EQ(fileKind(path("nothing")), FileKind::none);
    EXPECT_TRUE(deleteFile(winPath));
    EXPECT_EQ(fileKind(winPath), FileKind::none);
    // A second delete of the same file reports failure.
    EXPECT_FALSE(deleteFile(winPath));
}

TEST_F(StreamFiles, FileTimeIsTheModificationTime) {
    // A missing file reports time 0.
    EXPECT_EQ(fileTime(path("missing")), 0);
    put("f", "x");
    const auto when = std::chrono::sys_seconds(std::chrono::seconds(1700000000));
    fs::last_write_time(dir / "f", std::chrono::file_clock::from_sys(when));
    // fileTime returns whole seconds since the Unix epoch, the value set through file_clock above.
    EXPECT_EQ(fileTime(path("f")), 1700000000);
}

TEST(StreamPathTest, StripDirAndFullPath) {
    EXPECT_EQ(stripDir("gfx\\tiles.png"), "tiles.png");
    EXPECT_EQ(stripDir("a/b/c.ogg"), "c.ogg");
    EXPECT_EQ(stripDir("plain"), "plain");
    // A path ending in a separator yields an empty name.
    EXPECT_EQ(stripDir("dir/"), "");
    const std::string cwd = fs::current_path().string();
    // Relative paths resolve against the current folder with backslashes turned into slashes, and
    // "." and ".." are resolved; an absolute path is returned as it is.
    EXPECT_EQ(fullPath("docs\\Network Help.rtf"), cwd + "/docs/Network Help.rtf");
    EXPECT_EQ(fullPath("./a/../b"), cwd + "/b");
    EXPECT_EQ(fullPath("/x/y"), "/x/y");
}

} // namespace
} // namespace orvalis::platform
