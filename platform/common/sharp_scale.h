// Shows the 640 x 480 page at any size with sharp pixels: the picture of
// the page scaled up by a whole factor and then smoothly (bilinearly) down
// to the size asked for, computed straight from the 8-bit page so that an
// output rectangle can be drawn alone, where the page changed.
//
// Promises: Draw over any rectangles that together cover the Reach of every
// page pixel that changed gives, pixel for pixel, what
// DrawSharpByLargeImage gives for the whole page. Pixels are 32-bit and are
// blended byte by byte, so any channel order works. Refuses: nothing is
// checked per call; rectangles must lie inside the configured output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of pixels: columns [x0, x1), rows [y0, y1).
struct PixelArea {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Where the page goes in an output of width x height: with integerScale
// the largest whole factor that fits, else (or where none fits) exactly
// 4:3, so that every page pixel is as wide as it is high; centred. factor
// is the whole factor the page is scaled up by before the smooth step down
// to the page's size; 0 where no smooth step is needed (a whole factor, or
// with integerScale).
struct PageFit {
    PixelArea page;
    int factor = 0;
};
PageFit FitPage(int width, int height, bool integerScale);

class SharpScale {
  public:
    // An output of width x height pixels (each at least 1), from the page
    // up by factor (at least 1).
    void Configure(int width, int height, int factor);

    int Width() const { return static_cast<int>(columns_.size()); }
    int Height() const { return static_cast<int>(rows_.size()); }

    // The output pixels whose colour depends on the page's pixels in area.
    PixelArea Reach(const PixelArea& page) const;

    // Writes the output pixels of area; out is the output's pixel (0, 0).
    // colours maps the page's bytes to output pixels.
    void Draw(const uint8_t* page, ptrdiff_t pitch, const uint32_t* colours, uint8_t* out,
              ptrdiff_t outPitch, const PixelArea& area);

  private:
    // One output column or row: the two page columns (or rows) it is
    // blended from and the weight of the second, in 256ths.
    struct Tap {
        int first;
        int second;
        uint32_t weight;
    };
    static std::vector<Tap> Taps(int size, int pageSize, int factor);
    // For each page index, the first output that reads it or one after
    // it (second: true), or the first that reads only ones after it.
    static std::vector<int> Bounds(const std::vector<Tap>& taps, int pageSize, bool second);

    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<int> columnsFrom_;
    std::vector<int> columnsBefore_;
    std::vector<int> rowsFrom_;
    std::vector<int> rowsBefore_;
    std::vector<uint32_t> across_[2];  // page rows blended across, reused
};

// The same picture made the long way, as a slow twin: the whole page up by
// factor into an image of its own, then every output pixel filtered from
// its two nearest columns and rows of that image.
void DrawSharpByLargeImage(const uint8_t* page, ptrdiff_t pitch, const uint32_t* colours, int width,
                           int height, int factor, uint8_t* out, ptrdiff_t outPitch);

}  // namespace platform
