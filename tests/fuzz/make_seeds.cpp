// Remakes the seed corpora of the fuzz targets (scripts/fuzz --seeds):
//   make_seeds <corpus folder> <generated program folder>
// Seeds come from the game's own writers where it has them (the pack builder,
// the options and high-score writers, the image encoders, the game's quick
// save) and from the generated data (click sounds, effect sounds, images,
// tips); what the game never writes (other WAV layouts, keystrokes) is made
// here by hand. Every seed stays small, so the corpora can live in the tree.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/quick_save.hpp"
#include "kit/media_pack.hpp"
#include "platform/backend.hpp"
#include "platform/image_codec.hpp"
#include "platform/os.hpp"
#include "platform/stream.hpp"
#include "shell/start_up.hpp"
#include "shell/system.hpp"

using namespace orvalis;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Both are set once by main and made absolute there, so they still point to the right place after
// shellFiles and quickSaves change the current folder.
fs::path corpus, generated;

// The reader name is the corpus subfolder of one target, such as "wav" or "quick_save". A seed
// with the same name is overwritten.
void put(const std::string& reader, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / reader);
    std::ofstream out(corpus / reader / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Reads the whole file into bytes. A file that cannot be opened gives empty bytes, because the
// stream iterator starts at its end.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void copyGenerated(const std::string& reader, const std::string& file) {
    put(reader, fs::path(file).filename().string(), readFile(generated / file));
}

// A PCM WAV of a short rising ramp in the given layout.
Bytes wav(int channels, int bits, int frames, int rate = 44100) {
    Bytes out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    // block is the bytes per frame across all channels. For wav(1, 16, 24) the block is 2 and the
    // data is 48 bytes, so the RIFF size is 36 + 48 = 84. The 36 covers "WAVE", the 24-byte fmt
    // chunk and the 8-byte data header.
    const uint32_t block = uint32_t(channels * bits / 8), data = block * uint32_t(frames);
    tag("RIFF"), u32(36 + data), tag("WAVE");
    tag("fmt "), u32(16), u16(1), u16(uint16_t(channels)), u32(uint32_t(rate)),
        u32(uint32_t(rate) * block), u16(uint16_t(block)), u16(uint16_t(bits));
    tag("data"), u32(data);
    // Samples are written frame by frame, channel by channel and byte by byte, in increasing order
    // with the low byte first. Each value is cut to 8 bits, so the ramp wraps.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            for (int b = 0; b < bits / 8; ++b)
                out.push_back(uint8_t(f * 7 + c * 3 + b));
    return out;
}

// With alpha set, the alpha channel varies along x; without it, every pixel is opaque.
platform::Pixmap testPicture(int w, int h, bool alpha) {
    platform::Pixmap pm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pm.at(x, y) = platform::argb(alpha ? (x * 37) & 255 : 255, x * 16, y * 16, (x + y) * 8);
    return pm;
}

Bytes png(const platform::Pixmap& pm) {
    Bytes out;
    platform::detail::encodePng(pm, out);
    return out;
}

Bytes jpeg(const platform::Pixmap& pm, int quality) {
    Bytes out;
    platform::detail::encodeJpeg(pm, quality, out);
    return out;
}

// Three small files are written to a scratch folder and packed twice, with flag 0 and with flag 1.
// Both builds go to the same pack.dat, and each result is read before the next build replaces it.
void packs() {
    const fs::path dir = fs::temp_directory_path() / "orvalis-make-seeds";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const Bytes& b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return (dir / name).string();
    };
    const std::vector<std::string> files = {
        write("click_menu.wav", wav(1, 16, 24)),
        write("bg_Dragon.jpg", jpeg(testPicture(8, 8, false), 50)),
        write("font.ttf", Bytes{0, 1, 0, 0, 0, 4, 0, 0}),
    };
    for (int flag : {0, 1}) {
        const std::string out = (dir / "pack.dat").string();
        if (!buildPack(passPhrase(), flag, out, files)) std::perror("buildPack");
        put("media_pack", "pack_flag" + std::to_string(flag) + ".dat", readFile(out));
    }
    fs::remove_all(dir);
}

// The click is taken from the generated pack data2.dat with the game's pass phrase. If the entry
// cannot be opened, no click seed is written. The hand-made WAVs cover 8-bit mono at 22050 Hz and
// 24-bit and 32-bit stereo layouts.
void sounds() {
    platform::StreamRef click = readPackEntry(
        u"click_menu.wav", platform::fromUtf8((generated / "data2.dat").string()), passPhrase());
    if (click) {
        Bytes b(size_t(click->size()));
        click->read(b.data(), b.size());
        put("wav", "click_menu.wav", b);
    }
    put("wav", "mono8.wav", wav(1, 8, 40, 22050));
    put("wav", "stereo24.wav", wav(2, 24, 20));
    put("wav", "stereo32.wav", wav(2, 32, 12, 48000));
    copyGenerated("ogg", "sfx/fx_seng.ogg");
}

void images() {
    copyGenerated("png", "gfx/spark.png");
    copyGenerated("png", "gfx/arrow.png");
    put("png", "alpha4x3.png", png(testPicture(4, 3, true)));
    copyGenerated("jpeg", "gfx/dialog_small.jpg");
    put("jpeg", "small16.jpg", jpeg(testPicture(16, 16, false), 75));
}

// The shell's own writers, run in a scratch folder.
void shellFiles() {
    const fs::path here = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "orvalis-make-seeds-shell";
    fs::create_directories(dir);
    // saveOptions writes options.dat in the current folder, so the current folder is moved to the
    // scratch folder first. It is changed back before that folder is removed.
    fs::current_path(dir);
    TSystem sys;
    sys.saveOptions();
    put("options", "defaults.dat", readFile("options.dat"));
    // The second save changes a volume, a player type, the style, the host address, a name and the
    // info flags, so the two seeds differ.
    sys.musicVol = 0.125f, sys.p1 = 4, sys.gs = 4, sys.hostIp = u"192.168.0.10";
    sys.lastName[1] = u"Yang Player", sys.info = {1, 0, 1, 0, 1};
    sys.saveOptions();
    put("options", "changed.dat", readFile("options.dat"));
    fs::current_path(here);
    fs::remove_all(dir);
    copyGenerated("high_score", "data.dat");
    copyGenerated("tips", "tips.dat");
}

// Games just set up, written by the game's own save: each style, both deck
// sizes, computer and human sides.
void quickSaves() {
    const fs::path here = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / "orvalis-make-seeds-game";
    fs::create_directories(dir);
    fs::current_path(dir);
    // Shared objects are created before the system object and released after the loop. The fixed
    // random seed makes each run write the same saves.
    createSharedObjects(); // a game is set up as on screen, where they exist with the system object
    orvalis::system = std::make_shared<TSystem>();
    platform::seedRandom(7);
    struct Setup {
        const char* name;
        int style, size, level1, level2;
    };
    const Setup setups[] = {{"dragon_cpu.dat", styleDragon, deckLarge, 2, 4},
                            {"snake_hotseat.dat", styleSnake, deckSmall, 0, 0},
                            {"tiger_cpu.dat", styleTiger, deckSmall, 1, 3},
                            {"solitaire.dat", styleSolitaire, deckLarge, 0, 0},
                            {"tutorial.dat", styleTutorial, deckSmall, 0, 1}};
    for (const Setup& s : setups) {
        auto g = std::make_shared<TGame>();
        g->style = s.style;
        g->size = s.size;
        g->plrLevel = {0, s.level1, s.level2};
        g->setUpGame();
        g->fadeInDelay = 0;
        // Each save overwrites quickSaveFile in the scratch folder, and that file is copied out
        // before the next game is set up.
        g->save();
        put("quick_save", s.name, readFile(quickSaveFile));
    }
    releaseSharedObjects();
    fs::current_path(here);
    fs::remove_all(dir);
}

// Keystroke scripts in the text-box target's command language.
void keystrokes() {
    // Builds command 0: a length byte, then the text. The target takes the length modulo 40, so
    // each string here is kept shorter than 40 bytes.
    auto text = [](const std::string& s) {
        Bytes b{0, uint8_t(s.size())};
        b.insert(b.end(), s.begin(), s.end());
        return b;
    };
    auto script = [](uint8_t setup, std::vector<Bytes> parts) {
        Bytes b{setup};
        for (auto& p : parts)
            b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    // Command 0x0d has low bits 5, so it is a frame, and top bits 1, so the clock moves 40 ms.
    // Each key pair is a tap (command 1) of that key code, with no repeat.
    const Bytes frame{0x0d};
    const Bytes left{1, 37}, back{1, 8}, del{1, 46}, enter{1, 13};
    // Setup 0x2c gives an active text box with limit index 1 (11 characters) and width index 1
    // (146 pixels).
    put("text_box", "name.bin",
        script(0x2c, {text("Player"), frame, frame, frame, back, frame, enter, frame}));
    // Setup 0x15 gives an active digits-only box with a limit of 15 and a width of 60.
    put("text_box", "address.bin",
        script(0x15, {text("192.168.0.1"), frame, frame, left, frame, del, frame}));
    // Setup 0x64 gives an active box with no length limit and a width of 700. The text is
    // multi-byte UTF-8.
    put("text_box", "accented.bin",
        script(0x64, {text("J\xc3\xa9r\xc3\xb4me \xe2\x82\xac"), frame, frame, frame}));
    // Setup 0x20 gives an inactive box. Command 2 clicks inside it, and command 10 (2 with bit 3
    // set) clicks outside.
    put("text_box", "click.bin", script(0x20, {Bytes{2}, text("ab"), frame, Bytes{10}, frame}));
}

} // namespace

int main(int argc, char** argv) {
    // Exactly two folder arguments are required. Otherwise the usage line is printed and the
    // program exits with status 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds <corpus folder> <generated program folder>\n");
        return 2;
    }
    corpus = fs::absolute(argv[1]);
    generated = fs::absolute(argv[2]);
    platform::initPlatform(platform::BackendKind::headless);
    packs();
    sounds();
    images();
    shellFiles();
    keystrokes();
    quickSaves();
    return 0;
}
