// Started by the tests in place of xdg-open: writes the descriptors it was
// started with, one number a line, to the file its argument names.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 1;
    while (const dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd != dirfd(dir)) fds.insert(fd);
    }
    closedir(dir);
    // Whole or not at all: the test waits for the file to appear.
    const std::string part = std::string(argv[1]) + ".part";
    FILE* out = std::fopen(part.c_str(), "we");
    if (!out) return 1;
    for (int fd : fds)
        std::fprintf(out, "%d\n", fd);
    if (std::fclose(out) != 0) return 1;
    return std::rename(part.c_str(), argv[1]) == 0 ? 0 : 1;
}
