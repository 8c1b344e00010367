/*
 * Wraps Cairo and FreeType so the generator can draw pictures and text into memory. A Canvas owns
 * one ARGB32 image surface and the context drawing on it. image() turns its premultiplied pixels
 * into a straight RgbaImage, and paintImage premultiplies such an image back before compositing
 * it. The font lives in one process-wide FreeType face wrapped as a Cairo face; loadFont must run
 * before setFontSize, and setFontSize before any measuring or drawing of text. Alignment and
 * wrapping measure text by its advance width.
 */
#include "canvas.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace orvalis::gen {

// Each 0..255 channel is divided by 255, so 255 becomes 1.0 and 128 about 0.502.
Rgb rgb255(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

// Straight linear interpolation per channel; t is not clamped, so values outside 0..1 extrapolate
// past a or b.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // cairo_create on a failed surface returns a context in an error state, so this one check
    // covers both the surface and the context.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no surface");
    // Fixed grey antialiasing keeps edges the same whatever Cairo's default would be.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

RgbaImage Canvas::image() const {
    // Flushing first makes any pending drawing land in the pixel data read below.
    cairo_surface_flush(surface_);
    RgbaImage out{width_, height_, std::vector<uint8_t>(size_t(width_) * height_ * 4)};
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte; rows sit stride
        // bytes apart, and stride can exceed width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* dst = &out.rgba[size_t(y) * width_ * 4];
        for (int x = 0; x < width_; ++x, dst += 4) {
            const uint32_t p = row[x];
            const int a = int(p >> 24);
            // Cairo keeps premultiplied colour; files want it straight.
            auto un = [a](uint32_t c) {
                // Rounded division undoes the premultiplication: a = 128 and stored c = 64 give
                // (16320 + 64) / 128 = 128. A zero alpha would divide by zero, so transparent
                // pixels come out black, and min clamps any channel above its alpha.
                return a == 0 ? 0 : int(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            dst[0] = uint8_t(un((p >> 16) & 255));
            dst[1] = uint8_t(un((p >> 8) & 255));
            dst[2] = uint8_t(un(p & 255));
            dst[3] = uint8_t(a);
        }
    }
    return out;
}

// The temporary surface receives the image's pixels premultiplied: c = 200 with a = 128 gives
// (25600 + 127) / 255 = 100.
void Canvas::paintImage(const RgbaImage& img, double x, double y, double alpha) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < img.height; ++yy) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(yy) * stride);
        const uint8_t* src = &img.rgba[size_t(yy) * img.width * 4];
        for (int xx = 0; xx < img.width; ++xx, src += 4) {
            const uint32_t a = src[3];
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[xx] = a << 24 | pre(src[0]) << 16 | pre(src[1]) << 8 | pre(src[2]);
        }
    }
    // The pixels were written straight into memory, so Cairo must be told before it reads them;
    // save and restore keep this source from staying on the context.
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, s, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
}

namespace {

// Holds the FreeType library, the face and its Cairo wrapper for the whole process, behind a
// function-local static.
struct GameFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

GameFont& gameFont() {
    static GameFont font;
    return font;
}

} // namespace

void loadFont(const std::string& path) {
    GameFont& f = gameFont();
    // Once a face exists, later calls return at once, so the first path given is the one that
    // stays in use.
    if (f.cairoFace) return;
    if (FT_Init_FreeType(&f.library) != 0 || FT_New_Face(f.library, path.c_str(), 0, &f.face) != 0)
        throw std::runtime_error("cannot open font " + path);
    f.cairoFace = cairo_ft_font_face_create_for_ft_face(f.face, 0);
}

// Hinting and metric hinting are off, so glyph widths scale smoothly with size instead of snapping
// to whole pixels.
void setFontSize(cairo_t* cr, double px) {
    GameFont& f = gameFont();
    if (!f.cairoFace) throw std::runtime_error("font not loaded");
    cairo_set_font_face(cr, f.cairoFace);
    cairo_set_font_size(cr, px);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The advance is where the next text would start, not the ink extent, so trailing spaces count
    // toward the width.
    return ext.x_advance;
}

// Shifts the start point left by all or half the advance: centring 40-px-wide text at x = 100
// starts it at 80.
static double alignedX(cairo_t* cr, const std::string& text, double x, Align align) {
    switch (align) {
    case Align::left:
        return x;
    case Align::centre:
        return x - textWidth(cr, text) / 2;
    case Align::right:
        return x - textWidth(cr, text);
    }
    return x;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, Rgb colour, Align align) {
    cairo_move_to(cr, alignedX(cr, text, x, align), y);
    setColour(cr, colour);
    cairo_show_text(cr, text.c_str());
    // show_text leaves a current point behind; clearing the path keeps later drawing from
    // continuing from it.
    cairo_new_path(cr);
}

void drawOutlinedText(cairo_t* cr, const std::string& text, double x, double y, Rgb fill,
                      Rgb outline, Align align) {
    cairo_move_to(cr, alignedX(cr, text, x, align), y);
    // The glyph outlines become a path, so they can be stroked and then filled.
    cairo_text_path(cr, text.c_str());
    setColour(cr, outline);
    // Half of the 2-px stroke lies inside the glyph and is covered by the fill, which leaves about
    // 1 px of outline showing.
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// istringstream splits on any whitespace, so newlines and runs of spaces collapse to single
// spaces. widthOf is asked about the index of the line being built. An empty text gives no lines.
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text,
                                  const std::function<double(size_t)>& widthOf) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        const std::string tried = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken, even when it alone is too wide.
        if (!line.empty() && textWidth(cr, tried) > widthOf(lines.size())) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Four quarter arcs run clockwise from the top-right corner; the new sub-path keeps a line from
// being drawn from the previous current point.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

} // namespace orvalis::gen
