/*
 * Frame timing and time formatting for TTimer: update turns the milliseconds since the previous
 * update into delta, measured in target frames, and counts the game clock's seconds and refreshes
 * the FPS reading once a second has passed.
 */
#include "kit/timer.hpp"

#include <string>

#include "kit/text_utils.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

Text twoDigits(int n) {
    Text t(n < 10 ? 1 : 0, u'0');
    return t + number(n);
}

} // namespace

TTimer::TTimer(float target) : targetFPS(target) {
    frameDelay = platform::clockMs();
    timer = frameDelay;
}

std::shared_ptr<TTimer> TTimer::create(float target) {
    return std::make_shared<TTimer>(target);
}

int TTimer::resetDelta() {
    frameDelay = platform::clockMs();
    timer = frameDelay;
    return 0;
}

int TTimer::update() {
    currentTicks = platform::clockMs();
    delta =
        float(platform::clockDiff(currentTicks, frameDelay)) / (float(ticksPerSecond) / targetFPS);
    if (!(delta > 0.0f)) delta = 0.001f;
    frameDelay = currentTicks;
    const int32_t now = platform::clockMs();
    if (platform::clockDiff(now, timer) >= ticksPerSecond) {
        // The counted second restarts from now, so time beyond one second per update is dropped.
        timer = now;
        ++seconds;
        // The frame rate implied by the latest frame alone.
        FPS = int32_t(targetFPS / delta);
    }
    return 0;
}

Text TTimer::getTime(int s, bool shortUnits, bool showZero) const {
    if (s == -1) s = seconds;
    if (s == 0 && !showZero) return {};
    const int minutes = s / 60;
    const int rest = s - 60 * minutes;
    const Text minuteWord = shortUnits ? u"min" : u"minute";
    const Text secondWord = shortUnits ? u"sec" : u"second";
    Text text;
    if (minutes >= 2) {
        text = number(minutes) + u" " + minuteWord + u"s, ";
    } else if (minutes == 1) {
        text = u"1 " + minuteWord + u", ";
    }
    text += number(rest) + u" " + secondWord;
    if (rest != 1) text += u"s";
    return text;
}

Text TTimer::getTime2(int ms) {
    const int total = ms / 1000;
    int minutes = total / 60;
    const int secs = total - 60 * minutes;
    int hours = 0;
    if (minutes >= 60) {
        hours = minutes / 60;
        minutes %= 60;
    }
    return number(hours) + u":" + twoDigits(minutes) + u":" + twoDigits(secs);
}

} // namespace orvalis
