#pragma once
// The data generator: writes every data file of the program folder (pictures,
// songs and sounds, texts, the high-score file and the media pack) from the
// font and its licence alone. Two runs write the same bytes; the files the
// game itself writes (options, high scores once made, quick save,
// screenshots) are never replaced.
#include <string>
#include <vector>

namespace orvalis::gen {

struct Sources {
    std::string fontFile;    // DejaVu Sans Condensed Bold, shipped as the pack's font.ttf
    std::string licenceFile; // its licence, shipped as docs/font-licence.txt
};

// The font and licence files found when the generator was built.
Sources defaultSources();

// Paths relative to the program folder, with '/' separators.
const std::vector<std::string>& programFiles();
// Entry names of data2.dat, in pack order.
const std::vector<std::string>& packEntries();

// Writes everything into folder (created when missing), but for a data.dat
// already there: that is the player's high-score table, kept as it is. Throws
// std::runtime_error with the reason when a source is missing or a file
// cannot be written.
void generateGameData(const std::string& folder, const Sources& sources);

} // namespace orvalis::gen
