#pragma once
// TYinYang: the rotating yin-yang sign over a tile that changed owner. It
// fades in from 0.4 to fully opaque, then out, and ends below 0 or at its
// time-out. yinYangList holds at most one sign per position; the main loop
// turns, fades and draws them once per frame, raising effectsInProgress in
// every frame in which a sign lives.
#include <cstdint>
#include <vector>

namespace orvalis {

class TYinYang {
  public:
    static constexpr int lifeMs = 5000; // backstop: no sign outlives this

    int x = 0, y = 0;
    float rotation = 0.0f;
    float alpha = 0.4f;
    float fadeInc = 0.006f;
    int32_t timeout = 0;

    // Starts a sign at (x, y) unless one lives there already; raises
    // effectsInProgress and plays the transform sound.
    static int create(int x, int y);
    static int updateAll();
    static int destroyAll();
};

// Shared object: the live signs.
inline std::vector<TYinYang> yinYangList;

} // namespace orvalis
