// Stands for a command that cannot take a stop signal yet when the first one
// comes, as a copy of the shell between fork and exec cannot: it drops the
// first TERM, INT or HUP it is sent and ends with exit code 0 on the next.
// late_stop_taker FILE makes FILE, naming the stop signals it found ignored
// on entry (it leaves those alone), once it is ready for the first.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

volatile sig_atomic_t taken = 0;
extern "C" void onStop(int) {
    taken = 1;
}

const int stops[] = {SIGTERM, SIGINT, SIGHUP};

bool ignored(int signal) {
    struct sigaction now = {};
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void nap() {
    const timespec ms = {0, 1000000};
    nanosleep(&ms, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    sigset_t set;
    sigemptyset(&set);
    for (int s : stops)
        if (!ignored(s)) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    const std::string file = argv[1], part = file + ".part";
    FILE* f = std::fopen(part.c_str(), "w");
    if (!f) return 2;
    for (int s : stops)
        if (ignored(s)) std::fprintf(f, "%d\n", s);
    if (std::fclose(f) != 0 || std::rename(part.c_str(), file.c_str()) != 0) return 2;

    // The first one waits, blocked; ignoring it then drops it.
    sigset_t pending;
    for (int i = 0;; ++i) {
        sigpending(&pending);
        bool any = false;
        for (int s : stops)
            any = any || sigismember(&pending, s);
        if (any) break;
        if (i == 60000) return 3; // nothing came in a minute
        nap();
    }
    struct sigaction drop = {}, take = {};
    drop.sa_handler = SIG_IGN;
    take.sa_handler = onStop;
    for (int s : stops)
        if (sigismember(&set, s)) {
            sigaction(s, &drop, nullptr);
            sigaction(s, &take, nullptr);
        }
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    for (int i = 0; !taken; ++i) {
        if (i == 60000) return 4; // no second one in a minute
        nap();
    }
    return 0;
}
