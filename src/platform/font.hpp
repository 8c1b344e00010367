#pragma once
// Fonts: a chain of loaders turns a source into a Font (a face at one pixel
// size); an ImageFont draws its glyphs as images, so text takes the current
// colour, alpha and blend. A null ImageFont is the built-in bitmap font.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/text.hpp"

namespace orvalis::platform {

// The character a font draws for c: 0x80..0x9F are read as Windows-1252, the
// code page the game's texts were written in; every other code is itself.
char16_t fromCodePage(char16_t c);

enum FontStyle : int { fontBold = 1, fontItalic = 2, fontSmoothed = 4 };

struct GlyphBitmap {
    int width = 0, height = 0;     // 0 x 0 for a blank glyph
    int left = 0, top = 0;         // bearing of the bitmap from the pen, top up from the baseline
    int advance = 0;               // pen advance in pixels
    std::vector<uint8_t> coverage; // width * height, 0..255
};

// A face at one pixel size. Subclasses fill the metrics and produce glyphs.
class Font {
  public:
    virtual ~Font() = default;
    int style = 0;
    int height = 0, ascend = 0, descend = 0; // descend is negative
    virtual int glyphCount() const = 0;
    virtual int glyphFor(char16_t c) const = 0; // 0 for no glyph
    virtual bool renderGlyph(int index, GlyphBitmap& out) = 0;
};

using FontSource = std::variant<std::string, Stream*>;

class FontLoader {
  public:
    virtual ~FontLoader() = default;
    // null when the source is not one this loader takes
    virtual std::unique_ptr<Font> loadFont(const FontSource& source, int size, int style) = 0;
};
void addFontLoader(std::unique_ptr<FontLoader> loader);

// A font drawn as images: glyph images are made on first use and cached.
class ImageFont {
  public:
    explicit ImageFont(std::unique_ptr<Font> font);
    Font& font() { return *font_; }
    int height() const { return font_->height; }
    struct Glyph {
        ImageRef image; // null for a blank glyph
        int offsetX = 0, offsetY = 0, advance = 0;
        bool ready = false;
    };
    const Glyph& glyph(char16_t c);

  private:
    std::unique_ptr<Font> font_;
    std::vector<Glyph> glyphs_; // by glyph index
};
using ImageFontRef = std::shared_ptr<ImageFont>;

// Offers the source to every loader in turn; null when none takes it.
ImageFontRef loadImageFont(const FontSource& source, int size, int style);
void setImageFont(const ImageFontRef& font); // null selects the built-in font
ImageFontRef getImageFont();
// (x, y) is the top-left of the text's box.
void drawText(const Text& text, float x, float y);
int textWidth(const Text& text);
int textHeight(const Text& text); // the font's height, whatever the text

} // namespace orvalis::platform
