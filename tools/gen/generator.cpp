/*
 * Writes the whole program folder. After the subfolders exist and the font is loaded, audio
 * encoding starts on its own tasks. Each picture is drawn on the calling thread, and its encoding
 * is handed to another task. While those tasks run, the media pack is built from files staged in a
 * temporary folder and the text files are written. At the end each task is awaited and its file
 * written. programFiles and packEntries list the same paths from the same lists, without drawing
 * or encoding anything.
 */
#include "generator.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "art.hpp"
#include "audio.hpp"
#include "documents.hpp"
#include "game/game.hpp"
#include "image_files.hpp"
#include "kit/media_pack.hpp"
#include "kit/sfx.hpp"

namespace orvalis::gen {

namespace fs = std::filesystem;

namespace {

// JPEG quality is on a 0..100 scale; music is encoded at a lower Vorbis quality than the effects.
constexpr int jpegQuality = 88;
constexpr float musicQuality = 0.3f, effectQuality = 0.4f;

// The names are the game's own, so a file the game looks for is the file written.
std::string soundName(int n) {
    // The index must be inside the game's name table; its text is converted to bytes for use as a
    // path.
    return platform::toBytes(soundNames[size_t(n)]);
}
std::string songName(int n) {
    return platform::toBytes(musicNames[size_t(n)]);
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    // trunc replaces any older file of that name.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // The stream is checked only after close, so a failed open, write or flush all end in this one
    // exception.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // The whole file is read into memory; an empty file gives empty Bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using Job = std::pair<std::string, std::function<Bytes()>>;

// Audio is the slow part; it runs beside the pictures.
std::vector<Job> audioJobs() {
    std::vector<Job> jobs;
    for (int n = 0; n < 3; ++n)
        jobs.push_back({"sfx/" + songName(n) + ".ogg",
                        [n] { return encodeVorbis(song(n), musicQuality, 0x4f52'5300 + n); }});
    // Effects 0..3 become Ogg files; sounds 4..8 are clicks and go into the pack as WAV.
    for (int n = 0; n < 4; ++n)
        jobs.push_back({"sfx/" + soundName(n) + ".ogg", [n] {
                            return encodeVorbis(effectSound(n), effectQuality, 0x4f52'4600 + n);
                        }});
    return jobs;
}

// jpeg picks the encoder; PNG keeps the alpha channel that JPEG drops.
struct Picture {
    std::string name;
    std::function<RgbaImage()> draw;
    bool jpeg;
};

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {"gfx/bg_overlay.png", gameOverlay, false},
        {"gfx/bg_menu.jpg", menuBackground, true},
        {"gfx/bg_circle.jpg", circleBackground, true},
        {"gfx/game_buttons.png", gameButtonStrip, false},
        {"gfx/score_symbols.png", scoreSymbols, false},
        {"gfx/gui_ddm.png", dropDownStrip, false},
        {"gfx/dialog.jpg", dialogImage, true},
        {"gfx/dialog_small.jpg", dialogSmallImage, true},
        {"gfx/logo_menu.png", logoMenuImage, false},
        {"gfx/logo_tarnwick.png", logoImage, false},
        {"gfx/tiles.png", tileStrip, false},
        {"gfx/spark.png", sparkImage, false},
        {"gfx/arrow.png", arrowImage, false},
        {"gfx/mouse_pointers.png", pointerStrip, false},
        {"gfx/score_overlay.png", scoreOverlay, false},
    };
    // The page is captured by value, so each entry draws its own help page.
    for (int page = 1; page <= 4; ++page)
        list.push_back({"gfx/help_" + std::to_string(page) + ".png",
                        [page] { return helpPage(page); }, false});
    return list;
}

Bytes encode(const RgbaImage& img, bool jpeg) {
    return jpeg ? encodeJpeg(img, jpegQuality) : encodePng(img);
}

// The pack builder takes files named as its entries; they wait in a folder of
// their own, removed again whatever happens.
class StagingFolder {
  public:
    StagingFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvalis-gen-XXXXXX").string();
        // mkdtemp rewrites the Xs in the string's own buffer, so pattern then holds the path of
        // the folder it created.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a staging folder");
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ec;
        // The error_code overload cannot throw, so the destructor stays quiet during unwinding.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Files are staged under their entry names in the order packEntries lists them: font, clicks 4..8,
// backgrounds 1..4. The staging folder goes away on return or on a throw.
void buildMediaPack(const fs::path& folder, const Sources& sources) {
    StagingFolder staging;
    std::vector<std::string> files;
    auto stage = [&](const std::string& name, const Bytes& bytes) {
        writeFile(staging.path() / name, bytes);
        files.push_back((staging.path() / name).string());
    };
    stage("font.ttf", readFile(sources.fontFile));
    for (int n = 4; n <= 8; ++n)
        stage(soundName(n) + ".wav", encodeWav(clickSound(n)));
    for (int s = 1; s <= 4; ++s)
        stage(backgroundEntry(s), encode(boardBackground(s), true));
    if (!buildPack(passPhrase(), 1, (folder / "data2.dat").string(), files))
        throw std::runtime_error("cannot build the media pack");
}

Bytes licenceFile(const Sources& sources) {
    const std::string preface =
        "The game's font (font.ttf inside data2.dat) is DejaVu Sans Condensed Bold from the "
        "DejaVu\n"
        "fonts, a derivative of the Bitstream Vera fonts. Its copyright and licence follow.\n\n";
    // The preface comes first, then the licence file's bytes unchanged.
    Bytes out(preface.begin(), preface.end());
    const Bytes licence = readFile(sources.licenceFile);
    out.insert(out.end(), licence.begin(), licence.end());
    return out;
}

} // namespace

Sources defaultSources() {
    // Both paths come from macros set when the generator is built.
    return {ORVALIS_GEN_FONT, ORVALIS_GEN_FONT_LICENCE};
}

const std::vector<std::string>& programFiles() {
    // Built once on first call; pictures() and audioJobs() supply only names here, and none of
    // their functions is run.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {"data.dat", "data2.dat", "tips.dat", "docs/Network Help.rtf",
                                      "docs/font-licence.txt"};
        for (const Picture& p : pictures())
            f.push_back(p.name);
        for (const Job& j : audioJobs())
            f.push_back(j.first);
        return f;
    }();
    return files;
}

const std::vector<std::string>& packEntries() {
    // The same order and names that buildMediaPack stages.
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> e = {"font.ttf"};
        for (int n = 4; n <= 8; ++n)
            e.push_back(soundName(n) + ".wav");
        for (int s = 1; s <= 4; ++s)
            e.push_back(backgroundEntry(s));
        return e;
    }();
    return entries;
}

void generateGameData(const std::string& folderName, const Sources& sources) {
    const fs::path folder(folderName);
    // create_directories succeeds when the folders already exist, so the generator can rerun over
    // an existing folder.
    for (const char* sub : {"gfx", "sfx", "docs"})
        fs::create_directories(folder / sub);
    // The font must be loaded before any picture or pack background is drawn.
    loadFont(sources.fontFile);

    std::vector<std::pair<std::string, std::future<Bytes>>> pending;
    // launch::async starts each job on its own thread instead of deferring it to get().
    for (Job& job : audioJobs())
        pending.emplace_back(job.first, std::async(std::launch::async, job.second));
    // Drawing stays on this thread, which owns the font; encoding runs beside it.
    for (const Picture& p : pictures())
        pending.emplace_back(
            p.name, std::async(std::launch::async,
                               [img = p.draw(), jpeg = p.jpeg] { return encode(img, jpeg); }));
    // The pack is built while the encoding tasks are still running.
    buildMediaPack(folder, sources);
    // The high scores are the player's once the folder has them: an update keeps them.
    if (!fs::exists(fs::symlink_status(folder / "data.dat")))
        writeFile(folder / "data.dat", highScoreFile());
    writeFile(folder / "tips.dat", tipsFile());
    writeFile(folder / "docs/Network Help.rtf", networkHelpRtf());
    writeFile(folder / "docs/font-licence.txt", licenceFile(sources));
    // get() waits for each task and rethrows any exception it raised. If anything above throws
    // first, the futures from std::async wait in their destructors for their tasks to end.
    for (auto& [name, bytes] : pending)
        writeFile(folder / name, bytes.get());
}

} // namespace orvalis::gen
