#pragma once
// The shapes every picture of the game shares: the tile hexagon, the five
// element symbols in their colours, the taijitu, the four-way move arrows and
// the diagram of the creation and destruction cycles.
#include <array>

#include "canvas.hpp"

namespace orvalis::gen {

// Elements in cycle order, numbered 0 Wood .. 4 Water (the game's 5 .. 9).
constexpr int elementCount = 5;
extern const std::array<const char*, elementCount> elementNames;
// The spark colours of the game, one per element.
Rgb elementColour(int element);

// Ivory and charcoal faces, with the rims the tints show on.
extern const Rgb ivory, ivoryShade, yangRim, charcoal, charcoalShade, yinRim, ink;

// The tile silhouette: a pointy-top hexagon 102 x 118 scaled about its
// centre (cx, cy); scale 1 is the exact tile cell outline.
void hexagonPath(cairo_t* cr, double cx, double cy, double scale = 1.0);

// A symbol filling about a circle of radius r round (cx, cy).
void drawElementSymbol(cairo_t* cr, int element, double cx, double cy, double r);
// Dark halves are drawn in `dark`, light ones in `light`, rimmed by `rim`.
void drawTaijitu(cairo_t* cr, double cx, double cy, double r, Rgb light, Rgb dark, Rgb rim);
void drawMoveArrows(cairo_t* cr, double cx, double cy, double r, Rgb fill, Rgb outline);
// Five element dots on a pentagon: the tile that stands for any element.
void drawOrvalisMark(cairo_t* cr, double cx, double cy, double r, Rgb ring);

// The five elements on a pentagon (Wood at the top, clockwise), with green
// creation arrows round the rim and red destruction arrows on the star.
void drawCycleDiagram(cairo_t* cr, double cx, double cy, double radius, bool creation,
                      bool destruction);
void drawArrowLine(cairo_t* cr, double x1, double y1, double x2, double y2, Rgb colour,
                   double width, double head);

} // namespace orvalis::gen
