// Reading back what the programs record: indexed PNG files and the
// simulation tools' raw frames, and the palette every recording must carry.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/rgb.h"

namespace e2e {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr size_t PageBytes = static_cast<size_t>(Width) * Height;

// The palette indices the programs draw with.
constexpr uint8_t CounterIndex = 63;
constexpr uint8_t EdgeIndex = 120;

// The fixed palette: four ramps of 64 entries, red, green, blue and grey,
// each from 0 up to 252 in steps of 4.
inline image::Rgb PaletteEntry(int index) {
    uint8_t level = static_cast<uint8_t>((index % 64) * 4);
    switch (index / 64) {
        case 0:
            return {level, 0, 0};
        case 1:
            return {0, level, 0};
        case 2:
            return {0, 0, level};
        default:
            return {level, level, level};
    }
}

struct IndexedImage {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = -1;
    std::vector<image::Rgb> palette;
    std::vector<uint8_t> pixels;  // width * height indices, row by row
};

// False, with the reason, when the file is not a readable PNG.
inline bool ReadPng(const std::string& path, IndexedImage& image, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        error = "libpng: out of memory";
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        error = path + ": not a valid PNG";
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    image.palette.clear();
    if (png_get_PLTE(png, info, &entries, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            image.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
        }
    }
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> data(rowBytes * static_cast<size_t>(image.height));
    rows.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] = data.data() + rowBytes * static_cast<size_t>(y);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (image.colourType != PNG_COLOR_TYPE_PALETTE || image.bitDepth != 8 ||
        rowBytes < static_cast<size_t>(image.width)) {
        image.pixels = std::move(data);
        return true;  // the caller's checks say what is wrong
    }
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        std::copy(
            data.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(y)),
            data.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(y)) + image.width,
            image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width);
    }
    return true;
}

// The first palette entry that is not the program's, or -1.
inline int FirstWrongPaletteEntry(const std::vector<image::Rgb>& palette) {
    if (palette.size() != 256) {
        return static_cast<int>(palette.size());
    }
    for (int i = 0; i < 256; ++i) {
        if (palette[static_cast<size_t>(i)] != PaletteEntry(i)) {
            return i;
        }
    }
    return -1;
}

// The smallest rectangle holding every pixel of `index`; empty when none.
struct Box {
    int left = Width;
    int top = Height;
    int right = -1;  // inclusive
    int bottom = -1;
    bool empty() const { return right < 0; }
};

inline std::string Describe(const Box& box) {
    if (box.empty()) {
        return "(none)";
    }
    return "x " + std::to_string(box.left) + ".." + std::to_string(box.right) + ", y " +
           std::to_string(box.top) + ".." + std::to_string(box.bottom);
}

inline Box BoxOf(const uint8_t* page, uint8_t index) {
    Box box;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (page[y * Width + x] == index) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

}  // namespace e2e
