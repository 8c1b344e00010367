/*
 * Reads, checks and writes the high-score file, and puts a finished game's result into the table.
 * decode and encode convert between the file's bytes and HighScoreTable, and readHighScores and
 * writeHighScores wrap them with the file and folder checks. updateScore finds the first place the
 * result beats, moves the lower entries down and stores the new one through setScore. It also
 * leaves scoreStyle, scoreSlot, inputBox and updateScores set so that the high-score screen can
 * take the name.
 */
#include "shell/high_score.hpp"

#include <algorithm>

#include "kit/text_box.hpp"
#include "kit/utils.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"
#include "shell/system.hpp"

namespace orvalis {

namespace high_score_file {

// A record is the filler at byte 0 (skipped here), the name at 1 to 11, colour, opponent and deck
// at 12 to 14, the duration at 15 to 22 and the score byte at 23; for example, style 2 place 3
// starts at 4 + 24 * 12 = 292.
void decode(const std::vector<uint8_t>& bytes, HighScoreTable& table) {
    // Any index past the end reads 0, so a short or empty file decodes as zeroed records rather
    // than reading out of range.
    auto at = [&](size_t i) -> uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    for (int s = 1; s <= 4; ++s) {
        for (int p = 1; p <= 10; ++p) {
            size_t o = size_t(recordOffset(s, p));
            THighScore e;
            for (int k = 0; k < nameLength; ++k)
                e.name.push_back(char16_t(at(o + 1 + k)));
            e.colour = at(o + 12);
            e.opponent = at(o + 13);
            e.deck = at(o + 14);
            uint64_t d = 0;
            // Little-endian: the loop runs from the highest byte down and shifts left each time,
            // so the byte at o + 15 ends up lowest.
            for (int k = 7; k >= 0; --k)
                d = d << 8 | at(o + 15 + k);
            e.duration = int64_t(d);
            // The raw byte is kept so that encode can write it back; an odd byte such as 201 gives
            // score 100 and still returns as 201.
            e.scoreByte = at(o + 23);
            e.score = e.scoreByte / scoreFactor;
            table[s][p] = e;
        }
    }
}

// The output always starts with the four letters of "data" and ends with the byte 1, whatever the
// table holds.
std::vector<uint8_t> encode(const HighScoreTable& table, const std::function<int()>& filler) {
    std::vector<uint8_t> out(fileSize, 0);
    out[0] = 'd', out[1] = 'a', out[2] = 't', out[3] = 'a';
    for (int s = 1; s <= 4; ++s) {
        for (int p = 1; p <= 10; ++p) {
            const THighScore& e = table[s][p];
            size_t o = size_t(recordOffset(s, p));
            out[o] = uint8_t(filler());
            for (int k = 0; k < nameLength; ++k)
                out[o + 1 + k] = k < int(e.name.size()) ? uint8_t(e.name[k]) : uint8_t(' ');
            out[o + 12] = uint8_t(e.colour);
            out[o + 13] = uint8_t(e.opponent);
            out[o + 14] = uint8_t(e.deck);
            uint64_t d = uint64_t(e.duration);
            for (int k = 0; k < 8; ++k)
                out[o + 15 + k] = uint8_t(d >> (8 * k));
            // An entry read from the file whose score is unchanged keeps its byte (201 stays 201);
            // a new entry, with -1, or a changed score is written as score * 2, so 100 becomes
            // 200.
            bool keepStored = e.scoreByte >= 0 && e.scoreByte / scoreFactor == e.score;
            out[o + 23] = keepStored ? uint8_t(e.scoreByte) : uint8_t(e.score * scoreFactor);
        }
    }
    out[fileSize - 1] = 1;
    return out;
}

} // namespace high_score_file

namespace {

int randomFiller() {
    return platform::randomInt(0, 255);
}

// A read may return fewer bytes than asked, so the loop repeats until limit bytes are in or a read
// gives 0. Bytes past limit are never read, and the vector is cut to what arrived.
std::vector<uint8_t> readAll(platform::Stream& s, size_t limit) {
    std::vector<uint8_t> bytes(limit);
    size_t got = 0;
    while (got < limit) {
        size_t n = s.read(bytes.data() + got, limit - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// A folder as a message shows it: "…/game.", not "…/game/.".
Text shownFolder(const std::string& dir) {
    std::string shown = dir;
    // "/a/game/" becomes "/a/game"; the size check keeps a lone "/" as it is.
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return platform::fromUtf8(shown);
}

// The data file in the current folder is there but cannot be written. When the
// folder refuses its files too, one message names both, so one change mends it.
[[noreturn]] void refuseScoreFile(const std::string& dir, const std::string& file) {
    const Text folder = shownFolder(dir), path = platform::fromUtf8(platform::fullPath(file));
    // When the folder accepts new files, only the file is at fault, so the message names only the
    // file.
    if (platform::canReplaceFilesIn(dir))
        fatalError(u"ERROR: The game cannot save its high scores in the file " + path +
                   u". Please make the file writable.");
    fatalError(u"ERROR: The game cannot save its settings and high scores in the folder " + folder +
               u" or in the file " + path + u". Please make both writable.");
}

} // namespace

// The order matters: a failed open of something that is not a regular file counts as a missing
// install, a failed open of an existing file names the refusal, and only then are the folder and
// the contents checked.
void TSystem::readHighScores() {
    auto s = platform::openReadWrite(scoreFile);
    if (!s && platform::fileKind(scoreFile) != platform::FileKind::file)
        fatalError(u"ERROR: Missing data file. Please reinstall.");
    if (!s) refuseScoreFile(platform::currentDir(), scoreFile);
    requireWritableFolder(platform::currentDir());
    high_score_file::decode(readAll(*s, high_score_file::fileSize), hscore);
}

void requireWritableFolder(const std::string& dir) {
    // Both files are replaced through a new file and a rename at exit: a folder
    // that refuses either would lose the run's scores and settings unseen.
    if (platform::canReplaceFilesIn(dir)) return;
    fatalError(u"ERROR: The game cannot save its settings and high scores in the folder " +
               shownFolder(dir) + u". Please make the folder writable.");
}

// Success needs the open, a write of all 965 bytes and the commit; a failure at any step reports
// the file as unsaved and returns false.
bool TSystem::writeHighScores() {
    auto s = platform::openWrite(scoreFile);
    bool written = false;
    if (s) {
        auto bytes = high_score_file::encode(hscore, randomFiller);
        written = s->write(bytes.data(), bytes.size()) == bytes.size() && s->commit();
    }
    if (!written) reportUnsaved(scoreFile);
    return written;
}

// Non-solitaire results beat an entry on score, opponent and deck together (deck no larger);
// solitaire results beat it with a duration no longer and a deck no smaller. The first such place
// from the top is taken.
int TSystem::updateScore(int side, int opponent, int deck, int duration, int score, int style) {
    // The tutorial has no table, and no other style outside 1 to 4 has one either.
    if (style < 1 || style > 4 || side < 1 || side > 2) return 0;
    // Both slots are reset to "0" first, so a result that places nowhere leaves no row marked for
    // name entry.
    scoreSlot[1].assign(1, u'0');
    scoreSlot[2].assign(1, u'0');
    scoreStyle = style;
    int place = 0;
    for (int j = 1; j <= 10 && place == 0; ++j) {
        const THighScore& e = hscore[style][j];
        bool beats = style == 4 ? int64_t(duration) <= e.duration && deck >= e.deck
                                : score >= e.score && opponent >= e.opponent && deck <= e.deck;
        if (beats) place = j;
    }
    if (place == 0) return 0;
    updateScores = 1;
    // Whole records move down, so the stored bytes of a moved entry stay as they were.
    for (int k = 10; k > place; --k)
        hscore[style][k] = hscore[style][k - 1];
    setScore(place, lastName[side], side, opponent, deck, duration, score);
    scoreSlot[side] = platform::fromUtf8(std::to_string(place));
    // The box starts with the side's last name, and its limit of 11 matches the name field of the
    // file.
    inputBox[side] = TTextBox::Create(lastName[side], 11, 1, 0, 0);
    return 0;
}

int TSystem::setScore(int place, const Text& name, int colour, int opponent, int deck,
                      int64_t duration, int score) {
    // It uses scoreStyle, so updateScore sets that first; out-of-range styles or places change
    // nothing.
    if (scoreStyle < 1 || scoreStyle > 4 || place < 1 || place > 10) return 0;
    THighScore& e = hscore[scoreStyle][place];
    // The reset puts scoreByte back to -1, so encode writes score * 2 for this entry.
    e = THighScore{};
    e.name = name;
    e.colour = colour;
    e.opponent = opponent;
    e.deck = deck;
    e.duration = duration;
    e.score = score;
    return 0;
}

} // namespace orvalis
