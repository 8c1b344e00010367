// The small interface pictures: pointer, side buttons, drop-down pieces,
// score icons, arrow, spark, dialog panels and the developer logos.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "art.hpp"
#include "symbols.hpp"

namespace orvalis::gen {

namespace {

// slateDeep is the bottom of an unpressed button, gold the drop-down borders, and paper the large
// dialog's base.
const Rgb slateDeep = rgb255(36, 46, 58);
const Rgb gold = rgb255(214, 190, 128);
const Rgb paper = rgb255(236, 226, 200);

// This only sets the source; the caller fills afterwards. Dropping this function's reference is
// allowed because cairo keeps the pattern alive while it is the source.
void verticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Points are written in cell-local coordinates and moved by (dx, dy), so one shape list can be
// placed in any cell of a strip.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double dx = 0,
             double dy = 0) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first)
            cairo_move_to(cr, x + dx, y + dy);
        else
            cairo_line_to(cr, x + dx, y + dy);
        first = false;
    }
    cairo_close_path(cr);
}

// Same order as outlineAndFill in symbols.cpp (stroke kept, then fill), but the outline colour is
// a parameter.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width) {
    setColour(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// A fixed hash, so paper grain is the same on every run.
double grain(int x, int y) {
    // The multiplies and shifts use unsigned 32-bit arithmetic, which wraps. The low 10 bits give
    // 0..1023, which map to -0.5..0.5, and the same (x, y) always gives the same value.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 1023) / 1023.0 - 0.5;
}

RgbaImage panel(int w, int h, Rgb base, Rgb border, double grainAmount) {
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The gradient is painted over the whole canvas. The 3 px border is inset 1.5 so it covers
    // pixels 0..2 exactly, and the 1 px line at 6.5 with alpha 0.45 covers row and column 6
    // exactly.
    verticalGradient(cr, 0, h, mix(base, rgb255(255, 255, 255), 0.25),
                     mix(base, rgb255(120, 100, 70), 0.12));
    cairo_paint(cr);
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    setColour(cr, border);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, 6.5, 6.5, w - 13, h - 13);
    setColour(cr, border, 0.45);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    RgbaImage img = canvas.image();
    // Grain is added to R, G and B only and clamped to 40..255, so alpha is untouched. Example:
    // grainAmount 10 moves each channel by up to ±5 levels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The index assumes tightly packed rows of w·4 bytes.
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            const double g = grain(x, y) * grainAmount;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(p[c] + g, 40.0, 255.0));
        }
    return img;
}

void buttonIcon(cairo_t* cr, int icon, double ox, double oy, Rgb c) {
    // Icons live in a 30 × 30 cell at (ox, oy), and the polygon points are local to that cell. The
    // hexagons at scale 0.16 come out about 16 × 19 px.
    const double cx = ox + 15, cy = oy + 15;
    cairo_save(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (icon) {
    case 0: // main menu: a house
        polygon(cr,
                {{15, 6},
                 {24, 14},
                 {22, 14},
                 {22, 23},
                 {17, 23},
                 {17, 18},
                 {13, 18},
                 {13, 23},
                 {8, 23},
                 {8, 14},
                 {6, 14}},
                ox, oy);
        cairo_fill(cr);
        break;
    case 1: // placement slots: a hexagon outline
        hexagonPath(cr, cx, cy, 0.16);
        cairo_stroke(cr);
        break;
    case 2: // last move: a hexagon with a yellow dot
        hexagonPath(cr, cx, cy, 0.16);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, 3.5, 0, 2 * M_PI);
        setColour(cr, rgb255(255, 224, 0));
        cairo_fill(cr);
        break;
    case 3: // help
        setFontSize(cr, 21);
        drawText(cr, "?", cx, cy + 8, c, Align::centre);
        break;
    case 4: // chat: a speech bubble
        roundedRect(cr, ox + 6, oy + 7, 18, 12, 3);
        cairo_fill(cr);
        polygon(cr, {{10, 18}, {15, 18}, {9, 24}}, ox, oy);
        cairo_fill(cr);
        break;
    case 5:
        polygon(cr, {{15, 8}, {23, 20}, {7, 20}}, ox, oy);
        cairo_fill(cr);
        break;
    case 6:
        polygon(cr, {{7, 10}, {23, 10}, {15, 22}}, ox, oy);
        cairo_fill(cr);
        break;
    // Icon 7 and any higher number land here.
    default: // to the newest line
        polygon(cr, {{7, 8}, {23, 8}, {15, 18}}, ox, oy);
        cairo_fill(cr);
        cairo_rectangle(cr, ox + 7, oy + 20, 16, 3);
        cairo_fill(cr);
        break;
    }
    cairo_restore(cr);
}

} // namespace

RgbaImage pointerStrip() {
    // There are two 40 px cells. Cell 1's shapes are offset by 40, so the small disc at (61, 4)
    // sits on that cell's (21, 4), the same hot spot as cell 0's tip.
    Canvas canvas(80, 43);
    cairo_t* cr = canvas.cr();
    const Rgb body = rgb255(250, 248, 240), line = rgb255(30, 30, 34);
    // Cell 0: an upright stylus whose tip is the hot spot (21, 4).
    polygon(cr, {{21, 4}, {31, 29}, {24.5, 26}, {26, 39}, {16, 39}, {17.5, 26}, {11, 29}});
    fillOutlined(cr, body, line, 2);
    // Cell 1: slim tweezers holding the tile at the same hot spot.
    polygon(cr, {{20, 6}, {16.5, 24}, {19, 30}, {23, 30}, {25.5, 24}, {22, 6}, {21, 15}}, 40, 0);
    fillOutlined(cr, body, line, 2);
    cairo_arc(cr, 61, 4, 2.5, 0, 2 * M_PI);
    fillOutlined(cr, body, line, 1.5);
    return canvas.image();
}

RgbaImage gameButtonStrip() {
    Canvas canvas(240, 60);
    cairo_t* cr = canvas.cr();
    // The strip holds 8 columns by 2 rows. Row 1 (cells 8..15) repeats row 0's icons, since icon =
    // cell % 8, drawn pressed: light gradient, ink icon and a 1 px downward shift.
    for (int cell = 0; cell < 16; ++cell) {
        const double ox = (cell % 8) * 30, oy = (cell / 8) * 30;
        const bool pressed = cell >= 8;
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, 30, 30);
        cairo_clip(cr);
        // Every cell has the same opaque rounded square, so any cell serves as the hit mask.
        roundedRect(cr, ox, oy, 30, 30, 6);
        if (pressed)
            verticalGradient(cr, oy, oy + 30, rgb255(176, 190, 202), rgb255(222, 228, 232));
        else
            verticalGradient(cr, oy, oy + 30, rgb255(84, 102, 122), slateDeep);
        cairo_fill(cr);
        roundedRect(cr, ox + 1.5, oy + 1.5, 27, 27, 5);
        setColour(cr, pressed ? rgb255(96, 108, 120) : rgb255(150, 168, 186), 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const int icon = cell % 8;
        if (pressed)
            buttonIcon(cr, icon, ox, oy + 1, ink);
        else
            buttonIcon(cr, icon, ox, oy, rgb255(240, 236, 224));
        cairo_restore(cr);
    }
    return canvas.image();
}

RgbaImage dropDownStrip() {
    // There are seven frames of 161 × 32. Frame 0 is a plain white 30-row block, frame 1 a plain
    // header and frame 2 a header with a gold border; each header has its triangle at local x
    // 141..155.
    constexpr int w = 161, h = 32;
    Canvas canvas(w * 7, h);
    cairo_t* cr = canvas.cr();
    auto header = [&](int cell, Rgb top, Rgb bottom, Rgb border) {
        const double ox = cell * w;
        // Headers stand 30 px apart, so only rows 0..29 are opaque.
        cairo_rectangle(cr, ox, 0, w, 30);
        verticalGradient(cr, 0, 30, top, bottom);
        cairo_fill(cr);
        // The half-pixel offset lets the 1 px border land on whole pixel rows and columns.
        cairo_rectangle(cr, ox + 0.5, 0.5, w - 1, 29);
        setColour(cr, border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        polygon(cr, {{141, 12}, {155, 12}, {148, 20}}, ox, 0);
        setColour(cr, rgb255(236, 232, 220));
        cairo_fill(cr);
    };
    cairo_rectangle(cr, 0, 0, w, 30);
    setColour(cr, rgb255(255, 255, 255));
    cairo_fill(cr);
    header(1, rgb255(62, 74, 90), rgb255(34, 42, 54), rgb255(118, 132, 148));
    header(2, rgb255(84, 102, 124), rgb255(46, 58, 74), gold);
    // Frame 3 goes over the open header's text: only its frame, open below.
    const double o3 = 3 * w;
    // The gold lines at x 1 and w-1, 2 px wide, cover pixels 0..2 and w-2..w. These match the side
    // bars of frames 4 and 5, and the lines run to h so they carry on into the rows below.
    cairo_move_to(cr, o3 + 1, h);
    cairo_line_to(cr, o3 + 1, 1);
    cairo_line_to(cr, o3 + w - 1, 1);
    cairo_line_to(cr, o3 + w - 1, h);
    setColour(cr, gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int cell = 4; cell <= 5; ++cell) {
        const double ox = cell * w;
        cairo_rectangle(cr, ox, 0, w, h);
        if (cell == 4)
            setColour(cr, rgb255(40, 48, 60));
        else
            verticalGradient(cr, 0, h, rgb255(58, 128, 140), rgb255(38, 96, 108));
        cairo_fill(cr);
        cairo_move_to(cr, ox + 8, h - 0.5);
        cairo_line_to(cr, ox + w - 8, h - 0.5);
        setColour(cr, rgb255(70, 80, 94));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, ox, 0, 2, h);
        cairo_rectangle(cr, ox + w - 2, 0, 2, h);
        setColour(cr, gold);
        cairo_fill(cr);
    }
    // Frame 6 closes the list with a cap in its top rows.
    const double o6 = 6 * w;
    // The cap fills the top 5 rows, and its gold line turns along y = 5, joining the side bars
    // into a closed bottom edge.
    cairo_rectangle(cr, o6, 0, w, 5);
    setColour(cr, rgb255(40, 48, 60));
    cairo_fill(cr);
    cairo_move_to(cr, o6 + 1, 0);
    cairo_line_to(cr, o6 + 1, 5);
    cairo_line_to(cr, o6 + w - 1, 5);
    cairo_line_to(cr, o6 + w - 1, 0);
    setColour(cr, gold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas.image();
}

RgbaImage scoreSymbols() {
    Canvas canvas(340, 50);
    cairo_t* cr = canvas.cr();
    // Five symbols of radius 14 sit at y 18 with their names at y 46, the centres about 67 px
    // apart.
    const double centres[elementCount] = {16, 82, 149, 217, 284};
    for (int e = 0; e < elementCount; ++e) {
        drawElementSymbol(cr, e, centres[e], 18, 14);
        setFontSize(cr, 11);
        drawOutlinedText(cr, elementNames[size_t(e)], centres[e], 46, rgb255(240, 236, 224), ink,
                         Align::centre);
    }
    return canvas.image();
}

RgbaImage arrowImage() {
    Canvas canvas(64, 64);
    cairo_t* cr = canvas.cr();
    // Points down and to the left; the tip is the lower-left corner.
    polygon(cr, {{2, 61}, {2, 31}, {12, 41}, {49, 4}, {59, 14}, {22, 51}, {32, 61}});
    fillOutlined(cr, rgb255(255, 255, 255), rgb255(70, 70, 76), 2);
    return canvas.image();
}

RgbaImage sparkImage() {
    // Opaque everywhere: additive blending adds the colour and nothing of the black.
    RgbaImage img{16, 16, std::vector<uint8_t>(16 * 16 * 4)};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
            const double v = std::pow(std::max(0.0, 1.0 - d), 1.6);
            uint8_t* p = &img.rgba[(size_t(y) * 16 + x) * 4];
            p[0] = p[1] = p[2] = uint8_t(std::lround(v * 255));
            p[3] = 255;
        }
    return img;
}

RgbaImage dialogImage() {
    // Both dialogs share panel. The large one gets a stronger grain (10) than the small one (6).
    return panel(430, 245, paper, rgb255(128, 106, 72), 10);
}

RgbaImage dialogSmallImage() {
    return panel(360, 130, rgb255(244, 241, 230), rgb255(150, 140, 120), 6);
}

namespace {

// The translation and scale let hexagonPath and the Wood symbol use unscaled coordinates. The
// inner hexagon line sits at 0.88 scale, and the symbol of radius 34 is placed 2 px below the
// centre.
void logoEmblem(cairo_t* cr, double cx, double cy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    hexagonPath(cr, 0, 0);
    setColour(cr, rgb255(40, 92, 84));
    cairo_fill(cr);
    hexagonPath(cr, 0, 0, 0.88);
    setColour(cr, rgb255(236, 230, 210));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawElementSymbol(cr, 0, 0, 2, 34);
    cairo_restore(cr);
}

} // namespace

RgbaImage logoImage() {
    Canvas canvas(420, 240);
    cairo_t* cr = canvas.cr();
    // The emblem is drawn at full scale near the top, with the name and a spaced subtitle centred
    // below it.
    logoEmblem(cr, 210, 78, 1.0);
    setFontSize(cr, 54);
    drawText(cr, "TARNWICK", 210, 190, rgb255(40, 58, 66), Align::centre);
    setFontSize(cr, 20);
    drawText(cr, "g a m e s", 210, 222, rgb255(62, 130, 118), Align::centre);
    return canvas.image();
}

RgbaImage logoMenuImage() {
    Canvas canvas(220, 56);
    cairo_t* cr = canvas.cr();
    // At 0.4 scale the hexagon is about 41 × 47 px, which fits the 56 px height centred at y 28;
    // the name starts at x 56, right of the emblem.
    logoEmblem(cr, 26, 28, 0.4);
    setFontSize(cr, 28);
    drawOutlinedText(cr, "TARNWICK", 56, 38, rgb255(240, 236, 224), ink);
    return canvas.image();
}

} // namespace orvalis::gen
