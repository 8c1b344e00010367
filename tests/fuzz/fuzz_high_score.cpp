// libFuzzer target: the input is the whole high-score file "data.dat", read
// by the system object as at start-up. Writing the table back must keep every
// stored byte of every record (the random filler byte aside); a new result is
// then entered in each table and a high-score screen drawn with the name
// entry open, as after a won game.
#include <cstdint>
#include <vector>

#include "fuzz_support.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/timer.hpp"
#include "shell/high_score.hpp"
#include "shell/system.hpp"

using namespace orvalis;
namespace hsf = high_score_file;

namespace {

int zeroFiller() {
    return 0;
}

void checkRecordsKept(const uint8_t* data, size_t size, const HighScoreTable& table) {
    const std::vector<uint8_t> out = hsf::encode(table, zeroFiller);
    fuzz::require(out.size() == size_t(hsf::fileSize), "the written file has its size");
    for (int s = 1; s <= 4; ++s)
        for (int p = 1; p <= 10; ++p)
            for (int k = 1; k < hsf::recordSize; ++k) {
                const size_t at = size_t(hsf::recordOffset(s, p) + k);
                const uint8_t stored = at < size ? data[at] : 0;
                fuzz::require(out[at] == stored, "a record is written back as it was read");
            }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "high_score");
    fuzz::initHeadless();
    gameText = fuzz::makeGameText();
    timer = TTimer::create(60.0f);
    mouse = TMouse::Create("no-pointer.png", 40, 43, 2, 21, 4);
    gfx = std::make_shared<TGfx>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data.dat", data, size);
    orvalis::system = std::make_shared<TSystem>();
    TSystem& sys = *orvalis::system;
    sys.transition = 0.0f;
    sys.status = statusHighScores;
    sys.readHighScores();
    checkRecordsKept(data, size, sys.hscore);

    for (int style = 1; style <= 4; ++style)
        sys.updateScore(1, 4, 1, 95, 60, style);
    // The screen of one style: the one the first record's filler byte names,
    // a byte the reader ignores, so choosing by it costs the file nothing.
    sys.scoreStyle = 1 + (size > 4 ? data[4] & 3 : 0);
    sys.highscoreScreen();
    sys.writeHighScores();
    orvalis::system.reset();
    return 0;
}
