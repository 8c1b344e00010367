/*
 * Reads and writes the media pack. It starts with one flag byte telling whether entries are
 * deflated. Each entry then has a name line, its unpacked and stored sizes as 64-bit little-endian
 * integers, and its stored bytes XORed with the pass phrase. buildPack writes this layout from
 * whole files. readPackEntry scans headers in order, seeks past entries it does not want, and
 * turns the first match into an in-memory stream. Every size read is checked against maxEntrySize
 * and the bytes left in the file before memory is allocated.
 */
#include "kit/media_pack.hpp"

#include <zlib.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "kit/pass_phrase.hpp"

namespace orvalis {

using platform::Bank;
using platform::BankRef;
using platform::Stream;

namespace {

// Capping sizes at the 32-bit signed maximum keeps each within size_t and zlib's length types.
constexpr int64_t maxEntrySize = std::numeric_limits<int32_t>::max();
constexpr size_t maxNameLength = 65536;
// Deflate cannot expand data by more than about 1032 to 1; a larger claim is damage.
constexpr int64_t maxInflateRatio = 1032;

// One entry header as read from the pack; nullopt at the clean end or at damage.
struct EntryHeader {
    std::string name; // 8-bit bytes, CR dropped
    int64_t unpackedSize = 0;
    int64_t storedSize = 0;
};

enum class HeaderResult { entry, end, damage };

// Least significant byte first: bytes 05 00 00 00 00 00 00 00 read as 5.
bool readI64(Stream& s, int64_t& v) {
    uint8_t b[8];
    if (s.read(b, 8) != 8) return false;
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | b[i];
    v = static_cast<int64_t>(u);
    return true;
}

HeaderResult readHeader(Stream& s, EntryHeader& h) {
    h.name.clear();
    uint8_t c;
    bool any = false;
    for (;;) {
        // End of stream before any name byte is the clean end; inside a header it is damage.
        if (s.read(&c, 1) != 1) return any ? HeaderResult::damage : HeaderResult::end;
        any = true;
        if (c == '\n' || c == 0) break;
        if (c == '\r') continue;
        if (h.name.size() >= maxNameLength) return HeaderResult::damage;
        h.name.push_back(static_cast<char>(c));
    }
    if (!readI64(s, h.unpackedSize) || !readI64(s, h.storedSize)) return HeaderResult::damage;
    if (h.unpackedSize < 0 || h.unpackedSize > maxEntrySize || h.storedSize < 0 ||
        h.storedSize > maxEntrySize)
        return HeaderResult::damage;
    // The stored bytes must lie within the stream, so a caller can allocate and read storedSize
    // without running past the end.
    const int64_t left = s.size() - s.pos();
    if (h.storedSize > left) return HeaderResult::damage;
    return HeaderResult::entry;
}

// Only A to Z are lowered, so names match regardless of ASCII case while every other byte must
// match exactly.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

platform::StreamRef openPack(const Text& packFile) {
    return platform::openRead(platform::nativePath(platform::toUtf8(packFile)));
}

std::optional<Bank> readWholeFile(const std::string& path) {
    platform::StreamRef s = platform::openRead(platform::nativePath(path));
    if (!s) return std::nullopt;
    const int64_t n = s->size() - s->pos();
    if (n < 0 || n > maxEntrySize) return std::nullopt;
    Bank bank(static_cast<size_t>(n));
    if (s->read(bank.data(), bank.size()) != bank.size() || s->failed()) return std::nullopt;
    return bank;
}

void writeI64(Bank& out, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

} // namespace

const Text& passPhrase() {
    static const Text phrase = platform::fromBytes(packPassPhrase);
    return phrase;
}

// Byte 0 is left as it is, and byte i takes the low eight bits of phrase character (i - 1) mod
// length; with a three-character phrase, bytes 1 and 4 use character 0. XOR undoes itself, so the
// same call scrambles and unscrambles.
void scrambleBank(Bank& bank, const Text& passPhrase) {
    if (passPhrase.empty()) return;
    const size_t len = passPhrase.size();
    for (size_t i = 1; i < bank.size(); ++i)
        bank[i] ^= static_cast<uint8_t>(passPhrase[(i - 1) % len]);
}

Bank compressBank(const Bank& bank, int level) {
    // The builder's own capacity rule, widened to zlib's bound for data that does not shrink.
    const uLong n = static_cast<uLong>(bank.size());
    const uLong capacity = static_cast<uLong>(std::ceil(static_cast<float>(n) * 1.001f)) + 12;
    uLongf outLen = std::max(capacity, compressBound(n));
    Bank out(outLen);
    // A zlib failure returns an empty bank, which buildPack treats as an error.
    if (compress2(out.data(), &outLen, bank.data(), n, level) != Z_OK) return {};
    out.resize(outLen);
    return out;
}

BankRef uncompressBank(const Bank& bank, int64_t unpackedSize) {
    if (unpackedSize < 0 || unpackedSize > maxEntrySize) return nullptr;
    // Example: 10 stored bytes allow at most 10384 unpacked bytes; a larger claim is refused
    // before the buffer is allocated.
    if (unpackedSize > maxInflateRatio * static_cast<int64_t>(bank.size()) + 64) return nullptr;
    auto out = std::make_shared<Bank>(static_cast<size_t>(unpackedSize));
    uLongf outLen = static_cast<uLongf>(unpackedSize);
    // uncompress wants somewhere to write even for an empty result.
    uint8_t spare;
    Bytef* dest = out->empty() ? &spare : out->data();
    if (uncompress(dest, &outLen, bank.data(), static_cast<uLong>(bank.size())) != Z_OK)
        return nullptr;
    // Data that inflates to a size other than the header's is refused, so a result always has
    // exactly unpackedSize bytes.
    if (static_cast<int64_t>(outLen) != unpackedSize) return nullptr;
    return out;
}

Text scrambleString(const Text& text) {
    const Text& phrase = passPhrase();
    Text out(text.size(), u'\0');
    // Unlike scrambleBank, every character, including the first, is XORed with the full 16-bit
    // phrase character, starting at phrase index 0.
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char16_t>(text[i] ^ phrase[i % phrase.size()]);
    return out;
}

platform::StreamRef readPackEntry(const Text& name, const Text& packFile, const Text& passPhrase) {
    platform::StreamRef pack = openPack(packFile);
    if (!pack) return nullptr;
    const std::string wanted = lowerAscii(platform::toBytes(name));
    uint8_t flag;
    if (pack->read(&flag, 1) != 1) return nullptr;

    EntryHeader h;
    std::optional<Bank> stored;
    while (!stored) {
        if (readHeader(*pack, h) != HeaderResult::entry) return nullptr;
        // Entries are searched in order, so with duplicate names the first wins; a failed seek
        // ends the search.
        if (lowerAscii(h.name) != wanted) {
            if (!pack->seek(pack->pos() + h.storedSize)) return nullptr;
            continue;
        }
        stored.emplace(static_cast<size_t>(h.storedSize));
        if (pack->read(stored->data(), stored->size()) != stored->size()) return nullptr;
    }
    pack.reset();

    // Unscrambling comes before inflating because buildPack compresses first and scrambles after.
    scrambleBank(*stored, passPhrase);
    BankRef content;
    if (flag != 0) {
        content = uncompressBank(*stored, h.unpackedSize);
        if (!content) return nullptr;
    } else {
        content = std::make_shared<Bank>(std::move(*stored));
    }
    return platform::bankStream(std::move(content));
}

bool extractPackEntry(const Text& name, const Text& packFile, const Text& passPhrase,
                      const std::string& outputFile) {
    platform::StreamRef entry = readPackEntry(name, packFile, passPhrase);
    if (!entry) return false;
    // The whole entry is read into memory before the output file is opened, so a failed read
    // writes no file.
    Bank content(static_cast<size_t>(entry->size()));
    if (entry->read(content.data(), content.size()) != content.size()) return false;
    platform::StreamRef out = platform::openWrite(platform::nativePath(outputFile));
    if (!out) return false;
    if (out->write(content.data(), content.size()) != content.size()) return false;
    return out->commit();
}

int listPack(const Text& packFile, std::ostream& out) {
    platform::StreamRef pack = openPack(packFile);
    if (!pack) return 0;
    uint8_t flag;
    // The flag is read only to get past it; listing stops at the end or at the first damaged
    // header.
    pack->read(&flag, 1);
    out << "Listing file contents:\n";
    EntryHeader h;
    while (readHeader(*pack, h) == HeaderResult::entry) {
        out << h.name << ": " << h.unpackedSize << " (" << h.storedSize << " compressed)\n";
        if (!pack->seek(pack->pos() + h.storedSize)) break;
    }
    return 0;
}

bool buildPack(const Text& passPhrase, int compressionFlag, const std::string& outputFile,
               const std::vector<std::string>& inputFiles) {
    if (compressionFlag != 0 && compressionFlag != 1) return false;
    // The pack is built in memory and written only at the end, so a failing input leaves no output
    // file.
    Bank pack{static_cast<uint8_t>(compressionFlag)};
    for (const std::string& file : inputFiles) {
        std::optional<Bank> block = readWholeFile(file);
        if (!block) return false;
        const std::string name = platform::stripDir(platform::nativePath(file));
        // Names with CR, LF or NUL are refused because readHeader ends a name at LF or NUL and
        // drops CR.
        if (name.empty() || name.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return false;
        pack.insert(pack.end(), name.begin(), name.end());
        pack.push_back('\r');
        pack.push_back('\n');
        // The unpacked size is written before compression and the stored size after it.
        writeI64(pack, static_cast<int64_t>(block->size()));
        if (compressionFlag == 1) {
            *block = compressBank(*block, 9);
            if (block->empty()) return false;
        }
        writeI64(pack, static_cast<int64_t>(block->size()));
        scrambleBank(*block, passPhrase);
        pack.insert(pack.end(), block->begin(), block->end());
    }
    platform::StreamRef out = platform::openWrite(platform::nativePath(outputFile));
    if (!out) return false;
    if (out->write(pack.data(), pack.size()) != pack.size()) return false;
    return out->commit();
}

} // namespace orvalis
