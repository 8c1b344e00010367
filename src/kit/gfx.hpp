#pragma once
// TGfx: the interface images the screens share, loaded once after the graphics
// open. No load is checked: a missing file leaves its field null, and a null
// image draws nothing. Images marked centred below have their handle at the
// middle of the image (or of the cell, for strips).
#include <memory>

#include "platform/gfx.hpp"

namespace orvalis {

class TGfx {
  public:
    platform::ImageRef menuImg;        // gfx/bg_menu.jpg
    platform::ImageRef circleImg;      // gfx/bg_circle.jpg
    platform::ImageRef tarnwickImg;    // gfx/logo_tarnwick.png, centred
    platform::ImageRef tarnwick2Img;   // gfx/logo_menu.png
    platform::ImageRef bg_overlay;     // gfx/bg_overlay.png
    platform::ImageRef tileImg;        // gfx/tiles.png, 30 cells of 102 x 118, centred
    platform::ImageRef sparkImg;       // gfx/spark.png, filtered + mip-mapped, unmasked, centred
    platform::ImageRef distImg;        // no file: stays null
    platform::ImageRef gameButImg;     // gfx/game_buttons.png, 16 cells of 30 x 30
    platform::ImageRef symbolImg;      // gfx/score_symbols.png
    platform::ImageRef arrowImg;       // gfx/arrow.png, centred
    platform::ImageRef ddmImg;         // gfx/gui_ddm.png, 7 cells of 161 x 32
    platform::ImageRef dialogImg;      // gfx/dialog.jpg
    platform::ImageRef dialogSmallImg; // gfx/dialog_small.jpg

    // Loads every image from gfx/ under the current directory; always 0.
    int load();
};

// Shared object: the interface images, created by the start-up; empty until then.
inline std::shared_ptr<TGfx> gfx;

} // namespace orvalis
