// Software raster primitives writing palette indices into an 8-bit buffer:
// pixel (x, y) is the byte at buffer + y * pitch + x.
//
// Every primitive clips: of the pixels its unclipped rule gives, exactly
// those with 0 <= x < ScreenWidth and 0 <= y < ScreenHeight are written and
// no other byte is touched. A clipped line or circle costs about what is
// visible of it, not its full length.
#pragma once

#include <cstdint>

constexpr int32_t ScreenWidth = 640;
constexpr int32_t ScreenHeight = 480;

// Integer stepping line from (x0, y0); the x-major branch never reaches the
// end point's row, the y-major branch ends exactly on (x1, y1). Returns 1.
int RasterLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
               int32_t pitch);

// RasterLine for a line of at most one step whose end points the caller
// has seen to be on the screen: such a line lands on its end point in both
// branches. Most edges of a detailed outline are such, so they take no
// call. False, with nothing drawn, for a longer line.
inline bool RasterShortLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour,
                            unsigned char* buffer, int32_t pitch) {
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    if (static_cast<uint32_t>(dx + 1) > 2 || static_cast<uint32_t>(dy + 1) > 2) {
        return false;
    }
    unsigned char* p = buffer + static_cast<int64_t>(y0) * pitch + x0;
    p[0] = static_cast<unsigned char>(colour);
    p[dx + static_cast<int64_t>(dy) * pitch] = static_cast<unsigned char>(colour);
    return true;
}

// One pixel in the colour's low byte. Returns 1.
int RasterPixel(int32_t x, int32_t y, int colour, unsigned char* buffer, int32_t pitch);

// Circle outline scanned column by column, two pixels per column, with the
// pitch of the drawing target. A column with no real height (left of the
// circle) gets nothing, and so does a NaN centre or radius.
void RasterCircle(double centreX, double centreY, double radius, int colour, unsigned char* buffer);
