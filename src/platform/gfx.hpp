#pragma once
// The 2D drawing layer: a fixed-size canvas drawn with images, strips,
// rectangles and lines, with one current colour, alpha, blend and transform.
// Images keep their pixels on the CPU, so they outlive any graphics reopen and
// serve pixel-exact hit tests and grabs.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/pixmap.hpp"
#include "platform/stream.hpp"

namespace orvalis::platform {

enum class Driver { standard, openGL };
enum class Sync { off = 0, on = 1, standard = -1 };
enum class Blend { solid, alpha, light };
enum ImageFlag : int { masked = 1, filtered = 2, mipmapped = 4, defaultFlags = -1 };

bool driverAvailable(Driver d);
void setDriver(Driver d);
Driver currentDriver();
// The driver the open graphics run on: standard when OpenGL was chosen but
// could not start, and when no graphics are open.
Driver driverInUse();
bool displayModeExists(int w, int h, int depth, int hz = 0);
// depth 0 opens a window; any other depth opens full screen.
bool openGraphics(int w, int h, int depth, int hz);
void closeGraphics();
bool graphicsOpen();
int graphicsWidth(); // 0 when closed
int graphicsHeight();

struct Window;
using WindowRef = Window*;
// The open window from its opening until it loses the focus, and again once
// it regains it; null when none is open or it has lost the focus.
WindowRef activeWindow();
bool isZoomed(WindowRef w); // maximised, focused and not full screen
void setWindowIcon(WindowRef w, const std::string& programFile, int kind);
void enableMaximiseBox(WindowRef w);

void setClearColour(int r, int g, int b);
void clearScreen();
void flip(Sync sync);

void setColour(int r, int g, int b); // each channel clamped to 0..255
void getColour(int& r, int& g, int& b);
void setAlpha(float a); // clamped to 0..1
float getAlpha();
void setBlend(Blend b);
Blend getBlend();
void setRotation(float degrees); // clockwise on screen, about the handle
float getRotation();
void setScale(float sx, float sy); // magnitudes; a sign does not mirror
void getScale(float& sx, float& sy);

class Image;
using ImageRef = std::shared_ptr<Image>;
using ImageSource = std::variant<std::string, Stream*, ImageRef, const Pixmap*>;

// PNG or JPEG from a path or a stream; null on any failure.
ImageRef loadImage(const ImageSource& source, int flags = defaultFlags);
// count cells of cellW x cellH from cell first, in reading order.
ImageRef loadAnimImage(const ImageSource& source, int cellW, int cellH, int first, int count,
                       int flags = defaultFlags);
void setAutoCentre(bool on); // images loaded while on get their handle at the cell's middle
bool autoCentre();
void setHandle(const ImageRef& img, float hx, float hy);
void centreHandle(const ImageRef& img);
int imageWidth(const ImageRef& img); // cell size; 0 for null
int imageHeight(const ImageRef& img);
int frameCount(const ImageRef& img);
const Pixmap* framePixels(const ImageRef& img, int frame); // null when out of range

void drawImage(const ImageRef& img, float x, float y, int frame = 0);
void drawRect(float x, float y, float w, float h); // w or h <= 0 draws nothing
void drawLine(float x1, float y1, float x2, float y2, bool lastPixel = true);
void plot(float x, float y);

void clearCollisions(uint32_t layers = ~0u);
bool collideImage(const ImageRef& img, float x, float y, int frame, uint32_t test, uint32_t write);
bool collideRect(float x, float y, float w, float h, uint32_t test, uint32_t write);

Pixmap grabPixmap(int x, int y, int w, int h);  // clipped to the canvas
ImageRef grabImage(int x, int y, int w, int h); // fully opaque, unmasked
bool savePng(const Pixmap& pm, const std::string& path);
// Creates the file exclusively: an existing name (or a planted link) is not written.
bool saveJpeg(const Pixmap& pm, const std::string& path, int quality);

} // namespace orvalis::platform
