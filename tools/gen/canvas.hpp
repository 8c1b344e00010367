#pragma once
// Drawing surfaces for the generator: a Cairo ARGB surface with its context,
// the game's font as a Cairo face, and the text helpers the art shares.
// Everything draws with fixed antialiasing and no hinting, so a picture comes
// out the same on every run.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvalis::gen {

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct Rgb {
    double r, g, b;
};
Rgb rgb255(int r, int g, int b);
Rgb mix(Rgb a, Rgb b, double t); // t = 0 gives a
void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    RgbaImage image() const;
    // The pixels of an image drawn at (x, y) with its alpha.
    void paintImage(const RgbaImage& img, double x, double y, double alpha = 1.0);

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The game's font, loaded once from the file the generator was given.
void loadFont(const std::string& path);
void setFontSize(cairo_t* cr, double px);
double textWidth(cairo_t* cr, const std::string& text);

enum class Align { left, centre, right };
// (x, y) is the baseline point given by the alignment.
void drawText(cairo_t* cr, const std::string& text, double x, double y, Rgb colour,
              Align align = Align::left);
// The game's look for text on pictures: light text with a dark 1-px outline.
void drawOutlinedText(cairo_t* cr, const std::string& text, double x, double y, Rgb fill,
                      Rgb outline, Align align = Align::left);
// Greedy word wrap in the current font size; line i is at most widthOf(i)
// wide (a word wider than its line stands alone on it).
std::vector<std::string> wrapText(cairo_t* cr, const std::string& text,
                                  const std::function<double(size_t)>& widthOf);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

} // namespace orvalis::gen
