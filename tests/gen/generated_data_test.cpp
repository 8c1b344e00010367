// The generated program folder: every file in place, readable by the game's
// own loaders, shaped for its hit tests and layouts, and the same on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio.hpp"
#include "documents.hpp"
#include "generator.hpp"
#include "kit/gfx.hpp"
#include "kit/media_pack.hpp"
#include "platform/audio.hpp"
#include "platform/backend.hpp"
#include "platform/gfx.hpp"
#include "platform/stream.hpp"
#include "shell/high_score.hpp"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Returns the folder named by ORVALIS_GAME_DIR, or an empty path when the variable is unset. SetUp
// turns the empty path into a failed assertion, so every GeneratedData test needs the variable to
// point at a generated folder.
fs::path gameDir() {
    const char* dir = std::getenv("ORVALIS_GAME_DIR");
    return dir ? fs::path(dir) : fs::path();
}

// Reads the whole file as raw bytes through stream iterators. A missing or unreadable file gives
// an empty vector, not an error, which is why callers check emptiness or size before they index
// into the result.
Bytes readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Collects each regular file below root, at any depth, as a path relative to root with forward
// slashes, such as "gfx/tiles.png". The result then compares directly with gen::programFiles.
// Directories are left out.
std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), root).generic_string());
    return names;
}

// Little-endian read, so the byte at `at` is the lowest. For example, the bytes 0x44, 0xAC, 0, 0
// give 44100. It does no bounds check: the WAV test asserts at least 44 bytes before calling it.
uint32_t le32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
// The two bytes are promoted to int before the shift, so the OR happens in int and only the final
// value is narrowed to 16 bits.
uint16_t le16(const Bytes& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Fixture for the tests that read a generated folder. The headless backend is started once for the
// suite, before any image or sound is loaded. Each test then gets `dir` from the environment.
class GeneratedData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { platform::initPlatform(platform::BackendKind::headless); }
    void SetUp() override {
        dir = gameDir();
        ASSERT_FALSE(dir.empty()) << "ORVALIS_GAME_DIR is not set";
        // data.dat serves as the sign that the generator has run here. Without this check, an
        // empty or wrong folder would fail every later test with less telling messages.
        ASSERT_TRUE(fs::exists(dir / "data.dat")) << "no generated data in " << dir;
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Loads an animation strip of `count` cells of w by h, starting at frame 0. It yields a null
    // reference when the load fails, and the strip test relies on that when it asks for one cell
    // too many.
    platform::ImageRef strip(const std::string& name, int w, int h, int count,
                             int flags = platform::defaultFlags) const {
        return platform::loadAnimImage(path(name), w, h, 0, count, flags);
    }
    fs::path dir;
};

// Opaque as the collision layer counts it.
bool opaque(const platform::Pixmap& p, int x, int y) {
    // Alpha of 128 or more counts as solid, so an edge pixel at 127 is clear to the pointer.
    return platform::alphaOf(p.at(x, y)) >= 128;
}

TEST_F(GeneratedData, EveryFileOfTheInstallTreeIsPresent) {
    // The list is checked two ways. Each file must exist with a nonzero size, and the generator's
    // own list must name exactly these files.
    const std::vector<std::string> expected = {"data.dat",
                                               "data2.dat",
                                               "tips.dat",
                                               "docs/Network Help.rtf",
                                               "docs/font-licence.txt",
                                               "gfx/bg_overlay.png",
                                               "gfx/bg_menu.jpg",
                                               "gfx/bg_circle.jpg",
                                               "gfx/game_buttons.png",
                                               "gfx/score_symbols.png",
                                               "gfx/gui_ddm.png",
                                               "gfx/dialog.jpg",
                                               "gfx/dialog_small.jpg",
                                               "gfx/logo_menu.png",
                                               "gfx/logo_tarnwick.png",
                                               "gfx/tiles.png",
                                               "gfx/spark.png",
                                               "gfx/arrow.png",
                                               "gfx/mouse_pointers.png",
                                               "gfx/score_overlay.png",
                                               "gfx/help_1.png",
                                               "gfx/help_2.png",
                                               "gfx/help_3.png",
                                               "gfx/help_4.png",
                                               "sfx/theme_loop.ogg",
                                               "sfx/game1.ogg",
                                               "sfx/game2.ogg",
                                               "sfx/end.ogg",
                                               "sfx/fx_seng.ogg",
                                               "sfx/fx_ko.ogg",
                                               "sfx/fx_transform.ogg"};
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(dir / name));
        EXPECT_GT(fs::file_size(dir / name), 0u);
    }
    // Compared as sets, so order and duplicates in programFiles are ignored, while any extra or
    // absent name fails.
    const std::vector<std::string>& listed = gen::programFiles();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              std::set<std::string>(expected.begin(), expected.end()));
    // Runtime files must not ship: a quick save would offer CONTINUE GAME on first run.
    for (const char* runtime : {"quicksave.dat", "options.dat"})
        EXPECT_FALSE(fs::exists(dir / runtime)) << runtime;
}

TEST_F(GeneratedData, PngsAreEightBitRgbaNotInterlaced) {
    for (const std::string& name : gen::programFiles()) {
        // Only names ending in ".png" are checked. The JPEG, OGG, RTF and data files are skipped.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
        SCOPED_TRACE(name);
        const Bytes b = readAll(dir / name);
        // In a PNG the 8-byte signature is followed by the IHDR length and type, then width at 16
        // to 19 and height at 20 to 23. Bit depth, colour type, compression, filter and interlace
        // sit at 24 to 28, so 29 bytes are needed to read byte 28.
        ASSERT_GT(b.size(), 29u);
        EXPECT_EQ(b[24], 8); // bit depth
        EXPECT_EQ(b[25], 6); // colour type RGBA
        EXPECT_EQ(b[28], 0); // no interlace
    }
}

TEST_F(GeneratedData, ImagesHaveTheirSizes) {
    struct Case {
        const char* file;
        int w, h;
    } cases[] = {
        {"gfx/bg_overlay.png", 1024, 768},  {"gfx/bg_menu.jpg", 1024, 768},
        {"gfx/bg_circle.jpg", 1024, 768},   {"gfx/score_overlay.png", 1024, 768},
        {"gfx/help_1.png", 1024, 768},      {"gfx/help_4.png", 1024, 768},
        {"gfx/dialog.jpg", 430, 245},       {"gfx/dialog_small.jpg", 360, 130},
        {"gfx/arrow.png", 64, 64},          {"gfx/spark.png", 16, 16},
        {"gfx/score_symbols.png", 340, 50}, {"gfx/logo_tarnwick.png", 420, 240},
        {"gfx/logo_menu.png", 220, 56},
    };
    // Each file is loaded whole with the default flags, and its pixel size must match the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::ImageRef img = platform::loadImage(path(c.file));
        ASSERT_TRUE(img);
        EXPECT_EQ(platform::imageWidth(img), c.w);
        EXPECT_EQ(platform::imageHeight(img), c.h);
    }
}

TEST_F(GeneratedData, StripsCutIntoTheirCellsAndNoMore) {
    struct Case {
        const char* file;
        int cellW, cellH, count;
    } cases[] = {
        {"gfx/tiles.png", 102, 118, 30},
        {"gfx/mouse_pointers.png", 40, 43, 2},
        {"gfx/game_buttons.png", 30, 30, 16},
        {"gfx/gui_ddm.png", 161, 32, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::ImageRef img = strip(c.file, c.cellW, c.cellH, c.count);
        ASSERT_TRUE(img);
        EXPECT_EQ(platform::frameCount(img), c.count);
        EXPECT_EQ(platform::imageWidth(img), c.cellW);
        EXPECT_EQ(platform::imageHeight(img), c.cellH);
        // Together with the load above, this pins the strip to its cells: `count` cells fit, but
        // `count + 1` of the same size must fail to load.
        EXPECT_FALSE(strip(c.file, c.cellW, c.cellH, c.count + 1)) << "the strip holds more cells";
    }
}

TEST_F(GeneratedData, TheImageSetLoadsWholeFromTheProgramFolder) {
    const fs::path old = fs::current_path();
    // TGfx::load takes no folder, so the working directory is pointed at the generated folder
    // around the call and put back right after, before any check runs.
    fs::current_path(dir);
    TGfx gfx;
    gfx.load();
    fs::current_path(old);
    for (const platform::ImageRef* img :
         {&gfx.menuImg, &gfx.circleImg, &gfx.tarnwickImg, &gfx.tarnwick2Img, &gfx.bg_overlay,
          &gfx.tileImg, &gfx.sparkImg, &gfx.gameButImg, &gfx.symbolImg, &gfx.arrowImg, &gfx.ddmImg,
          &gfx.dialogImg, &gfx.dialogSmallImg})
        EXPECT_TRUE(*img);
    // These frame counts are the same cell counts the strip test uses for tiles.png, gui_ddm.png
    // and game_buttons.png.
    EXPECT_EQ(platform::frameCount(gfx.tileImg), 30);
    EXPECT_EQ(platform::frameCount(gfx.ddmImg), 7);
    EXPECT_EQ(platform::frameCount(gfx.gameButImg), 16);
}

// Inside the pointy-top hexagon of the tile cell, by at least `margin` pixels.
double hexagonDepth(double x, double y) {
    // Signed distance from (x, y) to the edge of the hexagon centred at (51, 59) in the 102 by 118
    // cell: positive inside, negative outside. `side` measures to the vertical sides. `slant`
    // takes the vertical gap below the slanted edge and scales it by 51 / 58.92 to get a
    // perpendicular distance. At the centre, side is 51 and slant is about 51.07, so the depth is
    // 51.
    const double dx = std::fabs(x - 51), dy = std::fabs(y - 59);
    const double side = 51 - dx;
    // The slanted edge from (51, 0) to (102, 29.5), mirrored.
    const double slant = (59 - dy - dx * 29.5 / 51) * 51 / std::hypot(51.0, 29.5);
    return std::min(side, slant);
}

TEST_F(GeneratedData, EveryTileIsTheSolidSlotHexagon) {
    platform::ImageRef tiles = strip("gfx/tiles.png", 102, 118, 30);
    ASSERT_TRUE(tiles);
    // Cell 2 is the reference shape. Pixels more than 1 px inside must be fully opaque, and pixels
    // more than 1 px outside fully clear. The band about 2 px wide across the edge is not checked,
    // so its edge pixels can take any alpha.
    const platform::Pixmap& hit = *platform::framePixels(tiles, 2);
    for (int y = 0; y < 118; ++y)
        for (int x = 0; x < 102; ++x) {
            const double depth = hexagonDepth(x + 0.5, y + 0.5);
            if (depth > 1.0) {
                ASSERT_EQ(platform::alphaOf(hit.at(x, y)), 255) << x << "," << y;
            } else if (depth < -1.0) {
                ASSERT_EQ(platform::alphaOf(hit.at(x, y)), 0) << x << "," << y;
            }
        }
    // Every other cell from 1 to 29, except 15 and 16, must match the reference's opacity pixel
    // for pixel. This way the solid area is the same whichever face a tile shows.
    for (int cell = 1; cell < 30; ++cell) {
        if (cell == 15 || cell == 16) continue;
        SCOPED_TRACE(cell);
        const platform::Pixmap& p = *platform::framePixels(tiles, cell);
        for (int y = 0; y < 118; ++y)
            for (int x = 0; x < 102; ++x)
                ASSERT_EQ(opaque(p, x, y), opaque(hit, x, y)) << x << "," << y;
    }
    // Cells 15 and 16 must be transparent in every pixel.
    for (int cell : {15, 16}) {
        const platform::Pixmap& p = *platform::framePixels(tiles, cell);
        EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(),
                                [](uint32_t v) { return platform::alphaOf(v) == 0; }))
            << "cell " << cell << " is never drawn and stays empty";
    }
}

TEST_F(GeneratedData, YinYangSignIsRoundAndCentred) {
    platform::ImageRef tiles = strip("gfx/tiles.png", 102, 118, 30);
    ASSERT_TRUE(tiles);
    const platform::Pixmap& sign = *platform::framePixels(tiles, 0);
    // It turns about (51, 59): opaque out to the same radius in every direction.
    for (int a = 0; a < 360; a += 15) {
        const double r = a * M_PI / 180;
        EXPECT_TRUE(opaque(sign, int(51 + 44 * std::cos(r)), int(59 + 44 * std::sin(r)))) << a;
        EXPECT_FALSE(opaque(sign, int(51 + 49 * std::cos(r)), int(59 + 49 * std::sin(r)))) << a;
    }
}

TEST_F(GeneratedData, ButtonCellsShareOneSilhouette) {
    platform::ImageRef buttons = strip("gfx/game_buttons.png", 30, 30, 16);
    ASSERT_TRUE(buttons);
    const platform::Pixmap& first = *platform::framePixels(buttons, 0);
    // A solid centre and a solid top-middle pixel mean the shape reaches the cell's upper edge.
    // After that, all 15 other cells must match cell 0's opacity exactly.
    EXPECT_TRUE(opaque(first, 15, 15));
    EXPECT_TRUE(opaque(first, 15, 0));
    for (int cell = 1; cell < 16; ++cell) {
        const platform::Pixmap& p = *platform::framePixels(buttons, cell);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(opaque(p, x, y), opaque(first, x, y)) << cell << ": " << x << "," << y;
    }
}

TEST_F(GeneratedData, DropDownFramesFitTheirHitTestsAndOverlays) {
    platform::ImageRef ddm = strip("gfx/gui_ddm.png", 161, 32, 7);
    ASSERT_TRUE(ddm);
    auto frame = [&](int f) -> const platform::Pixmap& { return *platform::framePixels(ddm, f); };
    // Frames 0 to 2 must be solid from row 0 to row 29 in the middle column and clear across all
    // of rows 30 and 31.
    for (int f = 0; f <= 2; ++f) {
        SCOPED_TRACE(f);
        // Headers stand 30 px apart: rows 30 and 31 must not catch the pointer.
        for (int x = 0; x < 161; ++x) {
            EXPECT_FALSE(opaque(frame(f), x, 30));
            EXPECT_FALSE(opaque(frame(f), x, 31));
        }
        EXPECT_TRUE(opaque(frame(f), 80, 0));
        EXPECT_TRUE(opaque(frame(f), 80, 29));
    }
    // Frame 4 must be solid in every pixel. Frame 3 must be fully transparent in the box from x 10
    // to 139 and y 8 to 25.
    const platform::Pixmap& row = frame(4);
    EXPECT_TRUE(std::all_of(row.pixels.begin(), row.pixels.end(),
                            [](uint32_t v) { return platform::alphaOf(v) == 255; }));
    for (int y = 8; y < 26; ++y)
        for (int x = 10; x < 140; ++x)
            ASSERT_EQ(platform::alphaOf(frame(3).at(x, y)), 0) << "text area " << x << "," << y;
    // In frame 6 the middle column is solid at row 2 but clear at row 12.
    EXPECT_TRUE(opaque(frame(6), 80, 2));
    EXPECT_FALSE(opaque(frame(6), 80, 12));
}

TEST_F(GeneratedData, PointerArrowAndSparkHaveTheirShapes) {
    platform::ImageRef pointers = strip("gfx/mouse_pointers.png", 40, 43, 2);
    ASSERT_TRUE(pointers);
    // In both pointer cells the pixel at (21, 7) must be solid and the corner at (2, 2) clear.
    for (int cell = 0; cell < 2; ++cell) {
        EXPECT_TRUE(opaque(*platform::framePixels(pointers, cell), 21, 7))
            << "hot spot of cell " << cell;
        EXPECT_FALSE(opaque(*platform::framePixels(pointers, cell), 2, 2));
    }
    // Loaded as a single image: solid at (4, 59), clear at (60, 60) and at the top-left corner (2,
    // 2).
    platform::ImageRef arrow = platform::loadImage(path("gfx/arrow.png"));
    ASSERT_TRUE(arrow);
    const platform::Pixmap& a = *platform::framePixels(arrow, 0);
    EXPECT_TRUE(opaque(a, 4, 59)) << "the tip is at the lower left";
    EXPECT_FALSE(opaque(a, 60, 60));
    EXPECT_FALSE(opaque(a, 2, 2));

    platform::ImageRef spark =
        platform::loadImage(path("gfx/spark.png"), platform::filtered | platform::mipmapped);
    ASSERT_TRUE(spark);
    const platform::Pixmap& s = *platform::framePixels(spark, 0);
    EXPECT_TRUE(std::all_of(s.pixels.begin(), s.pixels.end(),
                            [](uint32_t v) { return platform::alphaOf(v) == 255; }));
    EXPECT_GT(platform::redOf(s.at(8, 8)), 200);
    EXPECT_EQ(s.at(0, 0) & 0xFFFFFFu, 0u) << "the edge adds nothing";
}

TEST_F(GeneratedData, JpegsStayOpaqueUnderTheMask) {
    // These four JPEGs must load with an alpha of 255 in every pixel.
    for (const char* name :
         {"gfx/bg_menu.jpg", "gfx/bg_circle.jpg", "gfx/dialog.jpg", "gfx/dialog_small.jpg"}) {
        SCOPED_TRACE(name);
        platform::ImageRef img = platform::loadImage(path(name));
        ASSERT_TRUE(img);
        const platform::Pixmap& p = *platform::framePixels(img, 0);
        EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(),
                                [](uint32_t v) { return platform::alphaOf(v) == 255; }));
    }
}

TEST_F(GeneratedData, OverlayLeavesTheBoardClear) {
    platform::ImageRef overlay = platform::loadImage(path("gfx/bg_overlay.png"));
    ASSERT_TRUE(overlay);
    const platform::Pixmap& p = *platform::framePixels(overlay, 0);
    // Rows 168 to 767 must be fully transparent across the whole width. Row 100 must be solid at
    // each seventh column, from x 0 to 1022.
    for (int y = 168; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            ASSERT_EQ(platform::alphaOf(p.at(x, y)), 0) << x << "," << y;
    for (int x = 0; x < 1024; x += 7)
        ASSERT_TRUE(opaque(p, x, 100)) << "the top band is solid at x " << x;
}

TEST_F(GeneratedData, PackHoldsEveryEntryInOrder) {
    const Text pack = platform::fromUtf8(path("data2.dat"));
    const Bytes raw = readAll(dir / "data2.dat");
    ASSERT_FALSE(raw.empty());
    // The first byte of the pack must be 1.
    EXPECT_EQ(raw[0], 1) << "entries are compressed";
    std::ostringstream listing;
    // The listing is one header line, then one line per entry starting with the entry's name and a
    // colon. Cutting each line at its first colon leaves the names in pack order.
    listPack(pack, listing);
    std::vector<std::string> names;
    std::istringstream lines(listing.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "Listing file contents:");
    while (std::getline(lines, line))
        names.push_back(line.substr(0, line.find(':')));
    // Both comparisons use vectors, so the order of the entries counts, not just which names
    // appear.
    EXPECT_EQ(names, gen::packEntries());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "font.ttf", "click_menu.wav", "click_button.wav", "click_tile_pick.wav",
                         "click_tile_swap.wav", "click_tile_place.wav", "bg_Dragon.jpg",
                         "bg_Snake.jpg", "bg_Tiger.jpg", "bg_Solitaire.jpg"}));
}

TEST_F(GeneratedData, PackFontIsTheFontFileUnchanged) {
    // The entry is read with passPhrase() and decoded in full, then compared byte for byte with
    // the source font that the default sources name.
    platform::StreamRef s =
        readPackEntry(u"font.ttf", platform::fromUtf8(path("data2.dat")), passPhrase());
    ASSERT_TRUE(s);
    Bytes got(size_t(s->size()));
    ASSERT_EQ(s->read(got.data(), got.size()), got.size());
    EXPECT_EQ(got, readAll(gen::defaultSources().fontFile));
}

TEST_F(GeneratedData, PackClicksAreShortCanonicalPcmWavs) {
    for (const char* name : {"click_menu.wav", "click_button.wav", "click_tile_pick.wav",
                             "click_tile_swap.wav", "click_tile_place.wav"}) {
        SCOPED_TRACE(name);
        platform::StreamRef s = readPackEntry(platform::fromUtf8(name),
                                              platform::fromUtf8(path("data2.dat")), passPhrase());
        ASSERT_TRUE(s);
        Bytes w(size_t(s->size()));
        ASSERT_EQ(s->read(w.data(), w.size()), w.size());
        // The canonical 44-byte header requires the following. The RIFF size is the file size
        // minus 8. The fmt chunk is 16 bytes: format 1, one channel, 44100 Hz, 88200 bytes per
        // second (44100 times 2), 2-byte blocks and 16 bits. The data size is the file size minus
        // 44.
        ASSERT_GE(w.size(), 44u);
        EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
        EXPECT_EQ(le32(w, 4), w.size() - 8);
        EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le32(w, 16), 16u);
        EXPECT_EQ(le16(w, 20), 1); // PCM
        EXPECT_EQ(le16(w, 22), 1); // mono
        EXPECT_EQ(le32(w, 24), 44100u);
        EXPECT_EQ(le32(w, 28), 88200u);
        EXPECT_EQ(le16(w, 32), 2);
        EXPECT_EQ(le16(w, 34), 16);
        EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
        EXPECT_EQ(le32(w, 40), w.size() - 44);
        // Data bytes divided by 2 give samples, and samples divided by 44.1 give milliseconds. For
        // example, 8820 data bytes are 4410 samples, or 100 ms.
        const double ms = (w.size() - 44) / 2 / 44.1;
        EXPECT_GE(ms, 40);
        EXPECT_LE(ms, 200);
        // The reads above left the stream at its end, so it is rewound before loadSound has to
        // accept the whole file.
        s->seek(0);
        EXPECT_TRUE(platform::loadSound(s.get(), false));
    }
}

TEST_F(GeneratedData, PackBackgroundsLoadAsFullScreensWhateverTheCase) {
    // "bg_dragon.jpg" must find an entry just as the listed "bg_Dragon.jpg" does. Each background
    // must decode to 1024 by 768.
    for (const char16_t* name : {u"bg_Dragon.jpg", u"bg_dragon.jpg", u"bg_Snake.jpg",
                                 u"bg_Tiger.jpg", u"bg_Solitaire.jpg"}) {
        SCOPED_TRACE(platform::toUtf8(name));
        platform::StreamRef s =
            readPackEntry(name, platform::fromUtf8(path("data2.dat")), passPhrase());
        ASSERT_TRUE(s);
        platform::ImageRef img = platform::loadImage(s.get(), 9);
        ASSERT_TRUE(img);
        EXPECT_EQ(platform::imageWidth(img), 1024);
        EXPECT_EQ(platform::imageHeight(img), 768);
    }
}

TEST_F(GeneratedData, SongsAndEffectsLoadAsSounds) {
    // Each OGG is opened straight from the folder and must be accepted by loadSound.
    for (const char* name : {"sfx/theme_loop.ogg", "sfx/game1.ogg", "sfx/game2.ogg", "sfx/end.ogg",
                             "sfx/fx_seng.ogg", "sfx/fx_ko.ogg", "sfx/fx_transform.ogg"}) {
        SCOPED_TRACE(name);
        platform::StreamRef s = platform::openRead(path(name));
        ASSERT_TRUE(s);
        EXPECT_TRUE(platform::loadSound(s.get(), false));
    }
}

TEST_F(GeneratedData, HighScoreFileHoldsThePermissiveDefaults) {
    const Bytes b = readAll(dir / "data.dat");
    // 965 bytes are a 4-byte "data" header, then 40 records of 24 bytes (4 styles times 10
    // places), then one last byte at 964, which must be 1.
    ASSERT_EQ(b.size(), 965u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "data");
    EXPECT_EQ(b[964], 1);
    const int scores[10] = {20, 18, 16, 14, 12, 10, 8, 6, 4, 2};
    const int64_t times[10] = {240, 300, 360, 420, 480, 600, 720, 840, 960, 1200};
    for (int style = 1; style <= 4; ++style)
        for (int place = 1; place <= 10; ++place) {
            SCOPED_TRACE(::testing::Message() << "style " << style << " place " << place);
            // Record start. For example, style 2, place 3 gives 4 + 24 * 12 = 292. The name
            // occupies bytes r+1 to r+11, blank-padded, and must not start with a blank.
            const size_t r = 4 + 24 * size_t(10 * (style - 1) + place - 1);
            const std::string name(b.begin() + long(r) + 1, b.begin() + long(r) + 12);
            EXPECT_NE(name[0], ' ');
            EXPECT_EQ(name.find('\0'), std::string::npos) << "names are padded with blanks";
            EXPECT_EQ(b[r + 12], 1); // Yang
            EXPECT_EQ(b[r + 13], 0); // against a human: no winner is locked out
            int64_t duration = 0;
            // Bytes r+15 to r+22 hold the duration little-endian. The loop starts from the top
            // byte r+22 and shifts each lower byte in after it.
            for (int i = 7; i >= 0; --i)
                duration = duration << 8 | b[r + 15 + size_t(i)];
            // Style 4 records have 0 at r+14, no score, and durations that rise with place from
            // 240 to 1200. The other styles have 1 at r+14, a duration of 600, and a score byte
            // that falls from 20 to 2 in steps of scoreFactor.
            if (style == 4) {
                EXPECT_EQ(b[r + 14], 0);
                EXPECT_EQ(duration, times[place - 1]);
                EXPECT_EQ(b[r + 23], 0);
            } else {
                EXPECT_EQ(b[r + 14], 1);
                EXPECT_EQ(duration, 600);
                EXPECT_EQ(b[r + 23], scores[place - 1] * high_score_file::scoreFactor);
            }
        }
    // The first record's name field, bytes 5 to 15, is checked character for character, padding
    // included.
    EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 16), "Jade       ");
}

TEST_F(GeneratedData, TipsAreLongEnoughAndShortEnough) {
    std::ifstream in(dir / "tips.dat", std::ios::binary);
    std::string line;
    int count = 0;
    // getline also counts a last line without a newline. Each line must be LF-ended, printable
    // ASCII, and between 11 and 75 characters long. There must be exactly 25 lines.
    while (std::getline(in, line)) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_GT(line.size(), 10u) << "the game skips lines of ten characters or fewer";
        EXPECT_LE(line.size(), 75u) << "a tip is one line of the set-up screen";
        EXPECT_TRUE(
            std::all_of(line.begin(), line.end(), [](char c) { return c >= 32 && c < 127; }));
        ++count;
    }
    EXPECT_EQ(count, 25);
}

TEST_F(GeneratedData, NetworkHelpIsABalancedAnsiRtf) {
    const Bytes b = readAll(dir / "docs/Network Help.rtf");
    const std::string rtf(b.begin(), b.end());
    // rfind from position 0 can only match at 0, so this is a starts-with test for the RTF header.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    int depth = 0, lowest = 1;
    for (size_t i = 0; i < rtf.size(); ++i) {
        // The character after a backslash is skipped, so escaped braces do not change the depth.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}') --depth;
        // The lowest depth is tracked only from position 1 up to size minus 4. The group opened by
        // the first byte must stay open through that span, and a closing brace followed by up to
        // three trailing bytes is still allowed.
        if (i > 0 && i + 3 < rtf.size()) lowest = std::min(lowest, depth);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_GE(lowest, 1) << "the document closes only at its end";
    EXPECT_NE(rtf.find("UDP port 8086"), std::string::npos);
    // Every byte must be below 128. The licence text must contain a given name.
    EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return (unsigned char)c < 128; }));
    const Bytes licence = readAll(dir / "docs/font-licence.txt");
    EXPECT_NE(std::string(licence.begin(), licence.end()).find("Bitstream"), std::string::npos);
}

// Root mean square over `frames` interleaved frames starting at frame `from`, taken across all
// channels. frames must be above zero, or the division is by zero.
double rms(const gen::Pcm& p, size_t from, size_t frames) {
    double sum = 0;
    for (size_t i = from * size_t(p.channels); i < (from + frames) * size_t(p.channels); ++i)
        sum += double(p.samples[i]) * p.samples[i];
    return std::sqrt(sum / double(frames * size_t(p.channels)));
}

TEST(GeneratedSound, ThemeLoopsWithoutAGapOrAJump) {
    const gen::Pcm theme = gen::song(0);
    // Checks a tenth of a second (sampleRate / 10 frames) at each end. The indexing below reads
    // two channels per frame.
    const size_t n = theme.frames(), tenth = gen::sampleRate / 10;
    EXPECT_GT(rms(theme, 0, tenth), 0.01) << "no silence at the head";
    EXPECT_GT(rms(theme, n - tenth, tenth), 0.01) << "no silence at the tail";
    // How sharply the wave bends, round the loop: a cut at the join would bend
    // far more than the music does anywhere else.
    for (int c = 0; c < 2; ++c) {
        auto at = [&](size_t i) { return double(theme.samples[(i % n) * 2 + size_t(c)]); };
        std::vector<double> bends;
        for (size_t i = 1; i + 1 < n; ++i)
            bends.push_back(std::fabs(at(i - 1) - 2 * at(i) + at(i + 1)));
        std::nth_element(bends.begin(), bends.begin() + long(bends.size() * 999 / 1000),
                         bends.end());
        const double usual = bends[bends.size() * 999 / 1000];
        // The two second differences that straddle the wrap, from n-2 to 0 and from n-1 to 1, must
        // stay within that percentile.
        EXPECT_LE(std::fabs(at(n - 2) - 2 * at(n - 1) + at(0)), usual) << "channel " << c;
        EXPECT_LE(std::fabs(at(n - 1) - 2 * at(0) + at(1)), usual) << "channel " << c;
    }
}

TEST(GeneratedSound, PiecesHaveTheirLengths) {
    struct Case {
        const char* name;
        gen::Pcm pcm;
        double minS, maxS;
    };
    const Case cases[] = {
        {"end", gen::effectSound(0), 4, 8},
        {"fx_seng", gen::effectSound(1), 1.5, 2.5},
        {"fx_ko", gen::effectSound(2), 1, 2},
        {"fx_transform", gen::effectSound(3), 1.5, 2},
        {"click_menu", gen::clickSound(4), 0.04, 0.08},
        {"click_button", gen::clickSound(5), 0.06, 0.1},
        {"click_tile_pick", gen::clickSound(6), 0.08, 0.12},
        {"click_tile_swap", gen::clickSound(7), 0.12, 0.2},
        {"click_tile_place", gen::clickSound(8), 0.08, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double seconds = double(c.pcm.frames()) / gen::sampleRate;
        EXPECT_GE(seconds, c.minS);
        EXPECT_LE(seconds, c.maxS);
        const float peak =
            *std::max_element(c.pcm.samples.begin(), c.pcm.samples.end(),
                              [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        // The largest absolute sample must be within 0.01 of 0.708, which is 10^(-3/20). This
        // holds for the clicks as well as the effects.
        EXPECT_NEAR(std::fabs(peak), 0.708, 0.01) << "effects peak at -3 dBFS";
    }
}

TEST(GeneratedRuns, TwoRunsWriteTheSameBytes) {
    std::string first = (fs::temp_directory_path() / "orvalis-gen-a-XXXXXX").string();
    std::string second = (fs::temp_directory_path() / "orvalis-gen-b-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the writable buffer of each
    // string.
    ASSERT_TRUE(mkdtemp(first.data()));
    ASSERT_TRUE(mkdtemp(second.data()));
    gen::generateGameData(first, gen::defaultSources());
    gen::generateGameData(second, gen::defaultSources());
    const std::vector<std::string>& files = gen::programFiles();
    // Both runs must write exactly the listed files, with each file non-empty and identical in
    // both folders.
    EXPECT_EQ(filesUnder(first), std::set<std::string>(files.begin(), files.end()));
    EXPECT_EQ(filesUnder(first), filesUnder(second));
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const Bytes a = readAll(fs::path(first) / name);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == readAll(fs::path(second) / name));
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

void writeAll(const fs::path& path, const std::string& bytes) {
    // The temporary stream truncates the file and closes at the end of the statement, so the bytes
    // are on disk before the generator runs again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A build runs the generator again over the player's program folder: what the
// game wrote there, the high scores above all, stays byte for byte.
TEST(GeneratedRuns, ARunOverAPlayedFolderKeepsThePlayersFiles) {
    std::string folder = (fs::temp_directory_path() / "orvalis-gen-played-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    const fs::path dir(folder);
    gen::generateGameData(folder, gen::defaultSources());
    // Missing before the first run, so made with the default table.
    const Bytes defaults = readAll(dir / "data.dat");
    ASSERT_EQ(defaults.size(), 965u);

    // The first entry won again: another name, a higher score.
    Bytes scores = defaults;
    // Changes the first character of the first record's name and raises its score byte at offset
    // 27 by three score steps, from 20 to 23 in scoreFactor units. The uint8_t cast keeps the
    // result within one byte.
    scores[5] = 'W';
    scores[4 + 23] = uint8_t(scores[4 + 23] + 3 * high_score_file::scoreFactor);
    writeAll(dir / "data.dat", std::string(scores.begin(), scores.end()));
    // The player's files include options, a quick save and a file the generator does not list.
    const std::vector<std::pair<std::string, std::string>> played = {
        {"options.dat", "played:\t1\r\nmusicVol:\t0.25\r\n"},
        {"quicksave.dat", "GAME\x01\x02"},
        {"grab123456.jpg", "\xFF\xD8 not really a picture"},
    };
    for (const auto& [name, bytes] : played)
        writeAll(dir / name, bytes);

    // The second run must leave data.dat as the player wrote it and each of the three other files
    // byte for byte.
    gen::generateGameData(folder, gen::defaultSources());
    EXPECT_TRUE(readAll(dir / "data.dat") == scores) << "the player's high scores were replaced";
    for (const auto& [name, bytes] : played) {
        const Bytes now = readAll(dir / name);
        EXPECT_EQ(std::string(now.begin(), now.end()), bytes) << name;
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace orvalis
