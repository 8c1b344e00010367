#pragma once
// Image loading that ends the program with a message when an image the game
// needs is missing, a rectangle test against an image's opaque pixels, a few
// outline shapes and a dated screenshot on a key.
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/gfx.hpp"

namespace orvalis {

void initImageUtils();

// Never return null: a source that yields no image shows the serious message
// box and ends the program with exit code 1.
platform::ImageRef loadImageOrQuit(const platform::ImageSource& source,
                                   int flags = platform::defaultFlags);
platform::ImageRef loadAnimImageOrQuit(const platform::ImageSource& source, int cellW, int cellH,
                                       int first, int count, int flags = platform::defaultFlags);

// The rectangle touches an opaque pixel of the frame drawn at (x, y). Clears the
// collision layers; afterwards layer 1 holds just this frame.
bool imageRectCollide(const platform::ImageRef& img, float x, float y, int frame, int rx, int ry,
                      int rw, int rh);

// The four sides as lines without their last pixel, so no corner is drawn twice.
void drawRectOutline(float x, float y, float w, float h);

// The back buffer as it is, at most the screen size, as a JPEG. An existing
// file of that name is never overwritten; the shot is skipped instead.
void saveScreenshot(const std::string& name, int quality);
// When the key was hit: saveScreenshot named after the prefix, the date, the
// time and the clock. Returns 0.
int screenshotOnKey(int key, const std::string& prefix, int quality);
// prefix + "05-Mar-2026_14-07-09_" + ms + ".jpg", English month names whatever the locale.
std::string screenshotName(const std::string& prefix, const std::tm& when, int32_t ms);

// Overlapping or touching.
bool rectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
// Plots the cubic curve in white for t = 0, 0.01, ... while t <= 1.
void drawCurve(int x1, int y1, int cx1, int cy1, int x2, int y2, int cx2, int cy2);
// Corners in any order, clipped to the screen (left edge -1); the outline in the
// current alpha, the fill at the given alpha, which is restored afterwards.
void drawSelectionBox(int x1, int y1, int x2, int y2, float alpha);
// The outline pixel by pixel in alternating colours, starting with colour B.
void drawDottedRect(int x, int y, int w, int h, int rA, int gA, int bA, int rB, int gB, int bB);
// One pixel per column, at y plus 0, 1, 2, 1, 0, 1, 2, ...
void drawZigzagLine(int x, int y, int length);

} // namespace orvalis
