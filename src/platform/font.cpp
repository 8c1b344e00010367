// Image fonts, the loader chain and text drawing. Glyph images are white
// with the glyph's coverage as alpha, so the colour tint gives the text its
// colour. Characters 0x80..0x9F are read as Windows-1252, the code page the
// game's texts were written in.
#include <algorithm>

#include "platform/builtin_font.hpp"
#include "platform/font.hpp"
#include "platform/freetype_font.hpp"
#include "platform/image.hpp"

namespace orvalis::platform {
namespace {

// The layer's own file loader is always first in the chain.
std::vector<std::unique_ptr<FontLoader>>& loaders() {
    static std::vector<std::unique_ptr<FontLoader>> list = [] {
        std::vector<std::unique_ptr<FontLoader>> l;
        l.push_back(std::make_unique<FreeTypeFileLoader>());
        return l;
    }();
    return list;
}

ImageFontRef current;

ImageFont& builtinFont() {
    static ImageFont font(std::make_unique<detail::BuiltinFont>());
    return font;
}

ImageFont& activeFont() {
    return current ? *current : builtinFont();
}

} // namespace

char16_t fromCodePage(char16_t c) {
    // Windows-1252 for 0x80..0x9F; its five holes stay as they are.
    static constexpr char16_t cp1252[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return c >= 0x80 && c <= 0x9F ? cp1252[c - 0x80] : c;
}

ImageFont::ImageFont(std::unique_ptr<Font> font) : font_(std::move(font)) {
    glyphs_.resize(size_t(std::max(1, font_->glyphCount())));
}

const ImageFont::Glyph& ImageFont::glyph(char16_t c) {
    int index = font_->glyphFor(fromCodePage(c));
    if (index < 0 || size_t(index) >= glyphs_.size()) index = 0;
    Glyph& g = glyphs_[size_t(index)];
    if (g.ready) return g;
    g.ready = true;
    GlyphBitmap bmp;
    if (!font_->renderGlyph(index, bmp)) return g;
    g.advance = bmp.advance;
    bool smooth = font_->style & fontSmoothed;
    int border = smooth ? 1 : 0;
    g.offsetX = bmp.left - border;
    g.offsetY = font_->ascend - bmp.top - border;
    if (bmp.width <= 0 || bmp.height <= 0 || bmp.coverage.size() < size_t(bmp.width) * bmp.height)
        return g;
    // A smoothed glyph gets a clear border so filtering never samples past its edge.
    Pixmap pm(bmp.width + 2 * border, bmp.height + 2 * border);
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
            int cov = bmp.coverage[size_t(y) * bmp.width + x];
            int a = smooth ? cov : (cov >= 128 ? 255 : 0);
            pm.at(x + border, y + border) = a ? argb(a, 255, 255, 255) : 0;
        }
    std::vector<Pixmap> frames;
    frames.push_back(std::move(pm));
    g.image = detail::makeImage(std::move(frames), smooth ? filtered : 0);
    setHandle(g.image, 0, 0);
    return g;
}

void addFontLoader(std::unique_ptr<FontLoader> loader) {
    if (loader) loaders().push_back(std::move(loader));
}

ImageFontRef loadImageFont(const FontSource& source, int size, int style) {
    for (auto& loader : loaders())
        if (auto font = loader->loadFont(source, size, style))
            return std::make_shared<ImageFont>(std::move(font));
    return nullptr;
}

void setImageFont(const ImageFontRef& font) {
    current = font;
}
ImageFontRef getImageFont() {
    return current;
}

void drawText(const Text& text, float x, float y) {
    ImageFont& font = activeFont();
    float pen = x;
    for (char16_t c : text) {
        const ImageFont::Glyph& g = font.glyph(c);
        if (g.image) drawImage(g.image, pen + g.offsetX, y + g.offsetY);
        pen += g.advance;
    }
}

int textWidth(const Text& text) {
    ImageFont& font = activeFont();
    int w = 0;
    for (char16_t c : text)
        w += font.glyph(c).advance;
    return w;
}

int textHeight(const Text&) {
    return activeFont().height();
}

} // namespace orvalis::platform
