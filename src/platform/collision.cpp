// Pixel-exact collision layers. A layer holds what was written into it:
// image frames placed as drawImage places them (handle, scale, rotation) and
// rectangles. A test maps each screen pixel's centre back into the frame and
// calls it solid when the frame's alpha there is above 0.
#include <algorithm>
#include <cmath>

#include "platform/image.hpp"

namespace orvalis::platform {
namespace {

struct Placed {
    uint32_t layers = 0;
    ImageRef img; // null: a rectangle
    int frame = 0;
    float x = 0, y = 0, sx = 1, sy = 1, cosA = 1, sinA = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // screen bounds, right and bottom exclusive

    bool solidAt(int px, int py) const {
        if (px < left || px >= right || py < top || py >= bottom) return false;
        if (!img) return true;
        // Undo rotation and scale about the draw position, then shift by the handle.
        float dx = px + 0.5f - x, dy = py + 0.5f - y;
        float ux = (dx * cosA + dy * sinA) / sx, uy = (-dx * sinA + dy * cosA) / sy;
        int ix = int(std::floor(ux + img->hx)), iy = int(std::floor(uy + img->hy));
        const Pixmap& pm = img->frames[frame];
        return ix >= 0 && iy >= 0 && ix < pm.width && iy < pm.height && alphaOf(pm.at(ix, iy)) > 0;
    }
};

std::vector<Placed> placed;

Placed placeRect(float x, float y, float w, float h) {
    Placed p;
    p.left = int(std::floor(x));
    p.top = int(std::floor(y));
    p.right = int(std::floor(x + w));
    p.bottom = int(std::floor(y + h));
    return p;
}

Placed placeImage(const ImageRef& img, float x, float y, int frame) {
    Placed p;
    p.img = img;
    p.frame = frame;
    p.x = x;
    p.y = y;
    getScale(p.sx, p.sy);
    p.sx = std::max(1e-6f, p.sx);
    p.sy = std::max(1e-6f, p.sy);
    float rad = getRotation() * float(M_PI / 180.0);
    p.cosA = std::cos(rad);
    p.sinA = std::sin(rad);
    // Bounds of the transformed cell.
    float cx[4] = {-img->hx, img->cellW - img->hx, img->cellW - img->hx, -img->hx};
    float cy[4] = {-img->hy, -img->hy, img->cellH - img->hy, img->cellH - img->hy};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        float u = cx[i] * p.sx, v = cy[i] * p.sy;
        float sxp = x + u * p.cosA - v * p.sinA, syp = y + u * p.sinA + v * p.cosA;
        minX = std::min(minX, sxp);
        maxX = std::max(maxX, sxp);
        minY = std::min(minY, syp);
        maxY = std::max(maxY, syp);
    }
    p.left = int(std::floor(minX));
    p.top = int(std::floor(minY));
    p.right = int(std::ceil(maxX)) + 1;
    p.bottom = int(std::ceil(maxY)) + 1;
    return p;
}

bool overlaps(const Placed& a, const Placed& b) {
    int l = std::max(a.left, b.left), r = std::min(a.right, b.right);
    int t = std::max(a.top, b.top), btm = std::min(a.bottom, b.bottom);
    for (int py = t; py < btm; ++py)
        for (int px = l; px < r; ++px)
            if (a.solidAt(px, py) && b.solidAt(px, py)) return true;
    return false;
}

bool testAndWrite(Placed p, uint32_t test, uint32_t write) {
    bool hit = false;
    if (test)
        for (const Placed& q : placed)
            if ((q.layers & test) && overlaps(p, q)) {
                hit = true;
                break;
            }
    if (write) {
        p.layers = write;
        placed.push_back(std::move(p));
    }
    return hit;
}

} // namespace

void clearCollisions(uint32_t layers) {
    for (Placed& p : placed)
        p.layers &= ~layers;
    std::erase_if(placed, [](const Placed& p) { return p.layers == 0; });
}

bool collideImage(const ImageRef& img, float x, float y, int frame, uint32_t test, uint32_t write) {
    if (!img || frame < 0 || frame >= frameCount(img)) return false;
    return testAndWrite(placeImage(img, x, y, frame), test, write);
}

bool collideRect(float x, float y, float w, float h, uint32_t test, uint32_t write) {
    if (w <= 0 || h <= 0) return false;
    return testAndWrite(placeRect(x, y, w, h), test, write);
}

} // namespace orvalis::platform
