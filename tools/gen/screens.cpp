// The full-screen pictures: the game screen's top band, the menu and circle
// backgrounds, the score grid and the four board backgrounds. Their plain
// areas lie where the game draws its texts, buttons and tiles.
#include <cmath>

#include "art.hpp"
#include "game/layout.hpp"
#include "symbols.hpp"

namespace orvalis::gen {

namespace {

constexpr int screenW = platform::screenWidth, screenH = platform::screenHeight;

const Rgb bandTop = rgb255(46, 58, 72);
const Rgb bandBottom = rgb255(28, 36, 46);
const Rgb frameGold = rgb255(206, 184, 126);
const Rgb panelDark = rgb255(22, 28, 36);
// Behind the game's status and score texts: white text and black text stand
// out from it alike (relative luminance 0.18, a contrast of 4.58 for each).
const Rgb panelMid = rgb255(106, 119, 132);
// The 1-pixel border of every inset panel.
const Rgb panelEdge = rgb255(98, 114, 130);
const Rgb light = rgb255(240, 236, 224);

// From a to b; with hold, a lasts that fraction of the way before turning.
void gradient(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b,
              double hold = 0) {
    // cairo_set_source takes its own reference, so destroying the pattern here leaves it set as
    // the source for the caller's next fill or paint.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
    // Stops are fractions of the line: with hold 0.45 from y 35 to 153, a holds down to y 88.1 (35
    // + 0.45 × 118) and then blends to b at 153.
    if (hold > 0) cairo_pattern_add_color_stop_rgb(p, hold, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer) {
    // Runs from the centre point out to r; cairo pads gradients by default, so outer fills
    // everything beyond r.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(p, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void insetPanel(cairo_t* cr, double x, double y, double w, double h, Rgb fill, double alpha) {
    roundedRect(cr, x, y, w, h, 6);
    setColour(cr, fill, alpha);
    // The path is kept so the same rounded rectangle can take the edge stroke.
    cairo_fill_preserve(cr);
    setColour(cr, panelEdge, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The board's slots row by row, with their centres.
template <class F> void forEachSlot(F f) {
    // Rows and columns count from 1, and grid positions that isBoardSlot rejects are skipped; the
    // callback gets the grid position and the centre from layout.
    for (int row = 1; row <= boardRows; ++row)
        for (int col = 1; col <= boardColumns; ++col)
            if (isBoardSlot(col, row))
                f(col, row, double(layout::slotX(col, row)), double(layout::slotY(row)));
}

} // namespace

RgbaImage gameOverlay() {
    Canvas canvas(screenW, screenH);
    cairo_t* cr = canvas.cr();
    // Everything below y 168 stays transparent: the board shows there.
    cairo_rectangle(cr, 0, 0, screenW, 166);
    // The gold line covers the band's last rows, 165 and 166, and a dark line at 167 finishes it.
    gradient(cr, 0, 0, 0, 166, bandTop, bandBottom);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 165, screenW, 2);
    setColour(cr, frameGold);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 167, screenW, 1);
    setColour(cr, panelDark, 0.6);
    cairo_fill(cr);

    // The left panel spans x 5 to 172, so its middle is the diagram's x of 88.5.
    roundedRect(cr, 5, 5, 167, 156, 10);
    setColour(cr, panelDark, 0.55);
    cairo_fill(cr);
    drawCycleDiagram(cr, 88.5, 86, 56, true, true);

    // The status panel holds the hand and stops short of the score panel.
    insetPanel(cr, 175, 8, 330, 142, panelMid, 1.0);
    insetPanel(cr, 510, 10, 462, 140, panelMid, 1.0);
    insetPanel(cr, 975, 12, 37, 138, panelDark, 0.55);
    // Empty sockets stay panel-light where the computer's level and the turn
    // prompt are drawn over them, and deepen only below.
    const Rgb deep = mix(panelMid, panelDark, 0.45);
    // Each hand socket is a full-size hexagon shaded light to dark as a rim, with a 48/51 hexagon
    // on top. Both gradients use the fixed band y 35 to 153 rather than the socket's own position;
    // with hold 0.45 the inner one stays panelMid down to about y 88.
    for (int s = 1; s <= 3; ++s) {
        const double x = layout::handSlotX(s), y = layout::handY;
        hexagonPath(cr, x, y);
        gradient(cr, 0, 35, 0, 153, mix(panelMid, light, 0.08), mix(panelMid, panelDark, 0.55));
        cairo_fill(cr);
        hexagonPath(cr, x, y, 48.0 / 51.0);
        gradient(cr, 0, 35, 0, 153, panelMid, deep, 0.45);
        cairo_fill(cr);
    }
    return canvas.image();
}

RgbaImage menuBackground() {
    Canvas canvas(screenW, screenH);
    cairo_t* cr = canvas.cr();
    // The light centre sits at the left, behind the title column at x 260.
    radial(cr, 260, 300, 900, rgb255(50, 70, 86), rgb255(18, 26, 36));
    cairo_paint(cr);
    // Faint rings behind the title art.
    for (int i = 0; i < 6; ++i) {
        // Six rings of radius 150 to 320 around the diagram's centre; the dark disc painted later
        // hides the innermost one.
        cairo_arc(cr, 260, 430, 150 + i * 34, 0, 2 * M_PI);
        setColour(cr, rgb255(120, 150, 160), 0.06);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    setFontSize(cr, 78);
    drawOutlinedText(cr, "ORVALIS", 260, 148, light, rgb255(16, 20, 26), Align::centre);
    setFontSize(cr, 26);
    drawText(cr, "The Veve Radorovo", 260, 190, frameGold, Align::centre);
    // Painted after the rings and before the diagram and taijitu, so both sit on the dark disc.
    cairo_arc(cr, 260, 430, 180, 0, 2 * M_PI);
    setColour(cr, panelDark, 0.45);
    cairo_fill(cr);
    drawCycleDiagram(cr, 260, 430, 128, true, true);
    drawTaijitu(cr, 260, 430, 34, ivory, charcoalShade, rgb255(220, 220, 226));

    roundedRect(cr, 500, 228, 380, 394, 14);
    gradient(cr, 0, 228, 0, 622, rgb255(116, 128, 140), rgb255(96, 108, 120));
    cairo_fill_preserve(cr);
    setColour(cr, frameGold, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A bottom strip from y 704, with its gold top line at 703.
    cairo_rectangle(cr, 0, 704, screenW, 60);
    setColour(cr, rgb255(80, 92, 106), 0.85);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 703, screenW, 1.5);
    setColour(cr, frameGold, 0.7);
    cairo_fill(cr);
    return canvas.image();
}

RgbaImage circleBackground() {
    Canvas canvas(screenW, screenH);
    cairo_t* cr = canvas.cr();
    gradient(cr, 0, 0, 0, screenH, rgb255(30, 42, 54), rgb255(16, 22, 30));
    cairo_paint(cr);
    using namespace layout::circle;
    // A translucent disc 6 pixels wider than the panel darkens a rim around it.
    cairo_arc(cr, centreX, centreY, radius + 6, 0, 2 * M_PI);
    setColour(cr, rgb255(12, 16, 22), 0.35);
    cairo_fill(cr);
    cairo_arc(cr, centreX, centreY, radius, 0, 2 * M_PI);
    // Nearly flat, so the result line and the duration below the table sit
    // on the panel tone that white and black text share.
    radial(cr, centreX, centreY - 30, 360, rgb255(113, 125, 137), rgb255(101, 113, 125));
    cairo_fill_preserve(cr);
    setColour(cr, frameGold, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // This thin ring at innerRing is the edge that help pages inset their panel from.
    cairo_arc(cr, centreX, centreY, innerRing, 0, 2 * M_PI);
    setColour(cr, frameGold, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.image();
}

RgbaImage scoreOverlay() {
    Canvas canvas(screenW, screenH);
    cairo_t* cr = canvas.cr();
    using namespace layout::score_table;
    const double top = rowLines.front(), bottom = rowLines.back();
    // The side headings sit at fixed x positions, not derived from columnEdges.
    const double headCentre[2] = {449, 643};
    const char* sides[2] = {"YANG", "YIN"};
    for (int s = 0; s < 2; ++s) {
        // Four edges bound the three columns, Seng, Ko and Bonus, shifted by sideLeft, whose sides
        // are numbered 1 and 2.
        double c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = columnEdges[size_t(i)] + sideLeft(s + 1);
        // A translucent panel covers this side's whole table before the grid lines.
        cairo_rectangle(cr, c[0], top, c[3] - c[0], bottom - top);
        setColour(cr, panelDark, 0.35);
        cairo_fill(cr);
        // The total stands in the Ko column, in black, on a light box.
        cairo_rectangle(cr, c[1] + 1, rowLines[7] + 1, c[2] - c[1] - 2,
                        rowLines[8] - rowLines[7] - 2);
        // The light box spans rowLines[7] to rowLines[8], inset 1 pixel from the grid lines on
        // each side.
        setColour(cr, rgb255(238, 232, 214));
        cairo_fill(cr);
        setColour(cr, rgb255(222, 212, 184), 0.7);
        cairo_set_line_width(cr, 1);
        // The half-pixel offset puts each 1-pixel line on a pixel row; every line of a side is
        // stroked by one cairo_stroke.
        for (double y : rowLines) {
            cairo_move_to(cr, c[0], y + 0.5);
            cairo_line_to(cr, c[3], y + 0.5);
        }
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, c[i] + 0.5, top);
            cairo_line_to(cr, c[i] + 0.5, bottom);
        }
        cairo_stroke(cr);
        setFontSize(cr, 22);
        drawOutlinedText(cr, sides[s], headCentre[s], 208, light, ink, Align::centre);
        setFontSize(cr, 15);
        const char* heads[3] = {"Seng", "Ko", "Bonus"};
        for (int i = 0; i < 3; ++i)
            drawOutlinedText(cr, heads[i], (c[i] + c[i + 1]) / 2, 238, light, ink, Align::centre);
    }
    setFontSize(cr, 16);
    for (int e = 0; e < elementCount; ++e) {
        // Element rows are looked up by kind, counting up from kindWood in the order of
        // elementNames.
        const double rowTop = elementRowTopOf(kindWood + e);
        drawOutlinedText(cr, elementNames[size_t(e)], 346, rowTop + 17, light, ink, Align::right);
        drawElementSymbol(cr, e, 362, rowTop + 11, 9);
    }
    // These rows have no symbol, so their labels end at 370, where the element rows' symbols
    // stand.
    drawOutlinedText(cr, "Sum", 370, sumRowTop + 17, light, ink, Align::right);
    drawOutlinedText(cr, "All five", 370, allFiveRowTop + 17, light, ink, Align::right);
    drawOutlinedText(cr, "Total", 370, totalRowTop + 17, light, ink, Align::right);
    return canvas.image();
}

namespace {

struct BoardTheme {
    // top is the radial gradient's centre colour and bottom its outer colour; socket and
    // socketEdge colour the slot hexagons.
    Rgb top, bottom, pattern, socket, socketEdge;
};

void boardPattern(cairo_t* cr, int style, Rgb c) {
    // save and restore keep this pattern's alpha, line width and caps from reaching the sockets
    // drawn after it.
    cairo_save(cr);
    setColour(cr, c, 0.10);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (style) {
    case 1: // Dragon: drifting cloud scrolls
        for (int i = 0; i < 9; ++i) {
            // The modular steps scatter the scrolls the same way on every run: i = 1 gives (411,
            // 397), i = 3 gives (173, 251).
            const double x = 80 + (i * 331) % 900, y = 200 + (i * 197) % 540;
            for (int k = 0; k < 3; ++k) {
                // Three upper half-arcs of radius 22, 26 and 30, 46 pixels apart; the third runs a
                // further quarter turn and curls down.
                cairo_arc(cr, x + k * 46, y, 22 + k * 4, M_PI, 2 * M_PI + (k == 2 ? M_PI / 2 : 0));
                cairo_stroke(cr);
            }
        }
        break;
    case 2: // Snake: long slow waves
        for (int i = 0; i < 12; ++i) {
            // Twelve waves from y 190 to 740, amplitude 14, sampled every 16 pixels, each shifted
            // in phase by 0.9 against the one above.
            const double y = 190 + i * 50;
            cairo_move_to(cr, 0, y);
            for (int x = 0; x <= 1024; x += 16)
                cairo_line_to(cr, x, y + 14 * std::sin(x / 90.0 + i * 0.9));
            cairo_stroke(cr);
        }
        break;
    case 3: // Tiger: soft diagonal stripes
        cairo_set_line_width(cr, 18);
        // Each stripe ends 160 pixels right of its start, so x starts run from -560 to 1470 to
        // cover both lower corners; every stripe begins at y 170, below the band.
        for (int i = -8; i < 22; ++i) {
            const double x = i * 70;
            cairo_move_to(cr, x, 170);
            cairo_curve_to(cr, x + 90, 330, x + 40, 560, x + 160, 768);
            cairo_stroke(cr);
        }
        break;
    default: // Solitaire: one quiet brush circle
        cairo_set_line_width(cr, 26);
        // The arc sweeps 1.85π and leaves a gap of 0.15π just right of the top.
        cairo_arc(cr, 512, 468, 250, -M_PI * 0.35, M_PI * 1.5);
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

} // namespace

RgbaImage boardBackground(int style) {
    // Index 0 is empty, so style numbers 1 to 4 (Dragon, Snake, Tiger, Solitaire, as in
    // boardPattern) index the table directly.
    static const BoardTheme themes[5] = {
        {},
        {rgb255(30, 72, 62), rgb255(14, 38, 36), rgb255(160, 220, 190), rgb255(10, 28, 26),
         rgb255(92, 150, 128)},
        {rgb255(26, 48, 78), rgb255(12, 24, 44), rgb255(150, 190, 230), rgb255(8, 16, 32),
         rgb255(88, 120, 168)},
        {rgb255(84, 56, 30), rgb255(42, 28, 18), rgb255(240, 190, 120), rgb255(28, 18, 10),
         rgb255(160, 118, 72)},
        {rgb255(80, 82, 84), rgb255(46, 48, 50), rgb255(220, 220, 210), rgb255(30, 31, 33),
         rgb255(140, 142, 140)},
    };
    const BoardTheme& t = themes[style];
    Canvas canvas(screenW, screenH);
    cairo_t* cr = canvas.cr();
    radial(cr, 512, 460, 700, t.top, t.bottom);
    cairo_paint(cr);
    boardPattern(cr, style, t.pattern);
    forEachSlot([&](int col, int row, double x, double y) {
        // The edge hexagon at 50/51 shows only as the 3/51 rim left around the 47/51 socket drawn
        // over it.
        hexagonPath(cr, x, y, 50.0 / 51.0);
        setColour(cr, t.socketEdge, 0.55);
        cairo_fill(cr);
        hexagonPath(cr, x, y, 47.0 / 51.0);
        setColour(cr, t.socket, 0.55);
        cairo_fill(cr);
        // Solitaire's twelve starting places carry a faint ring.
        if (style == 4 && row % 2 == 0 && col % 2 == 1) {
            // A 38/51 ring stroked inside the socket, fainter than its rim.
            hexagonPath(cr, x, y, 38.0 / 51.0);
            setColour(cr, t.socketEdge, 0.35);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    });
    return canvas.image();
}

} // namespace orvalis::gen
