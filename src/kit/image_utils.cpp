/*
 * Provides the game's image helpers: loaders that end the program when an image is missing, a
 * rectangle test against an image's pixels through the collision layers, outline and dotted
 * shapes, and screenshots named from local time. Helpers that change the alpha or the colour put
 * it back, except drawCurve, which leaves the colour white.
 */
#include "kit/image_utils.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "kit/utils.hpp"
#include "platform/input.hpp"
#include "platform/os.hpp"
#include "platform/screen.hpp"

namespace orvalis {

namespace {

[[noreturn]] void quitWith(const Text& message) {
    // Shows a serious notice and exits with code 1; [[noreturn]] lets the loaders end without a
    // return after the call.
    platform::showNotice(message, platform::Notice::serious);
    platform::endProgram(1);
}

// strftime in the classic locale, so month names are English whatever the user's locale.
std::string formatTime(const std::tm& when, const char* format) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&when, format);
    return out.str();
}

} // namespace

// The platform modules this file relies on are initialised by initPlatform; the
// start-up still calls this at its place, so the order of its steps stays visible.
void initImageUtils() {}

platform::ImageRef loadImageOrQuit(const platform::ImageSource& source, int flags) {
    if (auto img = platform::loadImage(source, flags)) return img;
    quitWith(u"Image file could not be loaded.\n\nPlease try reinstalling. The application will "
             u"now terminate.");
}

platform::ImageRef loadAnimImageOrQuit(const platform::ImageSource& source, int cellW, int cellH,
                                       int first, int count, int flags) {
    if (auto img = platform::loadAnimImage(source, cellW, cellH, first, count, flags)) return img;
    quitWith(u"Image file could not be loaded.\n\n\nPlease try reinstalling.\nThe application will "
             u"now terminate.");
}

bool imageRectCollide(const platform::ImageRef& img, float x, float y, int frame, int rx, int ry,
                      int rw, int rh) {
    // Clearing first keeps earlier tests out of layer 1, so only this frame can answer.
    platform::clearCollisions();
    platform::collideImage(img, x, y, frame, 0, 1);
    return platform::collideRect(float(rx), float(ry), float(rw), float(rh), 1, 0);
}

void drawRectOutline(float x, float y, float w, float h) {
    platform::drawLine(x, y, x + w, y, false);
    platform::drawLine(x + w, y, x + w, y + h, false);
    platform::drawLine(x + w, y + h, x, y + h, false);
    platform::drawLine(x, y + h, x, y, false);
}

std::string screenshotName(const std::string& prefix, const std::tm& when, int32_t ms) {
    std::string date = formatTime(when, "%d %b %Y");
    std::string time = formatTime(when, "%H:%M:%S");
    // Spaces in the date and colons in the time both become dashes, so the name holds no spaces or
    // colons.
    std::replace(date.begin(), date.end(), ' ', '-');
    std::replace(time.begin(), time.end(), ':', '-');
    return prefix + date + "_" + time + "_" + std::to_string(ms) + ".jpg";
}

void saveScreenshot(const std::string& name, int quality) {
    // The shot covers the smaller of the graphics and screen sizes on each axis; a zero or
    // negative extent saves nothing.
    const int w = std::min(platform::graphicsWidth(), platform::screenWidth);
    const int h = std::min(platform::graphicsHeight(), platform::screenHeight);
    if (w <= 0 || h <= 0) return;
    // saveJpeg creates the file exclusively: an existing name skips the shot.
    platform::saveJpeg(platform::grabPixmap(0, 0, w, h), name, quality);
}

int screenshotOnKey(int key, const std::string& prefix, int quality) {
    if (platform::keyHits(key) == 0) return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    saveScreenshot(screenshotName(prefix, local, platform::clockMs()), quality);
    return 0;
}

bool rectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // Ends are summed in 64 bits so x + w cannot overflow int; >= counts touching edges, so x 0
    // width 10 and x 10 overlap.
    const auto end = [](int a, int b) { return int64_t(a) + b; };
    return end(x2, w2) >= x1 && end(x1, w1) >= x2 && end(y2, h2) >= y1 && end(y1, h1) >= y2;
}

void drawCurve(int x1, int y1, int cx1, int cy1, int x2, int y2, int cx2, int cy2) {
    platform::setColour(255, 255, 255);
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
        // Each point is truncated toward zero to a whole pixel; neighbouring t values may plot the
        // same pixel.
        platform::plot(float(std::trunc(curvePointX(x1, cx1, x2, cx2, t))),
                       float(std::trunc(curvePointY(y1, cy1, y2, cy2, t))));
    }
}

void drawSelectionBox(int x1, int y1, int x2, int y2, float alpha) {
    // Example: corners (10, 20) and (5, 8) become x 5 to 10 and y 8 to 20; the fill then starts at
    // (6, 9) with size 5 by 12.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The left edge stops at -1 so the fill, which starts one pixel in, can still reach column 0.
    x1 = std::max(x1, -1);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, platform::graphicsWidth() - 1);
    y2 = std::min(y2, platform::graphicsHeight() - 1);
    platform::drawLine(float(x1), float(y1), float(x2), float(y1));
    platform::drawLine(float(x2), float(y1), float(x2), float(y2));
    platform::drawLine(float(x2), float(y2), float(x1), float(y2));
    platform::drawLine(float(x1), float(y2), float(x1), float(y1));
    const float previous = platform::getAlpha();
    platform::setAlpha(alpha);
    platform::drawRect(float(x1 + 1), float(y1 + 1), float(std::abs(x2 - x1)),
                       float(std::abs(y2 - y1)));
    platform::setAlpha(previous);
}

void drawDottedRect(int x, int y, int w, int h, int rA, int gA, int bA, int rB, int gB, int bB) {
    int r, g, b;
    platform::getColour(r, g, b);
    const auto pick = [&](int i) {
        // Even indices take colour B, so each side starts with B. Each corner is plotted by both
        // loops, and the colour from the second loop stays.
        if (i % 2 == 0) {
            platform::setColour(rB, gB, bB);
        } else {
            platform::setColour(rA, gA, bA);
        }
    };
    for (int i = 0; i < w; ++i) {
        pick(i);
        platform::plot(float(x + i), float(y));
        platform::plot(float(x + i), float(y + h - 1));
    }
    for (int i = 0; i < h; ++i) {
        pick(i);
        platform::plot(float(x), float(y + i));
        platform::plot(float(x + w - 1), float(y + i));
    }
    platform::setColour(r, g, b);
}

void drawZigzagLine(int x, int y, int length) {
    // The offsets repeat every four columns, so the lowest point is two pixels below y.
    static constexpr int offsets[4] = {0, 1, 2, 1};
    for (int i = 0; i < length; ++i)
        platform::plot(float(x + i), float(y + offsets[i % 4]));
}

} // namespace orvalis
