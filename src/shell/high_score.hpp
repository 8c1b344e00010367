#pragma once
// The high-score table and its file "data.dat": four tables (styles 1 to 4)
// of ten places, stored as "data", 40 records of 24 bytes and a closing byte.
// The file is read through one zero-padded buffer, so a short file gives 0 for
// every missing byte; every stored byte of a record is written back as it was
// read (the filler byte aside), so reading and writing a file loses nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/text.hpp"

namespace orvalis {

// One place of a table. `scoreByte` keeps the stored (hidden) score byte of an
// entry read from the file, so that a byte the writer would not have produced
// goes back unchanged; it is -1 for an entry set while the program runs.
class THighScore {
  public:
    Text name;
    int colour = 0;
    int opponent = 0;
    int deck = 0;
    int64_t duration = 0;
    int score = 0;
    int scoreByte = -1;
};

// hscore[style][place]: styles 1 to 4, places 1 to 10; index 0 of both unused.
using HighScoreTable = std::array<std::array<THighScore, 11>, 5>;

namespace high_score_file {

constexpr int recordSize = 24;
constexpr int nameLength = 11;
constexpr int fileSize = 4 + 40 * recordSize + 1; // 965
// The score is stored multiplied by this factor; 0 to 127 come back unchanged.
constexpr int scoreFactor = 2;

inline int recordOffset(int style, int place) {
    return 4 + recordSize * (10 * (style - 1) + place - 1);
}

// Fills the table from the file's bytes; missing bytes read as 0.
void decode(const std::vector<uint8_t>& bytes, HighScoreTable& table);
// The whole file; `filler` gives the random first byte of each record.
std::vector<uint8_t> encode(const HighScoreTable& table, const std::function<int()>& filler);

} // namespace high_score_file
} // namespace orvalis
