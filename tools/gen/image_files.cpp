/*
 * Turns an RgbaImage into PNG or JPEG bytes held in memory, through libpng and libjpeg. Each
 * encoder arms a setjmp before its library can report an error, so a library failure jumps back
 * into the function, which frees what the library allocated and throws std::runtime_error instead.
 */
#include "image_files.hpp"

#include <png.h>
// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <stdexcept>

namespace orvalis::gen {

Bytes encodePng(const RgbaImage& img) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When png is null, info is also null, so this one test covers a failure of either call.
    if (!info) throw std::runtime_error("libpng: out of memory");
    Bytes out;
    // libpng longjmps here on any error in the calls below; the structs are destroyed before the
    // throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    // The callback appends each chunk libpng emits to out, found through the io pointer, so
    // nothing is written to disk.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, img.width, img.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&img.rgba[size_t(y) * img.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

} // namespace

Bytes encodeJpeg(const RgbaImage& img, int quality) {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    // error_exit must not return. The cast holds because mgr is the first member of JpegErrors, so
    // c->err also points at the jump buffer beside it.
    errors.mgr.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1);
    };
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    std::vector<JSAMPLE> row(size_t(img.width) * 3);
    // Armed before jpeg_create_compress; mem may already hold libjpeg's buffer, so it is freed
    // here too.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(mem);
        throw std::runtime_error("libjpeg: encoding failed");
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = JDIMENSION(img.width);
    cinfo.image_height = JDIMENSION(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that must be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Alpha is skipped and each channel raised to 12: the pixel (0, 5, 200, 255) becomes (12,
        // 12, 200).
        const uint8_t* src = &img.rgba[size_t(cinfo.next_scanline) * img.width * 4];
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = std::max<uint8_t>(12, src[x * 4 + c]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Copied out before the destination buffer is freed.
    Bytes out(mem, mem + memSize);
    jpeg_destroy_compress(&cinfo);
    free(mem);
    return out;
}

} // namespace orvalis::gen
