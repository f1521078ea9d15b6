/*
 * Turns a page of palette indices into a PNG in one pass: open the file, set up libpng, describe
 * the header, palette and rows, write, then flush. The file closes itself on every return, while
 * the libpng structs are destroyed by hand on each path.
 */
#include "image/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace image {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool WriteIndexedPng(const std::string& path, const uint8_t* page, int width, int height, int pitch,
                     const Rgb palette[256], std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Also covers a failed png, since info is then null; the destroy call accepts a null png.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = path + ": cannot set up libpng";
        return false;
    }
    // Sized before setjmp, so that a libpng error jumping back there skips no construction and the
    // vector is still freed on return.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": cannot write the image";
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
    }
    png_set_PLTE(png, info, colours, 256);
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(page + static_cast<ptrdiff_t>(y) * pitch);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Forces buffered bytes out while a failure can still be reported; FileCloser ignores what
    // fclose returns.
    if (std::fflush(file.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace image
