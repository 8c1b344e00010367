// Loading and saving images and strips, handles, and the lazily made textures.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/backend_state.hpp"
#include "platform/image.hpp"
#include "platform/image_codec.hpp"

namespace orvalis::platform {
namespace {

// makeImage reads this flag when each image is created. Changing it later does not move existing
// handles.
bool autoCentreOn = false;
// 64 MiB cap on the encoded bytes read from a path or stream.
constexpr size_t maxEncodedBytes = 64u << 20;

// Reads until the stream returns 0. An empty stream fails, and so does one that would pass the
// cap, even partway through.
bool readAll(Stream& s, std::vector<uint8_t>& out) {
    uint8_t chunk[65536];
    for (;;) {
        size_t n = s.read(chunk, sizeof chunk);
        if (n == 0) return !out.empty();
        if (out.size() + n > maxEncodedBytes) return false;
        out.insert(out.end(), chunk, chunk + n);
    }
}

// Handles a path, a stream and a pixmap. A pixmap must be non-empty with width*height pixels, and
// is copied without decoding. An ImageRef source yields nullopt here.
std::optional<detail::DecodedImage> decodeSource(const ImageSource& source) {
    std::vector<uint8_t> bytes;
    if (const auto* path = std::get_if<std::string>(&source)) {
        StreamRef s = openRead(*path);
        if (!s || !readAll(*s, bytes)) return std::nullopt;
    } else if (Stream* const* s = std::get_if<Stream*>(&source)) {
        if (!*s || !readAll(**s, bytes)) return std::nullopt;
    } else if (const Pixmap* const* pm = std::get_if<const Pixmap*>(&source)) {
        if (!*pm || (*pm)->empty() || (*pm)->pixels.size() != size_t((*pm)->width) * (*pm)->height)
            return std::nullopt;
        return detail::DecodedImage{**pm, true};
    } else {
        return std::nullopt;
    }
    return detail::decodeImage(bytes.data(), bytes.size());
}

// Masking keeps a source's own alpha; only sources without alpha lose their black.
void applyMask(detail::DecodedImage& d, int flags) {
    if (!(flags & masked) || d.hasAlpha) return;
    for (uint32_t& p : d.pixels.pixels)
        if ((p & 0xFFFFFF) == 0) p = 0;
}

Pixmap halve(const Pixmap& src) {
    // A 2x2 box filter, at least 1 pixel per side. For odd sizes the last row or column is
    // clamped, so its pixels are counted again.
    Pixmap dst(std::max(1, src.width / 2), std::max(1, src.height / 2));
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            // Colour weighted by alpha, so transparent texels do not darken the edge.
            uint32_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    int sx = std::min(src.width - 1, x * 2 + dx),
                        sy = std::min(src.height - 1, y * 2 + dy);
                    uint32_t p = src.at(sx, sy), pa = uint32_t(alphaOf(p));
                    a += pa;
                    r += redOf(p) * pa;
                    g += greenOf(p) * pa;
                    b += blueOf(p) * pa;
                    ++n;
                }
            // Example: one opaque red texel among three transparent ones gives alpha 255/4 = 63
            // and red 255*255/255 = 255. The result is faint pure red, not dark red.
            dst.at(x, y) = a == 0 ? 0 : argb(int(a / n), int(r / a), int(g / a), int(b / a));
        }
    return dst;
}

// Loops over short writes and retries on EINTR. A failed write or close removes the file. A failed
// open returns before the unlink, so an existing file that O_EXCL refuses is left alone.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, int openFlags) {
    int fd = open(nativePath(path).c_str(), openFlags | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    bool ok = close(fd) == 0 && done == bytes.size();
    if (!ok) unlink(nativePath(path).c_str());
    return ok;
}

// Filtered images scale linearly and others take the nearest texel. A null result lets the next
// call try again.
SDL_Texture* makeTexture(const Pixmap& pm, bool filtered) {
    SDL_Renderer* r = detail::video().renderer;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       pm.width, pm.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pm.pixels.data(), pm.width * 4);
    SDL_SetTextureScaleMode(t, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

} // namespace

// The cell size comes from the first frame. A frame is opaque when every pixel has alpha 255, and
// an empty frame counts as opaque. There is one texture slot per frame for each size.
Image::Image(std::vector<Pixmap> f, int fl) : flags(fl), frames(std::move(f)) {
    cellW = frames.empty() ? 0 : frames[0].width;
    cellH = frames.empty() ? 0 : frames[0].height;
    for (const Pixmap& pm : frames) {
        bool all = true;
        for (uint32_t p : pm.pixels)
            if (alphaOf(p) != 255) {
                all = false;
                break;
            }
        opaque.push_back(all);
    }
    full_.resize(frames.size());
    half_.resize(frames.size());
}

// Only textures from the current generation are destroyed. Older ones went with the renderer that
// made them.
Image::~Image() {
    const auto& v = detail::video();
    if (!v.renderer) return; // the renderer took its textures with it
    for (auto* list : {&full_, &half_})
        for (Texture& t : *list)
            if (t.tex && t.generation == v.generation) SDL_DestroyTexture(t.tex);
}

SDL_Texture* Image::texture(int frame, bool half) {
    const auto& v = detail::video();
    if (!v.renderer || frame < 0 || size_t(frame) >= frames.size()) return nullptr;
    Texture& t = (half ? half_ : full_)[frame];
    // A texture made before a reopen carries an old generation and is rebuilt for the new
    // renderer.
    if (t.tex && t.generation == v.generation) return t.tex;
    t.tex = makeTexture(half ? halfFrame(frame) : frames[frame], flags & filtered);
    t.generation = v.generation;
    return t.tex;
}

const Pixmap& Image::halfFrame(int frame) {
    // Halves every frame on first use and keeps them. frame is not range-checked here; drawImage
    // checks it before calling.
    if (halfPixels_.empty())
        for (const Pixmap& f : frames)
            halfPixels_.push_back(halve(f));
    return halfPixels_[size_t(frame)];
}

namespace detail {

int effectiveFlags(int flags) {
    // Any negative value, defaultFlags among them, means masked and filtered. Otherwise unknown
    // bits are dropped.
    if (flags < 0) return masked | filtered;
    return flags & (masked | filtered | mipmapped);
}

ImageRef makeImage(std::vector<Pixmap> frames, int flags) {
    auto img = std::make_shared<Image>(std::move(frames), effectiveFlags(flags));
    if (autoCentreOn) centreHandle(img);
    return img;
}

} // namespace detail

ImageRef loadImage(const ImageSource& source, int flags) {
    // An ImageRef source returns the same image, and flags are then ignored.
    if (const ImageRef* img = std::get_if<ImageRef>(&source)) return *img;
    auto decoded = decodeSource(source);
    if (!decoded) return nullptr;
    applyMask(*decoded, detail::effectiveFlags(flags));
    std::vector<Pixmap> frames;
    frames.push_back(std::move(decoded->pixels));
    return detail::makeImage(std::move(frames), flags);
}

ImageRef loadAnimImage(const ImageSource& source, int cellW, int cellH, int first, int count,
                       int flags) {
    if (cellW <= 0 || cellH <= 0 || first < 0 || count <= 0) return nullptr;
    std::optional<detail::DecodedImage> decoded;
    if (const ImageRef* img = std::get_if<ImageRef>(&source)) {
        // An image already loaded is cut up again from its first frame.
        if (!*img || (*img)->frames.empty()) return nullptr;
        decoded = detail::DecodedImage{(*img)->frames[0], true};
    } else {
        decoded = decodeSource(source);
    }
    if (!decoded) return nullptr;
    applyMask(*decoded, detail::effectiveFlags(flags));
    const Pixmap& sheet = decoded->pixels;
    // Cells that do not fit whole are ignored. Example: a 100x64 sheet of 32x32 cells has 3
    // columns and 2 rows. first 4 with count 3 needs 7 cells of 6, so the result is null.
    int cols = sheet.width / cellW, rows = sheet.height / cellH;
    if (int64_t(first) + count > int64_t(cols) * rows) return nullptr;
    std::vector<Pixmap> frames;
    for (int i = first; i < first + count; ++i) {
        Pixmap cell(cellW, cellH);
        // Cells run in reading order: i 4 with 3 columns is column 1, row 1, at (32, 32) for 32x32
        // cells.
        int ox = (i % cols) * cellW, oy = (i / cols) * cellH;
        for (int y = 0; y < cellH; ++y)
            std::copy_n(&sheet.pixels[size_t(oy + y) * sheet.width + ox], cellW,
                        &cell.pixels[size_t(y) * cellW]);
        frames.push_back(std::move(cell));
    }
    return detail::makeImage(std::move(frames), flags);
}

void setAutoCentre(bool on) {
    autoCentreOn = on;
}
bool autoCentre() {
    return autoCentreOn;
}

void setHandle(const ImageRef& img, float hx, float hy) {
    if (!img) return;
    img->hx = hx;
    img->hy = hy;
}

void centreHandle(const ImageRef& img) {
    if (img) setHandle(img, img->cellW / 2.0f, img->cellH / 2.0f);
}

int imageWidth(const ImageRef& img) {
    return img ? img->cellW : 0;
}
int imageHeight(const ImageRef& img) {
    return img ? img->cellH : 0;
}
int frameCount(const ImageRef& img) {
    return img ? int(img->frames.size()) : 0;
}

const Pixmap* framePixels(const ImageRef& img, int frame) {
    if (!img || frame < 0 || size_t(frame) >= img->frames.size()) return nullptr;
    return &img->frames[frame];
}

bool savePng(const Pixmap& pm, const std::string& path) {
    std::vector<uint8_t> bytes;
    // O_TRUNC overwrites an existing file in place.
    return detail::encodePng(pm, bytes) && writeFile(path, bytes, O_CREAT | O_TRUNC);
}

bool saveJpeg(const Pixmap& pm, const std::string& path, int quality) {
    std::vector<uint8_t> bytes;
    // O_EXCL also refuses a planted link, dangling or not, so nothing is overwritten.
    return detail::encodeJpeg(pm, quality, bytes) &&
           writeFile(path, bytes, O_CREAT | O_EXCL | O_NOFOLLOW);
}

} // namespace orvalis::platform
