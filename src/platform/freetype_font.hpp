#pragma once
// A FreeType face at one pixel size, from a file or from bytes in memory.
// All faces share one FT_Library, created on first use and never freed.
// Subclasses open the face and set the size through the protected helpers;
// this class does the glyph work. Characters map through the face's Unicode
// charmap (the image font reads 0x80..0x9F as Windows-1252 first).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.hpp"

struct FT_FaceRec_;

namespace orvalis::platform {

class FreeTypeFont : public Font {
  public:
    FreeTypeFont() = default;
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;
    ~FreeTypeFont() override;

    // Null when the file is missing, not a font FreeType reads, or no size fits.
    static std::unique_ptr<FreeTypeFont> fromFile(const std::string& path, int size, int style);
    static std::unique_ptr<FreeTypeFont> fromMemory(std::vector<uint8_t> bytes, int size,
                                                    int style);

    int glyphCount() const override;
    int glyphFor(char16_t c) const override;
    bool renderGlyph(int index, GlyphBitmap& out) override;

  protected:
    // Opens face 0 over the bytes, which the font keeps; false when FreeType refuses them.
    bool openFace(std::vector<uint8_t> bytes);
    bool openFace(const std::string& path);
    // Sets the pixel height, one pixel smaller at a time down to 1 until the face
    // accepts it, and takes height, ascend and descend from the size's metrics.
    // false for size 0 or when no size fits.
    bool setPixelSize(int size);

    FT_FaceRec_* face = nullptr;
    std::vector<uint8_t> buffer; // the font file, for memory faces
};

// The layer's file loader: takes file names (mapped with nativePath), refuses streams.
class FreeTypeFileLoader : public FontLoader {
  public:
    std::unique_ptr<Font> loadFont(const FontSource& source, int size, int style) override;
};

} // namespace orvalis::platform
