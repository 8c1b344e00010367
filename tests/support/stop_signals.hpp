#pragma once
// The stop signals as a program started in a terminal's foreground finds them:
// handled by default and not blocked, whatever this test program inherited
// (under nohup, or as a background job, some of them come ignored).
#include <pthread.h>
#include <signal.h>

#include "platform/os.hpp"

namespace orvalis::test {

inline constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};

inline void defaultStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : stopSignals) {
        signal(s, SIG_DFL);
        sigaddset(&set, s);
    }
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

inline void catchStopSignalsFromDefault() {
    defaultStopSignals();
    platform::catchStopSignals();
}

} // namespace orvalis::test
