/*
 * Runs the tile-burst sparks: tileSparks lays a disc of sparks over one tile through create, which
 * sets each spark's start colour, fade rates and motion and appends it to the shared sparkList.
 * Once per frame updateAll passes each spark to stepSpark, which moves and fades it, then draws
 * the survivors and compacts the list in the same walk. The spark kind is fixed at creation by
 * radius: a non-zero radius circles inwards around its origin, a zero radius flies straight.
 */
#include "game/spark.hpp"

#include <cmath>
#include <numbers>

#include "game/codes.hpp"
#include "game/game_shell_link.hpp"
#include "kit/gfx.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "platform/gfx.hpp"
#include "platform/os.hpp"

namespace orvalis {

namespace {

// With step 3 each axis runs -50, -47 … 49, which is 34 values.
constexpr int burstReach = 50;           // the disc's grid runs -50 .. 49
constexpr int burstRadiusSquared = 2550; // pairs beyond it are skipped

float sinDeg(float degrees) {
    return std::sin(degrees * std::numbers::pi_v<float> / 180.0f);
}
float cosDeg(float degrees) {
    return std::cos(degrees * std::numbers::pi_v<float> / 180.0f);
}

float fraction() {
    return static_cast<float>(platform::randomFraction());
}

void raiseEffectsFlag() {
    gameShell->effectsInProgress = 1;
}

void playEffectSound(int n) {
    if (sfx->sounds) sfx->sounds->play(n);
}

// The absolute value means a fade rate of either sign only ever darkens the channel, and the clamp
// stops it at 0.
void fadeChannel(float& channel, float inc, float delta) {
    channel -= std::fabs(inc * delta);
    if (channel < 0) channel = 0;
}

// Moves and fades one spark by a frame; false once it has ended.
bool stepSpark(TSpark& s, int32_t now, float delta) {
    bool lit = s.r > 0 || s.g > 0 || s.b > 0;
    // A signed clock difference keeps the time-out test right when the millisecond clock wraps.
    if (!lit || platform::clockDiff(now, s.timeout) >= 0) return false;
    raiseEffectsFlag();
    if (s.radius == 0) {
        s.x += delta * s.xv * sinDeg(s.dir);
        s.y += delta * s.yv * cosDeg(s.dir);
    } else {
        // The radius keeps falling past 0: the spark crosses its centre and
        // circles out on the far side while it fades.
        s.dir += delta;
        s.radius -= 0.6f * delta;
        s.x = s.originX + s.radius * sinDeg(s.dir);
        s.y = s.originY + s.radius * cosDeg(s.dir);
    }
    fadeChannel(s.r, s.incR, delta);
    fadeChannel(s.g, s.incG, delta);
    fadeChannel(s.b, s.incB, delta);
    return true;
}

} // namespace

int TSpark::tileSparks(int x, int y, int element, int action) {
    // Example: dx -50, dy 1 gives 2501, inside the radius; atan2 gives about -88.85 degrees, which
    // truncates to -88 and becomes a direction of 272.
    for (int dx = -burstReach; dx < burstReach; dx += sparkStep) {
        for (int dy = -burstReach; dy < burstReach; dy += sparkStep) {
            if (dx * dx + dy * dy > burstRadiusSquared) continue;
            int dir = static_cast<int>(std::atan2(float(dx), float(dy)) * 180.0f /
                                       std::numbers::pi_v<float>);
            if (dir < 0) dir += 360;
            int px, py;
            float xv = 0, yv = 0;
            if (action == actionCreated) {
                int n = platform::randomInt(0, 100);
                int m = platform::randomInt(0, 100);
                // The grid offsets act as angles here, so a created spark starts up to 100 pixels
                // from the centre at a random scatter, not on the disc.
                px = x + static_cast<int>(n * sinDeg(float(dx)));
                py = y + static_cast<int>(m * sinDeg(float(dy)));
            } else {
                px = x + dx;
                py = y + dy;
                // Sparks near the rim start faster: for dx 45 the x speed is 0.95 less a random
                // fraction.
                xv = 0.5f + std::fabs(dx / 100.0f) - fraction();
                yv = 0.5f + std::fabs(dy / 100.0f) - fraction();
            }
            // Half a random fraction plus 0.35.
            float scale = fraction() / 2 + 0.35f;
            create(px, py, xv, yv, scale, dir, element, action);
        }
    }
    raiseEffectsFlag();
    playEffectSound(action == actionCreated ? soundSeng : soundKo);
    return 0;
}

int TSpark::create(int x, int y, float xv, float yv, float scale, int dir, int element,
                   int action) {
    // A wild tile (or any code below the elements) gives each spark a colour of its own.
    int i = element < kindWood ? platform::randomInt(0, 4) : element - kindWood;
    TSpark s;
    // Wrapping unsigned add, matching the signed difference used to test the time-out.
    s.timeout = static_cast<int32_t>(static_cast<uint32_t>(platform::clockMs()) + lifeMs);
    s.x = float(x);
    s.y = float(y);
    s.originX = x;
    s.originY = y;
    if (action == actionCreated) {
        int k = platform::randomInt(1, colourRand);
        s.r = float(sengColour[0][i] - k);
        s.g = float(sengColour[1][i] - k);
        s.b = float(sengColour[2][i] - k);
        s.incR = getColourInc(float(sengColour[0][i]));
        s.incG = getColourInc(float(sengColour[1][i]));
        s.incB = getColourInc(float(sengColour[2][i]));
        s.radius = float(sengRadius);
    } else {
        int k = platform::randomInt(25, 50);
        // A channel with fade rate 1 starts at full 255 and one with rate 2 starts k lower. For
        // element index 0 and k 30 this gives red 225, green 255, blue 225.
        s.r = 255 - k * (koFadeRate[0][i] - 1);
        s.g = 255 - k * (koFadeRate[1][i] - 1);
        s.b = 255 - k * (koFadeRate[2][i] - 1);
        s.incR = koFadeRate[0][i];
        s.incG = koFadeRate[1][i];
        s.incB = koFadeRate[2][i];
        s.xv = xv;
        s.yv = yv;
    }
    s.scale = scale;
    s.dir = float(dir);
    s.colourIndex = i;
    sparkList.push_back(s);
    return 0;
}

// A full 255 channel loses 1 per unit of frame delta.
float TSpark::getColourInc(float channel) {
    return channel / 255.0f;
}

int TSpark::updateAll() {
    const int32_t now = platform::clockMs();
    const float delta = timer->delta;
    const platform::ImageRef image = gfx->sparkImg;
    platform::setAlpha(1.0f - gameShell->transition);
    platform::setBlend(platform::Blend::light);
    // Finished sparks are dropped during the one walk, keeping the others' order.
    size_t kept = 0;
    for (size_t i = 0; i < sparkList.size(); ++i) {
        TSpark& s = sparkList[i];
        if (!stepSpark(s, now, delta)) continue;
        // Without an image the sparks still move, fade and expire; they are only not drawn.
        if (image) {
            platform::setColour(int(s.r), int(s.g), int(s.b));
            platform::setScale(s.scale, s.scale);
            platform::drawImage(image, s.x, s.y, 0);
        }
        if (kept != i) sparkList[kept] = s;
        ++kept;
    }
    sparkList.resize(kept);
    // Blend, colour and scale go back to their defaults so later drawing is unaffected.
    platform::setBlend(platform::Blend::alpha);
    platform::setColour(255, 255, 255);
    platform::setScale(1.0f, 1.0f);
    return 0;
}

int TSpark::destroyAll() {
    sparkList.clear();
    return 0;
}

} // namespace orvalis
