#pragma once
// The text and record files of the program folder: the tips, the network
// help document and the initial high-score table.
#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::gen {

using Bytes = std::vector<uint8_t>;

// The game multiplies every stored score by this and divides on reading.
constexpr int highScoreHidingFactor = 2;
constexpr size_t highScoreFileSize = 965;

Bytes tipsFile();            // one tip per line, LF, plain ASCII
Bytes networkHelpRtf();      // RTF 1, ANSI code page 1252
Bytes highScoreFile();       // the 40 initial records, with fixed filler bytes

} // namespace orvalis::gen
