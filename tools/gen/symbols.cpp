/*
 * Draws the shapes shared by the game's pictures with cairo: the tile hexagon, the five element
 * symbols, the taijitu, the four-way arrows, the five-dot mark, arrow lines and the cycle diagram.
 * Most shapes are built as a path and then passed to outlineAndFill, which strokes the path in ink
 * and fills over it, so only the outer half of the stroke shows as a dark rim. Each public drawing
 * function except hexagonPath wraps its work in cairo_save and cairo_restore, so the width, cap,
 * join and source it sets do not leak to the caller. hexagonPath only adds a path, and the caller
 * fills or strokes it.
 */
#include "symbols.hpp"

#include <algorithm>
#include <cmath>

namespace orvalis::gen {

// The index order matches elementColour and the switch in drawElementSymbol: 0 Wood, 1 Fire, 2
// Earth, 3 Metal, 4 Water.
const std::array<const char*, elementCount> elementNames = {"Wood", "Fire", "Earth", "Metal",
                                                            "Water"};

// Reads a fixed table by index with no range check, so callers must pass 0..elementCount-1.
Rgb elementColour(int element) {
    static const std::array<Rgb, elementCount> colours = {
        rgb255(32, 225, 32), rgb255(255, 32, 32), rgb255(255, 255, 0), rgb255(255, 255, 255),
        rgb255(64, 64, 255)};
    return colours[size_t(element)];
}

// The three ivory values are the yang tile's gradient centre, gradient edge and rim, and the three
// charcoal values do the same for yin; ink is the dark outline used by outlineAndFill and the
// wood, water and arrow strokes.
const Rgb ivory = rgb255(248, 243, 228);
const Rgb ivoryShade = rgb255(226, 216, 192);
const Rgb yangRim = rgb255(160, 146, 118);
const Rgb charcoal = rgb255(58, 58, 62);
const Rgb charcoalShade = rgb255(40, 40, 44);
const Rgb yinRim = rgb255(206, 206, 210);
const Rgb ink = rgb255(34, 34, 38);

// Starts at the top vertex and runs clockwise on screen. Half-widths of 51 and half-heights of 59
// give the 102 x 118 cell. Scale multiplies every offset about the centre, so 47/51 gives a
// hexagon 94 px wide.
void hexagonPath(cairo_t* cr, double cx, double cy, double scale) {
    static const double vx[6] = {0, 51, 51, 0, -51, -51};
    static const double vy[6] = {-59, -29.5, 29.5, 59, 29.5, -29.5};
    cairo_move_to(cr, cx + vx[0] * scale, cy + vy[0] * scale);
    for (int i = 1; i < 6; ++i)
        cairo_line_to(cr, cx + vx[i] * scale, cy + vy[i] * scale);
    cairo_close_path(cr);
}

namespace {

// Fills the current path in `fill` over a dark outline of the given width.
void outlineAndFill(cairo_t* cr, Rgb fill, double outline) {
    // The path is stroked first and kept, and the fill then covers the inner half of the stroke;
    // an outline width of 4 shows as a 2 px rim. The round join and cap stay set in cr after the
    // call, so the callers' save and restore must discard them.
    setColour(cr, ink);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

// (dx, dy) is the unit direction from base to tip and (nx, ny) is its normal scaled by width. The
// path runs out along one side and back along the other, and the control points sit 30% in from
// each end. The bulge is the full width near the base and 0.6 of it near the tip. Example: base
// (0,0), tip (0,-10), width 2 gives controls (2,-3) and (1.2,-7) on the way out.
void leafPath(cairo_t* cr, double bx, double by, double tx, double ty, double width) {
    const double len = std::hypot(tx - bx, ty - by);
    const double dx = (tx - bx) / len, dy = (ty - by) / len;
    const double nx = -dy * width, ny = dx * width;
    cairo_move_to(cr, bx, by);
    cairo_curve_to(cr, bx + dx * len * 0.3 + nx, by + dy * len * 0.3 + ny,
                   tx - dx * len * 0.3 + nx * 0.6, ty - dy * len * 0.3 + ny * 0.6, tx, ty);
    cairo_curve_to(cr, tx - dx * len * 0.3 - nx * 0.6, ty - dy * len * 0.3 - ny * 0.6,
                   bx + dx * len * 0.3 - nx, by + dy * len * 0.3 - ny, bx, by);
    cairo_close_path(cr);
}

// The stem runs from the bottom of the circle to its centre. It is stroked twice, wide in ink and
// then narrower in colour, so it gets an o/2 rim on each side. The three leaves are drawn
// afterwards and cover the top of the stem, and the upright leaf is drawn last so it lies over the
// two side leaves.
void drawWood(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // The outline never drops below 2 px, so small symbols keep a visible rim: r = 25 gives 2.5,
    // and r = 14 gives 2.
    const double o = std::max(2.0, r * 0.1);
    cairo_move_to(cr, cx, cy + r);
    cairo_line_to(cr, cx, cy);
    setColour(cr, ink);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.18 + o);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, r * 0.18);
    cairo_stroke(cr);
    leafPath(cr, cx, cy + 0.35 * r, cx - 0.9 * r, cy - 0.25 * r, r * 0.26);
    outlineAndFill(cr, c, o);
    leafPath(cr, cx, cy + 0.35 * r, cx + 0.9 * r, cy - 0.25 * r, r * 0.26);
    outlineAndFill(cr, c, o);
    leafPath(cr, cx, cy + 0.1 * r, cx, cy - r, r * 0.3);
    outlineAndFill(cr, c, o);
}

// The teardrop starts at the bottom centre, swells to the left, and narrows to a tip at (cx+0.1r,
// cy-r), just right of centre, before it comes back down the right side.
void flamePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_move_to(cr, cx, cy + r);
    cairo_curve_to(cr, cx - 0.9 * r, cy + r, cx - 0.8 * r, cy - 0.1 * r, cx - 0.25 * r,
                   cy - 0.55 * r);
    cairo_curve_to(cr, cx - 0.1 * r, cy - 0.7 * r, cx + 0.05 * r, cy - 0.85 * r, cx + 0.1 * r,
                   cy - r);
    cairo_curve_to(cr, cx + 0.5 * r, cy - 0.6 * r, cx + 0.9 * r, cy - 0.2 * r, cx + 0.78 * r,
                   cy + 0.4 * r);
    cairo_curve_to(cr, cx + 0.68 * r, cy + 0.85 * r, cx + 0.35 * r, cy + r, cx, cy + r);
    cairo_close_path(cr);
}

void drawFire(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    flamePath(cr, cx, cy, r);
    outlineAndFill(cr, c, std::max(2.0, r * 0.1));
    // The core is the same flame at 0.52 scale, moved down 0.38r so its bottom lands at cy+0.9r,
    // inside the outer flame's bottom at cy+r. It is filled without an outline in a tint mixed
    // from the colour and white.
    flamePath(cr, cx + 0.02 * r, cy + 0.38 * r, r * 0.52);
    setColour(cr, mix(c, rgb255(255, 255, 255), 0.45));
    cairo_fill(cr);
}

void drawEarth(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // The outline holds two peaks of different heights with a dip between them, on a base 2r wide
    // at cy+0.72r.
    cairo_move_to(cr, cx - r, cy + 0.72 * r);
    cairo_line_to(cr, cx - 0.28 * r, cy - 0.82 * r);
    cairo_line_to(cr, cx + 0.1 * r, cy - 0.08 * r);
    cairo_line_to(cr, cx + 0.45 * r, cy - 0.5 * r);
    cairo_line_to(cr, cx + r, cy + 0.72 * r);
    cairo_close_path(cr);
    outlineAndFill(cr, c, std::max(2.0, r * 0.1));
    // A quiet ground line keeps the mountain from reading as a triangle sign.
    cairo_move_to(cr, cx - 0.55 * r, cy + 0.38 * r);
    cairo_line_to(cr, cx + 0.6 * r, cy + 0.38 * r);
    setColour(cr, mix(c, ink, 0.35));
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
}

void drawMetal(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // The disc uses radius 0.88r. The grey square with its ink border and the upper-left highlight
    // arc give contrast against Metal's white fill.
    cairo_arc(cr, cx, cy, r * 0.88, 0, 2 * M_PI);
    outlineAndFill(cr, c, std::max(2.0, r * 0.1));
    const double h = r * 0.28;
    cairo_rectangle(cr, cx - h, cy - h, 2 * h, 2 * h);
    setColour(cr, rgb255(176, 176, 186));
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
    // Cairo angles grow clockwise on screen from +x, so 1.1π to 1.45π runs from just above due
    // left to just left of the top.
    cairo_arc(cr, cx, cy, r * 0.66, M_PI * 1.1, M_PI * 1.45);
    setColour(cr, rgb255(190, 190, 200));
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
}

// The path is an open S-curve and must only be stroked. Both controls of each hump sit 2a off the
// line, and a cubic's midpoint reaches 3/4 of that offset, so each hump rises 1.5a, or 0.33r.
void wavePath(cairo_t* cr, double cx, double y, double r) {
    const double a = r * 0.22;
    cairo_move_to(cr, cx - r, y);
    cairo_curve_to(cr, cx - 0.75 * r, y - a * 2, cx - 0.25 * r, y - a * 2, cx, y);
    cairo_curve_to(cr, cx + 0.25 * r, y + a * 2, cx + 0.75 * r, y + a * 2, cx + r, y);
}

void drawWater(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    const double w = r * 0.24, o = std::max(2.0, r * 0.1);
    // The cap is set once before the loop and holds for all six strokes.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Three waves sit at -0.55r, 0 and +0.55r, each drawn ink-wide and then colour-narrow, like
    // the wood stem.
    for (int i = -1; i <= 1; ++i) {
        wavePath(cr, cx, cy + i * 0.55 * r, r * 0.9);
        setColour(cr, ink);
        cairo_set_line_width(cr, w + o);
        cairo_stroke_preserve(cr);
        setColour(cr, c);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

} // namespace

void drawElementSymbol(cairo_t* cr, int element, double cx, double cy, double r) {
    cairo_save(cr);
    const Rgb c = elementColour(element);
    // Any element other than 0..3 falls to Water, but elementColour has already been read with the
    // same index.
    switch (element) {
    case 0:
        drawWood(cr, cx, cy, r, c);
        break;
    case 1:
        drawFire(cr, cx, cy, r, c);
        break;
    case 2:
        drawEarth(cr, cx, cy, r, c);
        break;
    case 3:
        drawMetal(cr, cx, cy, r, c);
        break;
    default:
        drawWater(cr, cx, cy, r, c);
        break;
    }
    cairo_restore(cr);
}

void drawTaijitu(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb dark, Rgb rim) {
    cairo_save(cr);
    // The whole disc is filled dark first. The light half is then traced as the right semicircle
    // down to the bottom, then back up counter-clockwise round the lower small circle (carving it
    // out), then clockwise round the upper small circle (adding it). This forms the S-shaped
    // divide.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, dark);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - r);
    cairo_arc(cr, cx, cy, r, -M_PI / 2, M_PI / 2);
    cairo_arc_negative(cr, cx, cy + r / 2, r / 2, M_PI / 2, -M_PI / 2);
    cairo_arc(cr, cx, cy - r / 2, r / 2, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    setColour(cr, light);
    cairo_fill(cr);
    // The dark dot lies in the light upper bulge and the light dot in the dark lower bulge, each
    // with radius r/7.
    cairo_arc(cr, cx, cy - r / 2, r / 7, 0, 2 * M_PI);
    setColour(cr, dark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + r / 2, r / 7, 0, 2 * M_PI);
    setColour(cr, light);
    cairo_fill(cr);
    // The rim is stroked last and is centred on radius r, so half of its width lies outside the
    // disc.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, rim);
    cairo_set_line_width(cr, std::max(1.5, r * 0.06));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawMoveArrows(cairo_t* cr, double cx, double cy, double r, Rgb fill, Rgb outline) {
    // One arrow pointing up is given as six points: the shaft's inner corner, the base of the
    // head, one head corner, the tip (0, -r), the other head corner and the other side of the
    // shaft. With r = 32 the shaft is 7.68 wide, the head is 19.84 wide and the head base is at y
    // = -18.56.
    const double w = 0.24 * r, hw = 0.62 * r, hl = 0.42 * r;
    const double local[6][2] = {{-w / 2, -w / 2}, {-w / 2, -(r - hl)}, {-hw / 2, -(r - hl)},
                                {0, -r},          {hw / 2, -(r - hl)}, {w / 2, -(r - hl)}};
    cairo_save(cr);
    bool first = true;
    for (int k = 0; k < 4; ++k) {
        for (const auto& p : local) {
            double x = p[0], y = p[1];
            // (x, y) → (-y, x) turns a point 90° clockwise on screen, so the arms come in the
            // order up, right, down, left. Each arm's first point meets the previous arm's last
            // point at a shaft corner, so the 24 points close into a single cross outline.
            for (int t = 0; t < k; ++t) {
                const double nx = -y, ny = x;
                x = nx;
                y = ny;
            }
            if (first)
                cairo_move_to(cr, cx + x, cy + y);
            else
                cairo_line_to(cr, cx + x, cy + y);
            first = false;
        }
    }
    cairo_close_path(cr);
    setColour(cr, outline);
    cairo_set_line_width(cr, std::max(2.0, r * 0.1));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawOrvalisMark(cairo_t* cr, double cx, double cy, double r, Rgb ring) {
    cairo_save(cr);
    // The five discs of radius 0.3r are centred on a ring of radius 0.62r, starting at the top and
    // running clockwise in element order. Each disc spans 0.32r to 0.92r from the centre, so the
    // 0.3r star at the centre never touches them.
    const double rr = 0.62 * r;
    cairo_arc(cr, cx, cy, rr, 0, 2 * M_PI);
    setColour(cr, ring);
    cairo_set_line_width(cr, std::max(2.0, r * 0.08));
    cairo_stroke(cr);
    for (int e = 0; e < elementCount; ++e) {
        const double a = -M_PI / 2 + e * 2 * M_PI / elementCount;
        cairo_arc(cr, cx + rr * std::cos(a), cy + rr * std::sin(a), 0.3 * r, 0, 2 * M_PI);
        outlineAndFill(cr, elementColour(e), std::max(2.0, r * 0.08));
    }
    // A small four-point star marks the centre: "any element".
    const double s = 0.3 * r, t = 0.08 * r;
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx + t, cy - t);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx + t, cy + t);
    cairo_line_to(cr, cx, cy + s);
    cairo_line_to(cr, cx - t, cy + t);
    cairo_line_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - t, cy - t);
    cairo_close_path(cr);
    setColour(cr, ring);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawArrowLine(cairo_t* cr, double x1, double y1, double x2, double y2, Rgb colour,
                   double width, double head) {
    // The shaft stops 0.8·head short of the tip so its round cap hides under the head. The head is
    // a triangle with its tip at (x2, y2) and its base one head length back, widened 0.55·head
    // each way along the normal (-dy, dx). Example: head 7 gives a shaft ending 5.6 px early and a
    // base 7.7 px wide.
    const double len = std::hypot(x2 - x1, y2 - y1);
    const double dx = (x2 - x1) / len, dy = (y2 - y1) / len;
    cairo_save(cr);
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2 - dx * head * 0.8, y2 - dy * head * 0.8);
    cairo_stroke(cr);
    cairo_move_to(cr, x2, y2);
    cairo_line_to(cr, x2 - dx * head - dy * head * 0.55, y2 - dy * head + dx * head * 0.55);
    cairo_line_to(cr, x2 - dx * head + dy * head * 0.55, y2 - dy * head - dx * head * 0.55);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawCycleDiagram(cairo_t* cr, double cx, double cy, double radius, bool creation,
                      bool destruction) {
    // Elements sit on the circle at angle(e), from the top going clockwise. Arrows are drawn first
    // and nodes last, so the node discs cover the ends of the arrows. Example radius 100: node 33,
    // line width 5, head 16.
    const double node = radius * 0.33;
    const Rgb green = rgb255(70, 205, 90), red = rgb255(232, 66, 56);
    auto angle = [](int e) { return -M_PI / 2 + e * 2 * M_PI / elementCount; };
    auto px = [&](int e, double rr) { return cx + rr * std::cos(angle(e)); };
    auto py = [&](int e, double rr) { return cy + rr * std::sin(angle(e)); };
    const double width = std::max(2.0, radius * 0.05), head = std::max(7.0, radius * 0.16);
    cairo_save(cr);
    if (creation) {
        // off is an angle in radians, about node+4 px of arc, and it trims each creation arc at
        // both ends. With radius 100 each 72° arc keeps about 0.52 rad, less another 0.096 rad
        // under the head.
        const double off = (node + 4) / radius;
        for (int e = 0; e < elementCount; ++e) {
            const double a0 = angle(e) + off, a1 = angle(e) + 2 * M_PI / elementCount - off;
            setColour(cr, green);
            cairo_set_line_width(cr, width);
            cairo_arc(cr, cx, cy, radius, a0, a1 - head * 0.6 / radius);
            cairo_stroke(cr);
            const double ex = cx + radius * std::cos(a1), ey = cy + radius * std::sin(a1);
            const double tx = -std::sin(a1), ty = std::cos(a1); // clockwise tangent
            // The head is drawn along the tangent from 1.2·head behind the arc's end point, so it
            // points in the direction of increasing angle.
            drawArrowLine(cr, ex - tx * head * 1.2, ey - ty * head * 1.2, ex, ey, green, width,
                          head);
        }
    }
    if (destruction) {
        for (int e = 0; e < elementCount; ++e) {
            // e → e+2 mod 5 traces the star: Wood→Earth, Fire→Metal, Earth→Water, Metal→Wood,
            // Water→Fire.
            const int t = (e + 2) % elementCount;
            double x1 = px(e, radius), y1 = py(e, radius), x2 = px(t, radius), y2 = py(t, radius);
            const double len = std::hypot(x2 - x1, y2 - y1);
            const double dx = (x2 - x1) / len, dy = (y2 - y1) / len;
            // Both ends are pulled in by node+3 px along the chord so each arrow starts and stops
            // just outside the node discs.
            x1 += dx * (node + 3);
            y1 += dy * (node + 3);
            x2 -= dx * (node + 3);
            y2 -= dy * (node + 3);
            drawArrowLine(cr, x1, y1, x2, y2, red, width, head);
        }
    }
    for (int e = 0; e < elementCount; ++e) {
        cairo_arc(cr, px(e, radius), py(e, radius), node, 0, 2 * M_PI);
        setColour(cr, rgb255(36, 42, 52));
        cairo_fill_preserve(cr);
        setColour(cr, mix(elementColour(e), rgb255(36, 42, 52), 0.25));
        cairo_set_line_width(cr, std::max(1.5, node * 0.1));
        cairo_stroke(cr);
        // The symbol is sized at 0.68 of the node radius so it fits inside the disc's rim.
        drawElementSymbol(cr, e, px(e, radius), py(e, radius), node * 0.68);
    }
    cairo_restore(cr);
}

} // namespace orvalis::gen
