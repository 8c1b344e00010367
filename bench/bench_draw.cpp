// One headless frame of the busiest game screen: the board background, 45
// tinted tiles and three tiles' worth of additive sparks, then the flip.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/backend.hpp"
#include "platform/gfx.hpp"

namespace {

using namespace orvalis::platform;

Pixmap background() {
    Pixmap pm(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            pm.at(x, y) = argb(255, 40 + x % 160, 60 + y % 120, 90 + (x + y) % 100);
    return pm;
}

// A tile strip's hexagon cell: opaque inside, clear outside, a soft rim.
Pixmap tile() {
    Pixmap pm(102, 118);
    for (int y = 0; y < 118; ++y)
        for (int x = 0; x < 102; ++x) {
            float dx = std::fabs(x + 0.5f - 51), dy = std::fabs(y + 0.5f - 59);
            float edge = std::min(51 - dx, 59 - dx * (29.5f / 51) - dy);
            int a = edge <= 0 ? 0 : edge >= 1 ? 255 : int(edge * 255);
            pm.at(x, y) = argb(a, 230, 225, 210);
        }
    return pm;
}

Pixmap spark() {
    Pixmap pm(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double v = std::pow(std::max(0.0, 1.0 - std::hypot(x - 7.5, y - 7.5) / 8.0), 1.6);
            int c = int(std::lround(v * 255));
            pm.at(x, y) = argb(255, c, c, c);
        }
    return pm;
}

struct Spark {
    float x, y, scale;
    int r, g, b;
};

void BM_GameFrame(benchmark::State& state) {
    initPlatform(BackendKind::headless);
    headless_control::reset();
    openGraphics(1024, 768, 0, 60);
    Pixmap bgPixels = background(), tilePixels = tile(), sparkPixels = spark();
    ImageRef bg = loadImage(&bgPixels, 9);
    ImageRef tileImg = loadImage(&tilePixels);
    ImageRef sparkImg = loadImage(&sparkPixels, filtered | mipmapped);
    centreHandle(tileImg);
    centreHandle(sparkImg);

    std::vector<Spark> sparks;
    for (int i = 0; i < 2700; ++i) {
        float t = float(i) / 2700;
        sparks.push_back({200 + std::fmod(i * 37.3f, 600.0f), 100 + std::fmod(i * 53.1f, 560.0f),
                          0.35f + 0.5f * std::fmod(t * 17, 1.0f), 255, 80 + i % 170, 40 + i % 200});
    }
    const int tints[3][3] = {{128, 255, 128}, {0, 255, 0}, {255, 255, 0}};

    for (auto _ : state) {
        clearScreen();
        setBlend(Blend::alpha);
        setColour(255, 255, 255);
        drawImage(bg, 0, 0);
        for (int i = 0; i < 45; ++i) {
            const int* c = tints[i % 3];
            setColour(c[0], c[1], c[2]);
            drawImage(tileImg, 150 + (i % 8) * 102 + (i / 8 % 2) * 51, 110 + (i / 8) * 90);
        }
        setBlend(Blend::light);
        setAlpha(0.8f);
        for (const Spark& s : sparks) {
            setScale(s.scale, s.scale);
            setColour(s.r, s.g, s.b);
            drawImage(sparkImg, s.x, s.y);
        }
        setScale(1, 1);
        setAlpha(1);
        setBlend(Blend::alpha);
        flip(Sync::off);
    }
    headless_control::reset();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
