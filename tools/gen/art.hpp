#pragma once
// The pictures of the program folder and the media pack, each drawn to the
// exact size, cell layout and silhouette the game's loaders and hit tests use.
#include "canvas.hpp"

namespace orvalis::gen {

// Tile kinds as the game numbers them: 2 Orvalis, 3 yin-yang, 4 move,
// 5..9 Wood..Water. Owner 1 Yang, 2 Yin. Drawn centred on (cx, cy) at 102 x 118.
void drawTile(cairo_t* cr, double cx, double cy, int owner, int kind, int value);

RgbaImage tileStrip();       // 30 cells of 102 x 118, 15 per row
RgbaImage pointerStrip();    // 2 cells of 40 x 43, hot spot (21, 4)
RgbaImage gameButtonStrip(); // 16 cells of 30 x 30, pressed = rest + 8
RgbaImage dropDownStrip();   // 7 cells of 161 x 32
RgbaImage scoreSymbols();
RgbaImage arrowImage();
RgbaImage sparkImage();
RgbaImage dialogImage();
RgbaImage dialogSmallImage();
RgbaImage logoImage();
RgbaImage logoMenuImage();

RgbaImage gameOverlay();
RgbaImage menuBackground();
RgbaImage circleBackground();
RgbaImage scoreOverlay();
// style 1 Dragon, 2 Snake, 3 Tiger, 4 Solitaire
RgbaImage boardBackground(int style);
RgbaImage helpPage(int page); // 1..4

} // namespace orvalis::gen
