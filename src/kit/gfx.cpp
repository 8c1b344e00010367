/*
 * Loads the shared interface images from fixed relative paths into TGfx's fields.
 */
#include "kit/gfx.hpp"

namespace orvalis {

namespace {

// The backslash paths are turned into platform paths by nativePath.
platform::ImageRef image(const char* path, int flags = platform::defaultFlags) {
    return platform::loadImage(platform::nativePath(path), flags);
}

platform::ImageRef strip(const char* path, int cellW, int cellH, int count) {
    return platform::loadAnimImage(platform::nativePath(path), cellW, cellH, 0, count);
}

} // namespace

int TGfx::load() {
    bg_overlay = image("gfx\\bg_overlay.png");
    menuImg = image("gfx\\bg_menu.jpg");
    circleImg = image("gfx\\bg_circle.jpg");
    gameButImg = strip("gfx\\game_buttons.png", 30, 30, 16);
    symbolImg = image("gfx\\score_symbols.png");
    ddmImg = strip("gfx\\gui_ddm.png", 161, 32, 7);
    dialogImg = image("gfx\\dialog.jpg");
    dialogSmallImg = image("gfx\\dialog_small.jpg");
    tarnwick2Img = image("gfx\\logo_menu.png");
    // Auto-centring is on only for the four loads before its reset, which gives those images a
    // central handle; it is switched off afterwards.
    platform::setAutoCentre(true);
    tarnwickImg = image("gfx\\logo_tarnwick.png");
    tileImg = strip("gfx\\tiles.png", 102, 118, 30);
    sparkImg = image("gfx\\spark.png", platform::filtered | platform::mipmapped);
    arrowImg = image("gfx\\arrow.png");
    platform::setAutoCentre(false);
    return 0;
}

} // namespace orvalis
