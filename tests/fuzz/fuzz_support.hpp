#pragma once
// What the fuzz targets share: a private working folder that stands in for
// the program folder (the game reads its files from the current folder), a
// way to put the input there as the file the game reads, the headless
// platform, and the game font for targets that draw text.
//
// A target aborts through require() when a property the game relies on fails,
// so libFuzzer records the input like any sanitizer report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kit/game_text.hpp"
#include "kit/media_pack.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"

namespace orvalis::fuzz {

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}

// Makes a fresh folder under the temporary folder and works in it until exit.
// libFuzzer's own paths (corpus folders, inputs, artifact and output options)
// are made absolute first, so they keep meaning what the caller meant.
inline void enterWorkDir(int* argc, char*** argv, const char* target) {
    namespace fs = std::filesystem;
    static std::vector<std::string> kept;
    static std::vector<char*> args;
    const char* pathOptions[] = {"-artifact_prefix=",    "-exact_artifact_path=", "-dict=",
                                 "-merge_control_file=", "-features_dir=",        "-stop_file="};
    kept.reserve(size_t(*argc) + 1);
    bool prefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        std::string a = (*argv)[i];
        if (i > 0 && !a.empty() && a[0] != '-') {
            a = fs::absolute(a).string();
        } else {
            for (const char* o : pathOptions) {
                const std::string opt = o;
                if (a.rfind(opt, 0) == 0 && a.size() > opt.size())
                    a = opt + fs::absolute(a.substr(opt.size())).string();
            }
        }
        prefixGiven = prefixGiven || a.rfind("-artifact_prefix=", 0) == 0;
        kept.push_back(a);
    }
    // Crash inputs land where the caller stands, not in the folder removed at exit.
    if (!prefixGiven) kept.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
    for (std::string& a : kept)
        args.push_back(a.data());
    args.push_back(nullptr);
    *argc = int(kept.size());
    *argv = args.data();

    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() /
                         ("orvalis-fuzz-" + std::string(target) + "-" + std::to_string(rd()));
    fs::create_directories(dir);
    fs::current_path(dir);
    static fs::path made;
    made = dir;
    std::atexit([] {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(made, ec);
    });
}

// The input becomes the whole file, as a damaged or foreign file would be.
inline void writeFile(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    require(bool(out), "the work folder is writable");
}

// The headless platform with its 1024x768 canvas open, as the game draws.
inline void initHeadless() {
    platform::initPlatform(platform::BackendKind::headless);
    platform::headless_control::reset();
    platform::headless_control::setFramePeriodMs(0);
    require(platform::openGraphics(1024, 768, 0, 60), "headless graphics open");
    platform::setBlend(platform::Blend::alpha);
}

// The text drawer over a pack that holds the game's font, built in the work
// folder with the game's own pack builder. ORVALIS_FUZZ_FONT names the font
// file; without it the drawer falls back to the built-in font, as the game
// does when its pack has no font.
inline std::shared_ptr<TGameText> makeGameText() {
#ifdef ORVALIS_FUZZ_FONT
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy_file(ORVALIS_FUZZ_FONT, "font.ttf", fs::copy_options::overwrite_existing, ec);
    if (!ec && buildPack(passPhrase(), 1, "fuzz_font_pack.dat", {"font.ttf"}))
        return std::make_shared<TGameText>(u"fuzz_font_pack.dat");
#endif
    return std::make_shared<TGameText>(u"no-font-pack.dat");
}

} // namespace orvalis::fuzz
