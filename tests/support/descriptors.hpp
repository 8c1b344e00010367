#pragma once
// The descriptors of this process that a program it starts would inherit.
#include <dirent.h>
#include <fcntl.h>

#include <cstdlib>
#include <set>

namespace orvalis::test {

// Every open descriptor without close-on-exec.
inline std::set<int> inheritedDescriptors() {
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return fds;
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const int fd = std::atoi(e->d_name);
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) fds.insert(fd);
    }
    closedir(dir);
    return fds;
}

} // namespace orvalis::test
