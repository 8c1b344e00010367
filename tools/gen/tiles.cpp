// The tile strip: the yin-yang sign, the slot marker and every tile face.
// All tiles share one hexagon that fills its cell, so the board's pixel tests
// on cell 2 see exactly the slot's shape.
#include <cmath>
#include <string>

#include "art.hpp"
#include "symbols.hpp"

namespace orvalis::gen {

namespace {

// A cell is exactly the hexagon at scale 1, so each tile fills its cell. The strip has two rows of
// 15: row 0 is yang and row 1 is yin.
constexpr int cellW = 102, cellH = 118, cellsPerRow = 15;

void drawFace(cairo_t* cr, double cx, double cy, int owner, int value) {
    const bool yang = owner == 1;
    // The full hexagon is filled in the rim colour, and the 47/51 hexagon over it leaves the rim
    // showing. The radial gradient's light centre sits up and left of the middle and reaches
    // radius 62, which covers the inner hexagon's half-height of about 54. Value 2 adds a thin
    // inner hexagon line at 41/51.
    hexagonPath(cr, cx, cy);
    setColour(cr, yang ? yangRim : yinRim);
    cairo_fill(cr);
    hexagonPath(cr, cx, cy, 47.0 / 51.0);
    cairo_pattern_t* face = cairo_pattern_create_radial(cx - 12, cy - 18, 6, cx, cy, 62);
    const Rgb inner = yang ? ivory : charcoal;
    const Rgb outer = yang ? ivoryShade : charcoalShade;
    cairo_pattern_add_color_stop_rgb(face, 0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(face, 1, outer.r, outer.g, outer.b);
    cairo_set_source(cr, face);
    cairo_fill(cr);
    cairo_pattern_destroy(face);
    if (value == 2) {
        hexagonPath(cr, cx, cy, 41.0 / 51.0);
        setColour(cr, yang ? yangRim : yinRim, 0.9);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
}

} // namespace

// Only owner 1 is yang; any other owner draws yin. Kinds 2, 3 and 4 draw the mark, the taijitu and
// the arrows. Any other kind is taken as an element, kind - 5, so kinds 5..9 map to elements 0..4.
// The symbol is raised 9 px to leave room for the value number at cy+46.
void drawTile(cairo_t* cr, double cx, double cy, int owner, int kind, int value) {
    cairo_save(cr);
    drawFace(cr, cx, cy, owner, value);
    const bool yang = owner == 1;
    const Rgb mark = yang ? ink : ivory;
    switch (kind) {
    case 2:
        drawOrvalisMark(cr, cx, cy, 34, yang ? yangRim : yinRim);
        break;
    case 3:
        drawTaijitu(cr, cx, cy, 30, ivory, charcoalShade, yang ? ink : yinRim);
        break;
    case 4:
        drawMoveArrows(cr, cx, cy, 32, yang ? rgb255(120, 112, 98) : rgb255(190, 186, 176), ink);
        break;
    default: {
        drawElementSymbol(cr, kind - 5, cx, cy - 9, 25);
        setFontSize(cr, 23);
        drawText(cr, std::to_string(value), cx, cy + 46, mark, Align::centre);
    }
    }
    cairo_restore(cr);
}

RgbaImage tileStrip() {
    Canvas canvas(cellW * cellsPerRow, cellH * 2);
    cairo_t* cr = canvas.cr();
    auto cellCentre = [](int cell, double& cx, double& cy) {
        cx = (cell % cellsPerRow) * cellW + cellW / 2.0;
        cy = (cell / cellsPerRow) * cellH + cellH / 2.0;
    };
    // Each cell is clipped to its own rectangle so nothing bleeds into its neighbours.
    for (int cell = 0; cell < 30; ++cell) {
        double cx, cy;
        cellCentre(cell, cx, cy);
        cairo_save(cr);
        cairo_rectangle(cr, cx - cellW / 2.0, cy - cellH / 2.0, cellW, cellH);
        cairo_clip(cr);
        const int owner = cell < 15 ? 1 : 2;
        const int local = cell % 15;
        // These tests use cell, not local, so the sign and the slot marker appear only in row 0.
        // Cells 15 and 16 draw nothing.
        if (cell == 0) {
            // The sign turns about its centre over a tile, so it is round and centred.
            drawTaijitu(cr, cx, cy, 46, ivory, charcoalShade, rgb255(236, 236, 240));
        } else if (cell == 1) {
            hexagonPath(cr, cx, cy);
            setColour(cr, rgb255(255, 255, 255));
            cairo_fill(cr);
            hexagonPath(cr, cx, cy, 46.0 / 51.0);
            setColour(cr, rgb255(222, 228, 234));
            cairo_fill(cr);
        } else if (local >= 2) {
            // Local 2..4 gives kinds 2..4 with value 0, local 5..9 gives elements with value 1,
            // and local 10..14 gives them again with value 2. Example: cell 27 is owner 2, local
            // 12, kind 7 (Earth), value 2.
            const int kind = local < 5 ? local : 5 + (local - 5) % 5;
            const int value = local < 5 ? 0 : (local < 10 ? 1 : 2);
            drawTile(cr, cx, cy, owner, kind, value);
        }
        cairo_restore(cr);
    }
    return canvas.image();
}

} // namespace orvalis::gen
