#pragma once
// System services: the millisecond clock, sleeping, the one random generator,
// message boxes, opening documents, the program folder and ending the program.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text.hpp"

namespace orvalis::platform {

// Low 32 bits of a monotonic millisecond count, read as signed. Compare two
// readings only through clockDiff, which survives the wrap.
int32_t clockMs();
// a - b as a signed 32-bit difference, computed without signed overflow.
inline int32_t clockDiff(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
void sleepMs(int ms);

// One generator for the whole game, our own so that seeded runs repeat everywhere.
void seedRandom(uint32_t seed);
int randomInt(int lo, int hi); // inclusive; hi < lo swaps the bounds
double randomFraction();       // [0, 1)

void setAppTitle(const Text& title);
const Text& appTitle();

// plain: an information box; serious: the warning form owned by the window.
enum class Notice { plain, serious };
// The message goes to standard error as well, so it reaches a terminal or a log
// even where no box can be seen. Returns when the box is answered, or at once
// once a stop signal has come (see catchStopSignals).
void showNotice(const Text& message, Notice kind);
// A box is as wide as its longest line and must fit a 1024-pixel screen, even
// in a wide font; this many characters leave room for the widest letters.
constexpr size_t noticeLineLength = 60;
// The message in lines of at most width characters, as a box shows it: broken
// at blanks, and a longer word (a path) after a '/' or else at the width. Its
// own line breaks stay.
Text boxLines(const Text& message, size_t width = noticeLineLength);
// A line on standard error, after the window title; recorded as well while headless.
void reportError(const Text& message);

// From now on SIGTERM, SIGINT and SIGHUP only mark a stop request, which the main loop
// takes as the window's close request and which ends a message box's wait. One
// that was ignored on entry stays ignored; the others are unblocked, so that one
// a launcher held back until the handlers were in place is taken now.
void catchStopSignals();
// Reads and clears the stop request.
bool takeStopSignal();

// What became of an address handed to the desktop. The opener runs on its
// own and a thread of ours reaps it, so the state is set from that thread;
// the game's thread reads it, each frame if it likes.
class OpenOutcome {
  public:
    enum class State { running, opened, failed };
    State state() const { return state_.load(std::memory_order_acquire); }
    bool failed() const { return state() == State::failed; }
    void settle(State s) { state_.store(s, std::memory_order_release); }

  private:
    std::atomic<State> state_{State::running};
};
using OpenRef = std::shared_ptr<const OpenOutcome>;

// Opens a document or a web address with the desktop's handler, without waiting.
// A name that is no web or file address becomes the file address of its full path.
// What fails is told on standard error, and by the outcome to a caller that
// tells the player; null when the name is not to be opened at all.
OpenRef shellOpen(const std::string& nameOrUrl);
// Hands an address to xdg-open, which holds no descriptor of ours: only
// standard input, output and error, on /dev/null. What fails is reported on
// standard error, the opener's own failure once it has ended, from a thread
// that reaps it and settles the outcome: failed when xdg-open did not start or
// ended with a failure, else opened.
OpenRef runOpener(const std::string& target);
std::string fileUrl(const std::string& path); // percent-encoded file:// address
// The address of an internet shortcut's first URL= line (blanks around it
// allowed), when it is http or https and holds no blank or control character;
// "" otherwise, or when the file is missing. shellOpen opens a ".url" by it.
std::string shortcutUrl(const std::string& path);

std::string programDir(); // the folder of the running program, with a trailing '/'
std::string programFile();
std::string currentDir();
bool changeDir(const std::string& dir);
std::string specialFolder(int id); // "" when unknown

// Thrown instead of exiting while the headless backend runs, so tests can see it.
struct ProgramExit {
    int code;
};
[[noreturn]] void endProgram(int code);

} // namespace orvalis::platform
