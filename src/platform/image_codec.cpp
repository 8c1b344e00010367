// PNG through libpng and JPEG through libjpeg, both from and to memory.
// Both libraries report errors by longjmp into the function that called
// them; all C++ state lives behind a pointer made before setjmp, so a jump
// skips no destructor and finds no register-cached value.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/image_codec.hpp"

namespace orvalis::platform::detail {
namespace {

// Both sides must be positive and at most maxImageSide, and the area at most maxImagePixels. 4096
// by 4096 is exactly 16,777,216 and passes; 8192 by 8192 fits each side but is refused on area.
// The sides are checked before the product, so the product stays small.
bool sizeAllowed(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= maxImageSide && h <= maxImageSide && w * h <= maxImagePixels;
}

// ---- PNG

struct PngReader {
    // The input cursor, result and row buffers for one decode. It lives on the heap, so
    // pngDecodeInto keeps nothing it needs after a longjmp in its own locals.
    const uint8_t* data;
    size_t size, pos = 0;
    DecodedImage out;
    std::vector<png_bytep> rows;
    std::vector<uint8_t> rgba;
};

void pngRead(png_structp png, png_bytep dst, png_size_t n) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    // Written as n > size - pos so that a huge n cannot wrap the sum. png_error jumps back to the
    // setjmp in pngDecodeInto, so a truncated file fails there instead of reading past the buffer.
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(dst, r->data + r->pos, n);
    r->pos += n;
}

// Warnings are dropped; only errors end a decode or an encode.
void pngQuiet(png_structp, png_const_charp) {}

// Every libpng error returns through the setjmp of the function that created the struct, which
// destroys it and returns false.
[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

bool pngDecodeInto(PngReader* r) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // This is reached again with a nonzero value on any png_error, including the size and layout
    // checks raised below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, r, pngRead);
    // libpng refuses a side over maxImageSide while reading the header; the area check follows
    // once the size is known.
    png_set_user_limits(png, maxImageSide, maxImageSide);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (!sizeAllowed(w, h)) png_error(png, "too large");
    int colourType = png_get_color_type(png, info);
    // Recorded before the transforms below add an opaque alpha channel, so a plain RGB file
    // reports no alpha even though its decoded bytes carry 255.
    r->out.hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Palette, low-bit grey and tRNS are expanded, 16-bit samples are cut to 8 and grey is copied
    // into RGB. A 255 alpha byte is appended where none exists, so every colour type ends as 4
    // bytes per pixel. Interlace handling lets png_read_image assemble the passes.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Confirms that the transforms gave exactly RGBA8 rows, so each row pointer below covers one
    // w*4-byte row of rgba.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected layout");
    r->rgba.resize(size_t(w) * h * 4);
    r->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        r->rows[y] = r->rgba.data() + size_t(y) * w * 4;
    png_read_image(png, r->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    // The conversion runs after libpng is destroyed, so no jump can happen here. Each RGBA quad is
    // repacked with its alpha passed first to argb.
    r->out.pixels = Pixmap(int(w), int(h));
    const uint8_t* p = r->rgba.data();
    for (uint32_t& px : r->out.pixels.pixels) {
        px = argb(p[3], p[0], p[1], p[2]);
        p += 4;
    }
    return true;
}

// Appends each chunk libpng emits to the caller's vector.
void pngWrite(png_structp png, png_bytep src, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), src, src + n);
}

void pngFlush(png_structp) {}

struct PngWriter {
    std::vector<uint8_t>* out;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
};

// The rows must already point into wr->rgba, as encodePng sets them up. The image is written as
// 8-bit RGBA without interlacing.
bool pngEncodeInto(const Pixmap& pm, PngWriter* wr) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, wr->out, pngWrite, pngFlush);
    png_set_IHDR(png, info, pm.width, pm.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, wr->rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG

struct JpegError {
    // mgr must stay the first member, because jpegFail casts libjpeg's err pointer back to
    // JpegError to find jump.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
    // Replaces libjpeg's default error_exit, which ends the process, with a jump to the setjmp of
    // the decode or encode function.
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

struct JpegReader {
    JpegError err;
    jpeg_decompress_struct cinfo;
    std::vector<uint8_t> row;
    DecodedImage out;
};

// err is hooked up before jpeg_create_decompress, since creation itself can fail.
bool jpegDecodeInto(JpegReader* r, const uint8_t* data, size_t size) {
    r->cinfo.err = jpeg_std_error(&r->err.mgr);
    r->err.mgr.error_exit = jpegFail;
    r->err.mgr.emit_message = jpegQuiet;
    if (setjmp(r->err.jump)) {
        jpeg_destroy_decompress(&r->cinfo);
        return false;
    }
    jpeg_create_decompress(&r->cinfo);
    jpeg_mem_src(&r->cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&r->cinfo, TRUE) != JPEG_HEADER_OK)
        jpegFail(reinterpret_cast<j_common_ptr>(&r->cinfo));
    // CMYK and YCCK sources are refused, as are sizes that sizeAllowed rejects, before any
    // scanline memory is set aside.
    if (r->cinfo.jpeg_color_space == JCS_CMYK || r->cinfo.jpeg_color_space == JCS_YCCK ||
        !sizeAllowed(r->cinfo.image_width, r->cinfo.image_height))
        jpegFail(reinterpret_cast<j_common_ptr>(&r->cinfo));
    r->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&r->cinfo);
    // Guards the 3-byte rows that the loop below copies from.
    if (r->cinfo.output_components != 3) jpegFail(reinterpret_cast<j_common_ptr>(&r->cinfo));
    int w = int(r->cinfo.output_width), h = int(r->cinfo.output_height);
    r->out.pixels = Pixmap(w, h);
    r->row.resize(size_t(w) * 3);
    while (r->cinfo.output_scanline < r->cinfo.output_height) {
        // output_scanline is the row about to be read, so y gives its place in the pixmap.
        int y = int(r->cinfo.output_scanline);
        JSAMPROW rowPtr = r->row.data();
        if (jpeg_read_scanlines(&r->cinfo, &rowPtr, 1) != 1)
            jpegFail(reinterpret_cast<j_common_ptr>(&r->cinfo));
        const uint8_t* p = r->row.data();
        uint32_t* dst = &r->out.pixels.pixels[size_t(y) * w];
        for (int x = 0; x < w; ++x, p += 3)
            dst[x] = argb(255, p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&r->cinfo);
    jpeg_destroy_decompress(&r->cinfo);
    return true;
}

struct JpegWriter {
    JpegError err;
    jpeg_compress_struct cinfo;
    std::vector<uint8_t> row;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// in_color_space is set before jpeg_set_defaults, which chooses its settings from it. Alpha is
// dropped: each pixel is written as its red, green and blue bytes only.
bool jpegEncodeInto(const Pixmap& pm, int quality, JpegWriter* wr) {
    wr->cinfo.err = jpeg_std_error(&wr->err.mgr);
    wr->err.mgr.error_exit = jpegFail;
    wr->err.mgr.emit_message = jpegQuiet;
    if (setjmp(wr->err.jump)) {
        jpeg_destroy_compress(&wr->cinfo);
        return false;
    }
    jpeg_create_compress(&wr->cinfo);
    // buffer starts null, so libjpeg allocates and grows the output itself; encodeJpeg frees it
    // whichever way this returns.
    jpeg_mem_dest(&wr->cinfo, &wr->buffer, &wr->size);
    wr->cinfo.image_width = JDIMENSION(pm.width);
    wr->cinfo.image_height = JDIMENSION(pm.height);
    wr->cinfo.input_components = 3;
    wr->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&wr->cinfo);
    jpeg_set_quality(&wr->cinfo, quality, TRUE);
    jpeg_start_compress(&wr->cinfo, TRUE);
    while (wr->cinfo.next_scanline < wr->cinfo.image_height) {
        // next_scanline is the row libjpeg expects next, so src advances one pixmap row per call.
        const uint32_t* src = &pm.pixels[size_t(wr->cinfo.next_scanline) * pm.width];
        uint8_t* p = wr->row.data();
        for (int x = 0; x < pm.width; ++x) {
            *p++ = uint8_t(redOf(src[x]));
            *p++ = uint8_t(greenOf(src[x]));
            *p++ = uint8_t(blueOf(src[x]));
        }
        JSAMPROW rowPtr = wr->row.data();
        jpeg_write_scanlines(&wr->cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(&wr->cinfo);
    jpeg_destroy_compress(&wr->cinfo);
    return true;
}

// The pixel count must equal width times height, so the row arithmetic in both encoders stays
// within pm.pixels.
bool validPixmap(const Pixmap& pm) {
    return sizeAllowed(pm.width, pm.height) && pm.pixels.size() == size_t(pm.width) * pm.height;
}

} // namespace

std::optional<DecodedImage> decodePng(const uint8_t* data, size_t size) {
    // Data shorter than 8 bytes is refused without being read.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
    auto r = std::make_unique<PngReader>();
    r->data = data;
    r->size = size;
    if (!pngDecodeInto(r.get())) return std::nullopt;
    return std::move(r->out);
}

std::optional<DecodedImage> decodeJpeg(const uint8_t* data, size_t size) {
    // A JPEG starts with the FF D8 marker and the FF of the marker after it; anything else is
    // refused before libjpeg sees it.
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return std::nullopt;
    auto r = std::make_unique<JpegReader>();
    if (!jpegDecodeInto(r.get(), data, size)) return std::nullopt;
    return std::move(r->out);
}

std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size) {
    // Anything without the PNG signature goes to decodeJpeg, which applies its own check, so data
    // of neither kind gives nullopt.
    if (size >= 8 && png_sig_cmp(data, 0, 8) == 0) return decodePng(data, size);
    return decodeJpeg(data, size);
}

bool encodePng(const Pixmap& pm, std::vector<uint8_t>& out) {
    if (!validPixmap(pm)) return false;
    auto wr = std::make_unique<PngWriter>();
    wr->out = &out;
    wr->rgba.resize(pm.pixels.size() * 4);
    uint8_t* p = wr->rgba.data();
    for (uint32_t px : pm.pixels) {
        *p++ = uint8_t(redOf(px));
        *p++ = uint8_t(greenOf(px));
        *p++ = uint8_t(blueOf(px));
        *p++ = uint8_t(alphaOf(px));
    }
    wr->rows.resize(pm.height);
    for (int y = 0; y < pm.height; ++y)
        wr->rows[y] = wr->rgba.data() + size_t(y) * pm.width * 4;
    // pngWrite only appends, so out is emptied first; after a failure it may hold part of a
    // stream.
    out.clear();
    return pngEncodeInto(pm, wr.get());
}

bool encodeJpeg(const Pixmap& pm, int quality, std::vector<uint8_t>& out) {
    if (!validPixmap(pm)) return false;
    auto wr = std::make_unique<JpegWriter>();
    wr->row.resize(size_t(pm.width) * 3);
    // Quality is clamped to 1..100: 0 becomes 1 and 150 becomes 100.
    bool ok = jpegEncodeInto(pm, quality < 1 ? 1 : quality > 100 ? 100 : quality, wr.get());
    // out is replaced only on success, so a failed encode leaves it as it was.
    if (ok) out.assign(wr->buffer, wr->buffer + wr->size);
    std::free(wr->buffer); // jpeg_mem_dest allocates with malloc
    return ok;
}

} // namespace orvalis::platform::detail
