// Start-up cost of the resources: the whole image set, the sound set (songs,
// effect sounds and the pack's clicks) and the three fonts from the pack, as
// the game loads them. Runs in the generated program folder: ORVALIS_GAME_DIR,
// or the build's game/ next to bench/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "kit/gfx.hpp"
#include "kit/media_pack.hpp"
#include "kit/sfx.hpp"
#include "kit/stream_font.hpp"
#include "platform/backend.hpp"
#include "platform/font.hpp"
#include "platform/os.hpp"

namespace {

using namespace orvalis;

bool enterGameFolder() {
    const char* env = std::getenv("ORVALIS_GAME_DIR");
    const std::string dir = env ? std::string(env) : platform::programDir() + "../game";
    return platform::changeDir(dir) &&
           platform::fileKind("data2.dat") == platform::FileKind::file &&
           platform::fileKind("gfx/tiles.png") == platform::FileKind::file;
}

void loadFonts(platform::ImageFontRef (&fonts)[3]) {
    platform::StreamRef entry = readPackEntry(u"font.ttf", packFileName, passPhrase());
    if (!entry) return;
    const int sizes[3][2] = {{20, 5}, {16, 5}, {12, 4}};
    for (int i = 0; i < 3; ++i) {
        entry->seek(0);
        fonts[i] = platform::loadImageFont(entry.get(), sizes[i][0], sizes[i][1]);
    }
}

void BM_LoadResources(benchmark::State& state) {
    platform::initPlatform(platform::BackendKind::headless);
    if (!enterGameFolder()) {
        state.SkipWithError("no generated program folder (set ORVALIS_GAME_DIR)");
        return;
    }
    static const bool registered = [] {
        platform::addFontLoader(std::make_unique<TFreeTypeFontLoaderStream>());
        return true;
    }();
    (void)registered;
    for (auto _ : state) {
        TGfx gfx;
        gfx.load();
        TSfx sfx;
        sfx.load(0.5f, 0.75f, 0.5f);
        platform::ImageFontRef fonts[3];
        loadFonts(fonts);
        if (!gfx.tileImg || !sfx.sounds->soundList[0]->sound || !fonts[2])
            state.SkipWithError("a resource did not load");
        benchmark::DoNotOptimize(fonts);
    }
}
BENCHMARK(BM_LoadResources)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadImages(benchmark::State& state) {
    platform::initPlatform(platform::BackendKind::headless);
    if (!enterGameFolder()) {
        state.SkipWithError("no generated program folder (set ORVALIS_GAME_DIR)");
        return;
    }
    for (auto _ : state) {
        TGfx gfx;
        gfx.load();
        benchmark::DoNotOptimize(gfx.tileImg);
    }
}
BENCHMARK(BM_LoadImages)->Unit(benchmark::kMillisecond);

void BM_LoadSounds(benchmark::State& state) {
    platform::initPlatform(platform::BackendKind::headless);
    if (!enterGameFolder()) {
        state.SkipWithError("no generated program folder (set ORVALIS_GAME_DIR)");
        return;
    }
    for (auto _ : state) {
        TSfx sfx;
        sfx.load(0.5f, 0.75f, 0.5f);
        benchmark::DoNotOptimize(sfx.sounds);
    }
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
