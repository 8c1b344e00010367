#pragma once
// TTimer: measures each frame against the target frame rate. delta scales every
// movement (1.0 is one target frame); seconds is the game clock, counting at
// most one second per update; FPS is refreshed once a second. Clock readings
// are compared as signed 32-bit differences, so the clock's wrap is harmless.
#include <cstdint>
#include <memory>

#include "platform/text.hpp"

namespace orvalis {

class TTimer {
  public:
    static constexpr int ticksPerSecond = 1000;

    int32_t seconds = 0;
    int32_t timer = 0; // clock at the last counted second
    float targetFPS = 0.0f;
    float delta = 0.0f;
    int32_t FPS = 0;
    int32_t currentTicks = 0; // clock at the start of the current update
    int32_t frameDelay = 0;   // clock at the previous update

    explicit TTimer(float targetFPS);
    static std::shared_ptr<TTimer> create(float targetFPS);

    // The next update measures from now, and the next second counts from now.
    int resetDelta();
    int update();

    // Minutes and seconds ("2 minutes, 5 seconds", "1 min, 1 sec"); s = -1 is
    // the game clock; 0 gives the empty text unless showZero.
    Text getTime(int s, bool shortUnits, bool showZero) const;
    // Hours, minutes and seconds of a millisecond count: "1:02:03".
    static Text getTime2(int ms);
};

// Shared object: the frame timer, created by the start-up; empty until then.
inline std::shared_ptr<TTimer> timer;

} // namespace orvalis
