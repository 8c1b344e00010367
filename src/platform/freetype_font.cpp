/*
 * Wraps FreeType faces as the Font type that image fonts draw from. fromFile and fromMemory open a
 * face, then set a pixel size, and return null if either step fails. Each object owns one face; a
 * memory face also owns the byte buffer the face reads from, and both live until destruction.
 * renderGlyph loads a glyph, rasterises it when it is not already a bitmap, and copies it into a
 * one-byte-per-pixel coverage grid. The file loader takes only non-empty path sources.
 */
#include "platform/freetype_font.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <variant>

#include "platform/stream.hpp"

namespace orvalis::platform {

namespace {

// Created on first use and never freed; a failed initialisation is retried by the next load.
FT_Library library() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
}

} // namespace

FreeTypeFont::~FreeTypeFont() {
    if (face) FT_Done_Face(face);
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::fromFile(const std::string& path, int size, int style) {
    auto font = std::make_unique<FreeTypeFont>();
    if (!font->openFace(path) || !font->setPixelSize(size)) return nullptr;
    font->style = style;
    return font;
}

std::unique_ptr<FreeTypeFont> FreeTypeFont::fromMemory(std::vector<uint8_t> bytes, int size,
                                                       int style) {
    auto font = std::make_unique<FreeTypeFont>();
    if (!font->openFace(std::move(bytes)) || !font->setPixelSize(size)) return nullptr;
    font->style = style;
    return font;
}

bool FreeTypeFont::openFace(std::vector<uint8_t> bytes) {
    FT_Library lib = library();
    // A face that is already open is refused, so each object holds at most one face.
    if (!lib || bytes.empty() || face) return false;
    // FreeType reads a memory face from the caller's bytes, so they are moved into the member and
    // must stay untouched until FT_Done_Face in the destructor.
    buffer = std::move(bytes);
    if (FT_New_Memory_Face(lib, buffer.data(), static_cast<FT_Long>(buffer.size()), 0, &face) !=
        0) {
        face = nullptr;
        buffer.clear();
        return false;
    }
    return true;
}

bool FreeTypeFont::openFace(const std::string& path) {
    FT_Library lib = library();
    if (!lib || face) return false;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
        face = nullptr;
        return false;
    }
    return true;
}

bool FreeTypeFont::setPixelSize(int size) {
    if (!face) return false;
    // Sizes are tried downward from the request until FreeType accepts one; a size of 0 or less
    // tries nothing and fails.
    for (int s = size; s >= 1; --s) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(s)) == 0) {
            const FT_Size_Metrics& m = face->size->metrics;
            // Metrics are 26.6 fixed point, so shifting right by 6 gives whole pixels: 1216 >> 6 =
            // 19.
            height = static_cast<int>(m.height >> 6);
            ascend = static_cast<int>(m.ascender >> 6);
            descend = static_cast<int>(m.descender >> 6);
            return true;
        }
    }
    return false;
}

int FreeTypeFont::glyphCount() const {
    return face ? static_cast<int>(face->num_glyphs) : 0;
}

int FreeTypeFont::glyphFor(char16_t c) const {
    if (!face) return 0;
    return static_cast<int>(FT_Get_Char_Index(face, c));
}

bool FreeTypeFont::renderGlyph(int index, GlyphBitmap& out) {
    out = GlyphBitmap{};
    if (!face || index < 0 || index >= face->num_glyphs) return false;
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph already in bitmap format is used as it is; an outline is rendered to 8-bit grey.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.advance = static_cast<int>(slot->advance.x >> 6);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // A blank glyph such as a space still succeeds with its advance and a 0 x 0 bitmap.
    if (bm.width == 0 || bm.rows == 0) return true;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row =
            bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                          : bm.buffer + static_cast<ptrdiff_t>(out.height - 1 - y) * -bm.pitch;
        uint8_t* dst = out.coverage.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                dst[x] = bm.num_grays == 256
                             ? row[x]
                             : static_cast<uint8_t>(row[x] * 255 / (bm.num_grays - 1));
        }
    }
    return true;
}

std::unique_ptr<Font> FreeTypeFileLoader::loadFont(const FontSource& source, int size, int style) {
    const std::string* path = std::get_if<std::string>(&source);
    // Stream sources and empty paths return null, which leaves them to any later loader in the
    // chain.
    if (!path || path->empty()) return nullptr;
    return FreeTypeFont::fromFile(nativePath(*path), size, style);
}

} // namespace orvalis::platform
