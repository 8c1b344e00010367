// libFuzzer target: the input is the whole media pack "data2.dat". Every entry
// the game asks for is read from it with the game's pass phrase, the pack is
// listed as the pack tool lists it, and one entry is extracted. Nothing may
// crash or overread, and an entry that is found must be whole.
#include <cstdint>
#include <sstream>

#include "fuzz_support.hpp"
#include "kit/media_pack.hpp"

using namespace orvalis;

namespace {

// The names the game reads, in the cases it spells them (names match without case).
const Text entryNames[] = {
    u"font.ttf",
    u"click_menu.wav",
    u"click_button.wav",
    u"click_tile_pick.wav",
    u"click_tile_swap.wav",
    u"click_tile_place.wav",
    u"bg_dragon.jpg",
    u"bg_Dragon.jpg",
    u"bg_snake.jpg",
    u"bg_tiger.jpg",
    u"bg_solitaire.jpg",
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::enterWorkDir(argc, argv, "media_pack");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile("data2.dat", data, size);

    for (const Text& name : entryNames) {
        platform::StreamRef entry = readPackEntry(name, u"data2.dat", passPhrase());
        if (!entry) continue;
        // A found entry is never larger than the pack allows and reads to its end.
        const int64_t n = entry->size();
        fuzz::require(n >= 0 && entry->pos() == 0, "an entry starts at its first byte");
        platform::Bank content(static_cast<size_t>(n));
        fuzz::require(entry->read(content.data(), content.size()) == content.size(),
                      "an entry reads whole");
        fuzz::require(entry->eof() && !entry->failed(), "an entry ends where its size says");
    }
    // An empty pass phrase takes the other branch of the scrambler.
    readPackEntry(entryNames[0], u"data2.dat", Text());

    std::ostringstream listing;
    fuzz::require(listPack(u"data2.dat", listing) == 0, "listPack returns 0");

    if (extractPackEntry(entryNames[1], u"data2.dat", passPhrase(), "extracted.bin")) {
        platform::BankRef out = platform::loadBank("extracted.bin");
        fuzz::require(out != nullptr, "an extracted entry is written");
    }
    return 0;
}
