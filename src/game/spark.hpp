#pragma once
// TSpark: one spark of the burst that shows a created or destroyed tile. A
// created tile's sparks turn inwards around their start point in the
// element's colour; a destroyed tile's sparks fly outwards and fade through
// it. Every live spark is in sparkList; the main loop moves, fades and draws
// them all once per frame and drops each spark once its colour has faded to
// black or its time-out has passed. While any spark lives, the shell's
// effectsInProgress is raised in that frame.
#include <array>
#include <cstdint>
#include <vector>

namespace orvalis {

class TSpark {
  public:
    static constexpr int sengRadius = 70; // starting radius of a turning spark
    static constexpr int colourRand = 25; // colour jitter of a created tile's sparks
    static constexpr int sparkStep = 3;   // grid step of the burst's disc
    static constexpr int lifeMs = 5000;   // backstop: no spark outlives this

    float x = 0, y = 0;
    float r = 0, g = 0, b = 0;
    float xv = 0, yv = 0;
    float scale = 0;
    int originX = 0, originY = 0;
    float dir = 0;
    float radius = 0; // 0 for a flying spark
    int colourIndex = 0;
    float incR = 0, incG = 0, incB = 0;
    int32_t timeout = 0;

    // The burst of one tile at (x, y): action 3 created, any other destroyed.
    // Raises effectsInProgress and plays the effect's sound.
    static int tileSparks(int x, int y, int element, int action);
    static int create(int x, int y, float xv, float yv, float scale, int dir, int element,
                      int action);
    static float getColourInc(float channel);
    static int updateAll();
    static int destroyAll();
};

// Shared object: the live sparks, in the order they were made.
inline std::vector<TSpark> sparkList;

// Spark colours by element index (0 Wood .. 4 Water), red, green, blue: the
// colour a created tile's sparks start from, and the per-frame fade of each
// channel of a destroyed tile's sparks. Fixed data, so they are constants.
inline constexpr std::array<std::array<int, 5>, 3> sengColour{{
    {32, 255, 255, 255, 64},
    {225, 32, 255, 255, 64},
    {32, 32, 0, 255, 255},
}};
inline constexpr std::array<std::array<float, 5>, 3> koFadeRate{{
    {2, 1, 1, 1, 2},
    {1, 2, 1, 1, 2},
    {2, 2, 2, 1, 1},
}};

} // namespace orvalis
