/*
 * Tests the media pack format: a flag byte (0 stored, 1 compressed), then entries. Each entry is a
 * name line ending in CR LF, the unpacked and stored sizes as little-endian 64-bit values, then
 * the stored bytes, XORed with a repeating pass phrase that leaves byte zero alone. Round-trip
 * tests write packs with buildPack and read them back with readPackEntry. Other tests write
 * entries by hand with entry() to check lookup that ignores case, first match wins, and damaged
 * data that ends the search while earlier entries stay readable. listPack, extractPackEntry,
 * compressBank, uncompressBank and the text scrambler are covered as well.
 */
#include "kit/media_pack.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "resource_fixtures.hpp"

namespace orvalis {
namespace {

using testing::Bytes;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

const Text phrase = u"Ab3dEf6hIj9lMn2pQr5tUv";

Bytes contentOf(const platform::StreamRef& s) {
    Bytes out(size_t(s->size()));
    s->read(out.data(), out.size());
    return out;
}

// Reproducible bytes from a seed; the i >> 5 term keeps the sequence from repeating every 256
// bytes.
Bytes counting(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 7 + (i >> 5));
    return b;
}

void putI64(Bytes& b, int64_t v) {
    // Low byte first, which gives the little-endian size fields.
    for (int i = 0; i < 8; ++i)
        b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

// One entry written by hand, sizes as given, bytes stored unscrambled.
Bytes entry(const std::string& name, int64_t unpacked, int64_t stored, const Bytes& data) {
    // The name, then CR LF, then the unpacked size and the stored size, then the data.
    Bytes b(name.begin(), name.end());
    b.push_back('\r');
    b.push_back('\n');
    putI64(b, unpacked);
    putI64(b, stored);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

class PackRoundTrip : public ::testing::TestWithParam<int> {};

// Covers a large file, a small sound file, a one-byte file and an empty file, each read back from
// position 0 under its bare file name.
TEST_P(PackRoundTrip, ReturnsEveryFileByteForByte) {
    TempFolder dir;
    const std::vector<std::pair<std::string, Bytes>> files{
        {"font.ttf", counting(70000, 3)},
        {"click_menu.wav", testing::makeWav(2000)},
        {"one.bin", {0x42}},
        {"empty.bin", {}},
    };
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
        writeFile(dir.file("in/" + name), bytes);
        paths.push_back(dir.file("in/" + name));
    }
    ASSERT_TRUE(buildPack(phrase, GetParam(), dir.file("pack.dat"), paths));
    // The pack's first byte is the flag that was passed in.
    EXPECT_EQ(readFile(dir.file("pack.dat")).at(0), GetParam());
    for (const auto& [name, bytes] : files) {
        platform::StreamRef s = readPackEntry(platform::fromBytes(name), u"pack.dat", phrase);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->pos(), 0);
        EXPECT_EQ(contentOf(s), bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, PackRoundTrip, ::testing::Values(0, 1), [](const auto& info) {
    return info.param == 1 ? "Compressed" : "Uncompressed";
});

// At compression level 9 zlib output starts 0x78 0xDA. Scrambling leaves byte zero as it is but
// changes byte one, so undoing the scramble with the same phrase is what restores 0xDA.
TEST(MediaPack, CompressedEntriesKeepTheZlibHeaderPlainAndScrambleTheRest) {
    TempFolder dir;
    const Bytes data(5000, 'a');
    writeFile(dir.file("a.txt"), data);
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("p.dat"), {dir.file("a.txt")}));
    const Bytes pack = readFile(dir.file("p.dat"));
    // Skips the flag byte, the name line and the two 8-byte sizes.
    const size_t at = 1 + std::string("a.txt\r\n").size() + 16;
    Bytes stored(pack.begin() + std::ptrdiff_t(at), pack.end());
    EXPECT_EQ(stored.at(0), 0x78);
    scrambleBank(stored, phrase);
    EXPECT_EQ(stored.at(1), 0xDA);
    EXPECT_EQ(*uncompressBank(stored, 5000), data);
}

// With the wrong phrase a stored entry comes back with changed bytes, while a compressed one no
// longer unpacks and gives null.
TEST(MediaPack, WrongPassPhraseGivesWrongContentOrNull) {
    TempFolder dir;
    const Bytes data = counting(3000, 9);
    writeFile(dir.file("x.bin"), data);
    const Text wrong = u"Zz3dEf6hIj9lMn2pQr5tUv";
    ASSERT_TRUE(buildPack(phrase, 0, dir.file("plain.dat"), {dir.file("x.bin")}));
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("packed.dat"), {dir.file("x.bin")}));
    platform::StreamRef plain = readPackEntry(u"x.bin", u"plain.dat", wrong);
    ASSERT_TRUE(plain);
    EXPECT_NE(contentOf(plain), data);
    EXPECT_FALSE(readPackEntry(u"x.bin", u"packed.dat", wrong));
}

TEST(MediaPack, EmptyPassPhraseStoresAndReadsBytesUnchanged) {
    TempFolder dir;
    const Bytes data = counting(100, 1);
    writeFile(dir.file("x.bin"), data);
    ASSERT_TRUE(buildPack(u"", 0, dir.file("p.dat"), {dir.file("x.bin")}));
    const Bytes pack = readFile(dir.file("p.dat"));
    EXPECT_EQ(Bytes(pack.end() - 100, pack.end()), data);
    EXPECT_EQ(contentOf(readPackEntry(u"x.bin", u"p.dat", u"")), data);
}

// Lookup ignores case, and of two names that differ only in case the earlier entry wins; a name's
// prefix does not match.
TEST(MediaPack, NamesMatchWithoutRegardToCaseAndTheFirstOfEqualNamesWins) {
    TempFolder dir;
    writeFile(dir.file("pack.dat"), concat({{0},
                                            entry("bg_Dragon.jpg", 1, 1, {'A'}),
                                            entry("BG_DRAGON.JPG", 1, 1, {'B'}),
                                            entry("font.ttf", 1, 1, {'F'})}));
    EXPECT_EQ(contentOf(readPackEntry(u"bg_dragon.jpg", u"pack.dat", u"")), Bytes{'A'});
    EXPECT_EQ(contentOf(readPackEntry(u"FONT.TTF", u"pack.dat", u"")), Bytes{'F'});
    EXPECT_FALSE(readPackEntry(u"font.tt", u"pack.dat", u""));
}

// Byte i (from 1) is XORed with the phrase character (i - 1) mod its length, so for 22 characters
// byte 22 uses the last character and byte 23 wraps to the first. Scrambling twice restores the
// input.
TEST(MediaPack, ScramblingKeepsByteZeroAndCyclesThePassPhrase) {
    Bytes one{0x11};
    scrambleBank(one, phrase);
    EXPECT_EQ(one, Bytes{0x11});

    Bytes two{0x11, 0x22};
    scrambleBank(two, phrase);
    EXPECT_EQ(two, (Bytes{0x11, uint8_t(0x22 ^ 'A')}));

    Bytes long_(24, 0);
    scrambleBank(long_, phrase);
    EXPECT_EQ(long_[22], uint8_t(phrase[21]));
    EXPECT_EQ(long_[23], uint8_t(phrase[0])); // the phrase starts again after its last character
    scrambleBank(long_, phrase);
    EXPECT_EQ(long_, Bytes(24, 0));
}

TEST(MediaPack, OneAndTwoByteEntriesReadBack) {
    TempFolder dir;
    writeFile(dir.file("a"), {0x7F});
    writeFile(dir.file("b"), {0x7F, 0x80});
    ASSERT_TRUE(buildPack(phrase, 0, dir.file("p.dat"), {dir.file("a"), dir.file("b")}));
    const Bytes pack = readFile(dir.file("p.dat"));
    // stored: a's byte unchanged; b's second byte XOR the phrase's first character
    EXPECT_EQ(pack.back(), uint8_t(0x80 ^ 'A'));
    EXPECT_EQ(contentOf(readPackEntry(u"a", u"p.dat", phrase)), Bytes{0x7F});
    EXPECT_EQ(contentOf(readPackEntry(u"b", u"p.dat", phrase)), (Bytes{0x7F, 0x80}));
}

// A pack of only the flag byte lists just the heading and returns 0.
TEST(MediaPack, PackOfOnlyTheFlagByteFindsNothingAndListsOnlyTheHeading) {
    TempFolder dir;
    writeFile(dir.file("p.dat"), {1});
    EXPECT_FALSE(readPackEntry(u"font.ttf", u"p.dat", phrase));
    std::ostringstream out;
    EXPECT_EQ(listPack(u"p.dat", out), 0);
    EXPECT_EQ(out.str(), "Listing file contents:\n");
}

TEST(MediaPack, MissingOrEmptyPackGivesNull) {
    TempFolder dir;
    EXPECT_FALSE(readPackEntry(u"font.ttf", u"none.dat", phrase));
    writeFile(dir.file("empty.dat"), {});
    EXPECT_FALSE(readPackEntry(u"font.ttf", u"empty.dat", phrase));
    std::ostringstream out;
    // A missing pack prints nothing, not even the heading.
    listPack(u"none.dat", out);
    EXPECT_EQ(out.str(), "");
}

struct DamageCase {
    const char* what;
    Bytes pack;
};

// Every pack holds a good entry "good" first, then damage; "x" lies in or past the damage.
std::vector<DamageCase> damageCases() {
    const Bytes good = entry("good", 2, 2, {'o', 'k'});
    const Bytes x = entry("x", 3, 3, {'x', 'y', 'z'});
    // The cases cover truncation in each part of an entry, negative sizes, a 2 GiB stored size, a
    // stored size past the end, an unpacked size of 2^63 - 1, and an earlier entry whose stored
    // size skips past the end.
    return {
        {"ends inside a name line", concat({{0}, good, {'x', 'y'}})},
        {"ends inside the sizes", concat({{0}, good, Bytes(x.begin(), x.begin() + 9)})},
        {"ends inside the stored bytes", concat({{0}, good, Bytes(x.begin(), x.end() - 1)})},
        {"negative stored size", concat({{0}, good, entry("x", 3, -3, {'x', 'y', 'z'})})},
        {"negative unpacked size", concat({{0}, good, entry("x", -1, 3, {'x', 'y', 'z'})})},
        {"stored size of 2 GiB",
         concat({{0}, good, entry("x", 3, int64_t(1) << 31, {'x', 'y', 'z'})})},
        {"stored size past the end", concat({{0}, good, entry("x", 3, 4, {'x', 'y', 'z'})})},
        {"unpacked size of 2^63 - 1",
         concat({{0}, good, entry("x", INT64_MAX, 3, {'x', 'y', 'z'})})},
        {"skipped entry runs past the end", concat({{0}, good, entry("y", 3, 900, {'x'}), x})},
    };
}

TEST(MediaPack, DamageEndsTheSearchButKeepsEntriesBeforeIt) {
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        writeFile(dir.file("p.dat"), c.pack);
        EXPECT_EQ(contentOf(readPackEntry(u"good", u"p.dat", u"")), (Bytes{'o', 'k'}));
        EXPECT_FALSE(readPackEntry(u"x", u"p.dat", u""));
        std::ostringstream out;
        listPack(u"p.dat", out);
        // Each listed line reads "name: unpacked (stored compressed)"; the search ends at the
        // damage, so only "good" is listed.
        EXPECT_EQ(out.str(), "Listing file contents:\ngood: 2 (2 compressed)\n");
    }
}

// The unpacked size must match the real output exactly: a size one off either way, a size too
// large for the data, or INT32_MAX is refused rather than returned.
TEST(MediaPack, CompressedEntryMustUnpackToExactlyItsUnpackedSize) {
    const Bytes data = counting(1000, 5);
    const Bytes packed = compressBank(data, 9);
    struct Case {
        const char* what;
        int64_t unpacked;
        bool found;
    } cases[] = {
        {"exact", 1000, true},
        {"one byte more claimed", 1001, false},
        {"one byte less claimed", 999, false},
        {"more than zlib could produce", int64_t(packed.size()) * 2000, false},
        {"the largest size", INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        Bytes stored = packed;
        // The bytes are scrambled the way buildPack stores them, so readPackEntry's unscrambling
        // yields the zlib data again.
        scrambleBank(stored, phrase);
        writeFile(dir.file("p.dat"),
                  concat({{1}, entry("e", c.unpacked, int64_t(stored.size()), stored)}));
        platform::StreamRef s = readPackEntry(u"e", u"p.dat", phrase);
        EXPECT_EQ(bool(s), c.found);
        if (s) {
            EXPECT_EQ(contentOf(s), data);
        }
    }
}

TEST(MediaPack, UncompressRefusesDataThatIsNoZlibStream) {
    // Arbitrary bytes and empty input are not zlib streams, while compressing empty input gives a
    // stream that unpacks to nothing.
    EXPECT_FALSE(uncompressBank(Bytes{1, 2, 3, 4}, 4));
    EXPECT_FALSE(uncompressBank(Bytes{}, 0));
    EXPECT_EQ(*uncompressBank(compressBank({}, 9), 0), Bytes{});
}

TEST(MediaPack, ListingPrintsOneLinePerEntryInFileOrder) {
    TempFolder dir;
    writeFile(dir.file("font.ttf"), counting(4000, 2));
    writeFile(dir.file("b.wav"), Bytes(10, 0));
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("p.dat"), {dir.file("font.ttf"), dir.file("b.wav")}));
    // The listed stored sizes match compressBank at level 9, the level buildPack uses.
    const size_t fontStored = compressBank(counting(4000, 2), 9).size();
    const size_t wavStored = compressBank(Bytes(10, 0), 9).size();
    std::ostringstream out;
    listPack(u"p.dat", out);
    EXPECT_EQ(out.str(), "Listing file contents:\nfont.ttf: 4000 (" + std::to_string(fontStored) +
                             " compressed)\nb.wav: 10 (" + std::to_string(wavStored) +
                             " compressed)\n");
}

// Flags other than 0 and 1, and any unreadable input, fail before the pack file is created.
TEST(MediaPack, BuilderRefusesOtherFlagsAndUnreadableFilesWritingNothing) {
    TempFolder dir;
    writeFile(dir.file("a"), {1, 2, 3});
    EXPECT_FALSE(buildPack(phrase, 2, dir.file("p.dat"), {dir.file("a")}));
    EXPECT_FALSE(buildPack(phrase, -1, dir.file("p.dat"), {dir.file("a")}));
    EXPECT_FALSE(buildPack(phrase, 1, dir.file("p.dat"), {dir.file("a"), dir.file("missing")}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.dat")));
}

TEST(MediaPack, BuildIsDeterministic) {
    TempFolder dir;
    writeFile(dir.file("a"), counting(20000, 4));
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("p1.dat"), {dir.file("a")}));
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("p2.dat"), {dir.file("a")}));
    EXPECT_EQ(readFile(dir.file("p1.dat")), readFile(dir.file("p2.dat")));
}

TEST(MediaPack, ExtractWritesTheEntryOrNothing) {
    TempFolder dir;
    const Bytes data = counting(500, 8);
    writeFile(dir.file("e.bin"), data);
    ASSERT_TRUE(buildPack(phrase, 1, dir.file("p.dat"), {dir.file("e.bin")}));
    // The entry name matches without regard to case, as it does in readPackEntry.
    EXPECT_TRUE(extractPackEntry(u"E.BIN", u"p.dat", phrase, dir.file("out.bin")));
    EXPECT_EQ(readFile(dir.file("out.bin")), data);
    EXPECT_FALSE(extractPackEntry(u"missing", u"p.dat", phrase, dir.file("none.bin")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.bin")));
}

// scrambleString XORs each character with the game phrase starting at character 0, unlike
// scrambleBank, so applying it twice gives back the text.
TEST(MediaPack, TextScramblerChangesEveryCharacterAndUndoesItself) {
    const Text t = u"Hello, world";
    const Text s = scrambleString(t);
    ASSERT_EQ(s.size(), t.size());
    EXPECT_EQ(s[0], char16_t(t[0] ^ passPhrase()[0]));
    EXPECT_EQ(scrambleString(s), t);
}

// The game's phrase must be 22 ASCII letters or digits.
TEST(MediaPack, GamePassPhraseIs22LettersAndDigits) {
    const Text& p = passPhrase();
    ASSERT_EQ(p.size(), 22u);
    for (char16_t c : p)
        EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'a' && c <= u'z'));
}

} // namespace
} // namespace orvalis
