// orvalis-pack: the media pack tool. It takes from its command line what the
// pack dialogs would ask: the pack, the entry, the output and the files to
// append, in order. Packs are built and read with the game's pass phrase.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kit/media_pack.hpp"

namespace {

int usage() {
    std::cerr << "usage: orvalis-pack list <pack>\n"
                 "       orvalis-pack extract <pack> <entry> <output file>\n"
                 "       orvalis-pack build <output pack> <flag 0|1> <file>...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace orvalis;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& verb = args[0];
    if (verb == "list" && args.size() == 2) {
        listPack(platform::fromUtf8(args[1]), std::cout);
        return 0;
    }
    if (verb == "extract" && args.size() == 4) {
        const bool ok = extractPackEntry(platform::fromBytes(args[2]), platform::fromUtf8(args[1]),
                                         passPhrase(), args[3]);
        if (!ok)
            std::cerr << "orvalis-pack: " << args[2] << " could not be extracted from " << args[1]
                      << "\n";
        return ok ? 0 : 1;
    }
    if (verb == "build" && args.size() >= 3) {
        if (args[2] != "0" && args[2] != "1") {
            std::cerr << "orvalis-pack: the flag must be 0 or 1\n";
            return 2;
        }
        const std::vector<std::string> files(args.begin() + 3, args.end());
        const bool ok = buildPack(passPhrase(), args[2] == "1" ? 1 : 0, args[1], files);
        if (!ok) std::cerr << "orvalis-pack: " << args[1] << " could not be built\n";
        return ok ? 0 : 1;
    }
    return usage();
}
