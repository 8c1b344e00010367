// Start-up time: from the first call of the start-up to the first frame of the
// introduction, on the headless backend, with a generated program folder
// (ORVALIS_GAME_DIR, else the build's build/game/) when it is there, else with
// only a high-score file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/computer_opponent.hpp"
#include "game/game.hpp"
#include "kit/game_text.hpp"
#include "kit/gfx.hpp"
#include "kit/mouse.hpp"
#include "kit/sfx.hpp"
#include "kit/timer.hpp"
#include "kit/tool_tip.hpp"
#include "net/multiplayer.hpp"
#include "platform/backend.hpp"
#include "platform/os.hpp"
#include "shell/high_score.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"
#include "shell/velomar.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvalis;

void releaseShared() {
    releaseSharedObjects();
}

// A generated program folder, or a scratch folder holding just "data.dat".
fs::path programFolder(bool& generated) {
    const char* env = std::getenv("ORVALIS_GAME_DIR");
    fs::path built = env ? fs::path(env) : fs::path(platform::programDir()) / ".." / "game";
    generated = fs::exists(built / "data.dat") && fs::exists(built / "data2.dat");
    if (generated) return built;
    fs::path scratch = fs::temp_directory_path() / "orvalis-bench-startup";
    fs::create_directories(scratch);
    auto bytes = high_score_file::encode(HighScoreTable{}, [] { return 0; });
    std::ofstream(scratch / "data.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return scratch;
}

void BM_StartUpToFirstIntroductionFrame(benchmark::State& state) {
    bool generated = false;
    fs::path old = fs::current_path();
    fs::current_path(programFolder(generated));
    platform::initPlatform(platform::BackendKind::headless);
    for (auto _ : state) {
        platform::headless_control::reset();
        startUp();
        runFrame();
        benchmark::DoNotOptimize(orvalis::system->status);
        state.PauseTiming();
        releaseShared();
        state.ResumeTiming();
    }
    state.SetLabel(generated ? "generated program folder" : "high-score file only");
    fs::current_path(old);
}
BENCHMARK(BM_StartUpToFirstIntroductionFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
