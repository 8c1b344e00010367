// System services: title, message boxes, opening documents, folders, exit.
// Headless, message boxes and opens are recorded instead, and endProgram
// throws, so a test never blocks on a dialog, starts a browser or exits.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/backend_state.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"

extern char** environ;

namespace orvalis::platform {
namespace {

Text title;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isWebAddress(const std::string& s) {
    std::string l = lower(s);
    return startsWith(l, "http://") || startsWith(l, "https://");
}

bool isAddress(const std::string& s) {
    std::string l = lower(s);
    return isWebAddress(l) || startsWith(l, "file://") || startsWith(l, "mailto:") ||
           startsWith(l, "ftp://");
}

// What to hand to the desktop for a name; "" when it must not be opened.
std::string openTarget(const std::string& name) {
    if (isAddress(name)) return name;
    std::string path = nativePath(name);
    std::string l = lower(path);
    if (endsWith(l, ".url")) return shortcutUrl(path);
    if (endsWith(l, ".exe")) return ""; // a Windows program has no meaning here
    return fileUrl(path);
}

// SIGTERM, SIGINT and SIGHUP only mark the request; the main loop takes it as a close.
volatile sig_atomic_t stopRequest = 0;

extern "C" void onStopSignal(int) {
    stopRequest = 1;
}

std::string who() {
    return title.empty() ? std::string("orvalis") : toUtf8(title);
}

void printLine(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", who().c_str(), text.c_str());
    std::fflush(stderr);
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The toolkit's box runs its own modal loop, which no signal ends; shown from
// a child, the wait can be given up on a stop request.
void showBoxAside(uint32_t flags, const std::string& caption, const std::string& text,
                  SDL_Window* owner) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), owner);
        return;
    }
    if (pid == 0) {
        setpgid(0, 0); // a group of its own, so the box's own helper process goes with it
        // A dialog program the toolkit may start must not hold the game's files or port.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        _exit(SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), owner) == 0 ? 0 : 1);
    }
    setpgid(pid, pid);
    for (;;) {
        int status;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return;
        if (stopRequest) {
            kill(-pid, SIGKILL);
            waitFor(pid);
            return;
        }
        sleepMs(10);
    }
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

std::string shortcutUrl(const std::string& path) {
    auto s = openRead(path);
    if (!s) return {};
    while (!s->eof() && !s->failed()) {
        std::string line = toBytes(readLine(*s, 4096));
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || lower(line.substr(b, 4)) != "url=") continue;
        std::string url = line.substr(b + 4);
        url.erase(url.find_last_not_of(" \t") + 1);
        // An address holds no blank or control character: such a link is refused, not mended.
        bool clean = std::none_of(url.begin(), url.end(),
                                  [](unsigned char c) { return c <= 32 || c == 127; });
        return isWebAddress(url) && clean ? url : std::string{};
    }
    return {};
}

void setAppTitle(const Text& t) {
    title = t;
    auto& v = detail::video();
    if (v.window) SDL_SetWindowTitle(v.window, toUtf8(t).c_str());
}

const Text& appTitle() {
    return title;
}

Text boxLines(const Text& message, size_t width) {
    width = std::max<size_t>(width, 2); // room for a surrogate pair
    Text out;
    size_t start = 0;
    for (;;) {
        size_t end = message.find(u'\n', start);
        if (end == Text::npos) end = message.size();
        Text line = message.substr(start, end - start);
        while (line.size() > width) {
            size_t cut = line.rfind(u' ', width), next = cut + 1;
            if (cut == Text::npos || cut == 0) {
                size_t slash = line.rfind(u'/', width - 1);
                cut = slash != Text::npos && slash > 0 ? slash + 1 : width;
                if (line[cut] >= 0xDC00 && line[cut] <= 0xDFFF) --cut; // never split a pair
                next = cut;
            }
            out += line.substr(0, cut);
            out += u'\n';
            line.erase(0, next);
        }
        out += line;
        if (end == message.size()) return out;
        out += u'\n';
        start = end + 1;
    }
}

void showNotice(const Text& message, Notice kind) {
    // Standard error keeps the message on one line; the box gets it in lines.
    std::string caption = toUtf8(title), text = toUtf8(boxLines(message));
    printLine(toUtf8(message));
    if (headless()) {
        detail::headlessState().record.notices.emplace_back(message, int(kind));
        return;
    }
    auto& v = detail::video();
    // A box behind a full-screen window could not be seen, let alone answered.
    if (v.window && (SDL_GetWindowFlags(v.window) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(v.window, 0);
    uint32_t flags = kind == Notice::serious ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    SDL_Window* owner = kind == Notice::serious ? v.window : nullptr;
    showBoxAside(flags, caption, text, owner);
}

void reportError(const Text& message) {
    if (headless()) detail::headlessState().record.errors.push_back(message);
    printLine(toUtf8(message));
}

void catchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t caught;
    sigemptyset(&caught);
    // A closed terminal (SIGHUP) must save as a closed window does. One ignored
    // on entry (nohup's hang-up, a background job's interrupt) stays ignored.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&caught, signal);
    }
    // A launcher blocks them until now, so that one sent before the program
    // could catch it waits for the handler instead of ending it unsaved.
    pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

bool takeStopSignal() {
    bool asked = stopRequest != 0;
    stopRequest = 0;
    return asked;
}

OpenRef runOpener(const std::string& target) {
    auto outcome = std::make_shared<OpenOutcome>();
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // A viewer that outlives the game must not keep its port or files open.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Its own session, so closing the game's terminal does not take the viewer with it.
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string prog = "xdg-open", arg = target;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        printLine("could not open " + target + ": xdg-open did not start (" + std::strerror(rc) +
                  ")");
        outcome->settle(OpenOutcome::State::failed);
        return outcome;
    }
    // Reaped without waiting in the game's thread; only its verdict is told.
    std::thread([pid, outcome,
                 line = who() + ": could not open " + target + ": xdg-open ended with "] {
        int status = waitFor(pid);
        const bool failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "%sexit code %d\n", line.c_str(), WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            std::fprintf(stderr, "%ssignal %d\n", line.c_str(), WTERMSIG(status));
        outcome->settle(failed ? OpenOutcome::State::failed : OpenOutcome::State::opened);
    }).detach();
    return outcome;
}

OpenRef shellOpen(const std::string& nameOrUrl) {
    std::string target = openTarget(nameOrUrl);
    if (target.empty()) return nullptr;
    if (headless()) {
        auto& h = detail::headlessState();
        h.record.opened.push_back(target);
        auto outcome = std::make_shared<OpenOutcome>();
        h.runningOpens.push_back(outcome);
        if (!h.opensWait) headless_control::settleOpens();
        return outcome;
    }
    return runOpener(target);
}

std::string fileUrl(const std::string& path) {
    std::string p = nativePath(path);
    if (p.empty() || p[0] != '/') p = currentDir() + p;
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : p) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string programFile() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string programDir() {
    std::string file = programFile();
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? currentDir() : file.substr(0, slash + 1);
}

std::string currentDir() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? withSlash(buf) : std::string();
}

bool changeDir(const std::string& dir) {
    return !dir.empty() && chdir(nativePath(dir).c_str()) == 0;
}

std::string specialFolder(int) {
    return "";
}

void endProgram(int code) {
    if (headless()) throw ProgramExit{code};
    std::fflush(nullptr);
    SDL_Quit(); // gives the desktop its own mode back
    _Exit(code);
}

} // namespace orvalis::platform
