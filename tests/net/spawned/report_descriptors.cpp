// Started by the tests in place of xdg-open: writes the descriptors it was
// started with, one number a line, to the file its argument names. What it
// opens itself closes on exec, so it lists only what it was handed.
#include <cstdio>
#include <string>

#include "support/descriptors.hpp"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto fds = orvalis::test::inheritedDescriptors();
    // Whole or not at all: the test waits for the file to appear.
    const std::string part = std::string(argv[1]) + ".part";
    FILE* out = std::fopen(part.c_str(), "we");
    if (!out) return 1;
    for (int fd : fds)
        std::fprintf(out, "%d\n", fd);
    if (std::fclose(out) != 0) return 1;
    return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}
