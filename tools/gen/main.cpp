// orvalis-gen <program folder>: writes the game's data files into the folder.
#include <chrono>
#include <cstdio>
#include <exception>

#include "generator.hpp"

// Exit status 2 for a wrong argument count, 1 when generation throws (its message goes to stderr)
// and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        orvalis::gen::generateGameData(argv[1], orvalis::gen::defaultSources());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvalis-gen: %s\n", e.what());
        return 1;
    }
    // The time covers only generateGameData; the count printed is the size of programFiles().
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::printf("orvalis-gen: %zu files in %s (%lld ms)\n", orvalis::gen::programFiles().size(),
                argv[1], static_cast<long long>(ms.count()));
    return 0;
}
