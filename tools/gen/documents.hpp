#pragma once
// The text and record files of the program folder: the tips, the network
// help document and the initial high-score table.
#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::gen {

using Bytes = std::vector<uint8_t>;

Bytes tipsFile();       // one tip per line, LF, plain ASCII
Bytes networkHelpRtf(); // RTF 1, ANSI code page 1252
Bytes highScoreFile();  // the 40 initial records in the game's own layout, fixed filler bytes

} // namespace orvalis::gen
