#pragma once
// The media pack: one file of named entries, each scrambled with the pass
// phrase and, when the pack's first byte says so, zlib-compressed. Layout:
// a flag byte, then per entry the name + CR LF, unpackedSize and storedSize
// (signed 64-bit little-endian) and storedSize stored bytes. Names compare
// without regard to case; the first of equal names counts. Everything read
// from a pack is checked: a size outside 0..2^31-1, an entry running past the
// end of the file or data that does not unpack to exactly unpackedSize bytes
// is damage, and nothing past the damage is found.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/stream.hpp"
#include "platform/text.hpp"

namespace orvalis {

inline const Text packFileName = u"data2.dat";

// The game's pass phrase, 22 ASCII letters and digits, set at build time.
const Text& passPhrase();

// The entry's content as a memory stream at its first byte; null when the pack
// cannot be opened, has no such entry, or is damaged before it.
platform::StreamRef readPackEntry(const Text& name, const Text& packFile, const Text& passPhrase);

// Writes the entry's content to outputFile; false, and nothing written, when
// the entry cannot be read or the output file cannot be written.
bool extractPackEntry(const Text& name, const Text& packFile, const Text& passPhrase,
                      const std::string& outputFile);

// "Listing file contents:", then "name: unpacked (stored compressed)" per
// entry in file order, stopping at damage. Nothing when the pack cannot be opened.
int listPack(const Text& packFile, std::ostream& out);

// Builds a pack of the files in order, each entry named after its file without
// the folder. Only the flags 0 and 1 are built; false, and no file written,
// for any other flag, a file that cannot be read, a name that cannot be
// stored, an entry of 2 GiB or more, or an output that cannot be written.
bool buildPack(const Text& passPhrase, int compressionFlag, const std::string& outputFile,
               const std::vector<std::string>& inputFiles);

// Byte i >= 1 XOR pass-phrase character (i - 1) mod length; byte 0 is kept.
// The same call unscrambles. An empty pass phrase changes nothing.
void scrambleBank(platform::Bank& bank, const Text& passPhrase);
platform::Bank compressBank(const platform::Bank& bank, int level);
// Null unless zlib reports success with exactly unpackedSize bytes.
platform::BankRef uncompressBank(const platform::Bank& bank, int64_t unpackedSize);
// Character i XOR pass-phrase character i mod length, with the game's pass
// phrase; applying it twice gives back the text.
Text scrambleString(const Text& text);

} // namespace orvalis
