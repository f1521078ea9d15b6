#include "display/raster.h"

#include <algorithm>
#include <cmath>

#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"

namespace {

bool OnScreen(int64_t x, int64_t y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

void Put(int64_t x, int64_t y, int colour, unsigned char* buffer, int32_t pitch) {
    buffer[y * pitch + x] = static_cast<unsigned char>(colour);
}

// The stepping loop, for lines whose end points are both on the screen.
void SteppingLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
                  int32_t pitch) {
    unsigned char* p = buffer + static_cast<int64_t>(y0) * pitch + x0;
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    int32_t xStep = 1;
    if (dx < 0) {
        xStep = -1;
        dx = -dx;
    }
    int32_t yStep = pitch;
    if (dy < 0) {
        yStep = -pitch;
        dy = -dy;
    }
    int32_t error = 0;
    unsigned char value = static_cast<unsigned char>(colour);
    if (dx > dy) {
        for (int32_t i = 0; i <= dx; ++i) {
            *p = value;
            error += dy;
            if (error > dx) {
                error -= dx;
                p += yStep;
            }
            p += xStep;
        }
    } else {
        for (int32_t i = 0; i <= dy; ++i) {
            *p = value;
            error += dx;
            if (error > 0) {
                error -= dy;
                p += xStep;
            }
            p += yStep;
        }
    }
}

// The range of k in [0, n] for which origin + step * k lies in [0, size).
bool VisibleSteps(int64_t origin, int step, int64_t n, int64_t size, int64_t& first,
                  int64_t& last) {
    if (step > 0) {
        first = -origin;
        last = size - 1 - origin;
    } else {
        first = origin - (size - 1);
        last = origin;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n);
    return first <= last;
}

// The same pixels as the stepping loop, each found from its index k by the
// closed form of the loop, so only the visible part is walked. Products
// stay below 2^64: k and both extents are below 2^32.
void ClippedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
                 int32_t pitch) {
    int64_t dx = static_cast<int64_t>(x1) - x0;
    int64_t dy = static_cast<int64_t>(y1) - y0;
    int xStep = dx >= 0 ? 1 : -1;
    int yStep = dy >= 0 ? 1 : -1;
    uint64_t adx = static_cast<uint64_t>(dx >= 0 ? dx : -dx);
    uint64_t ady = static_cast<uint64_t>(dy >= 0 ? dy : -dy);
    int64_t first = 0;
    int64_t last = 0;
    if (adx > ady) {
        // Row offset: the count of j >= 1 with j * dx < k * dy.
        if (!VisibleSteps(x0, xStep, static_cast<int64_t>(adx), ScreenWidth, first, last)) {
            return;
        }
        for (int64_t k = first; k <= last; ++k) {
            uint64_t kdy = static_cast<uint64_t>(k) * ady;
            int64_t m = kdy == 0 ? 0 : static_cast<int64_t>((kdy - 1) / adx);
            int64_t x = x0 + xStep * k;
            int64_t y = y0 + yStep * m;
            if (OnScreen(x, y)) {
                Put(x, y, colour, buffer, pitch);
            }
        }
    } else {
        // Column offset: ceil(k * dx / dy).
        if (!VisibleSteps(y0, yStep, static_cast<int64_t>(ady), ScreenHeight, first, last)) {
            return;
        }
        for (int64_t k = first; k <= last; ++k) {
            uint64_t kdx = static_cast<uint64_t>(k) * adx;
            int64_t c = kdx == 0 ? 0 : static_cast<int64_t>((kdx - 1) / ady + 1);
            int64_t x = x0 + xStep * c;
            int64_t y = y0 + yStep * k;
            if (OnScreen(x, y)) {
                Put(x, y, colour, buffer, pitch);
            }
        }
    }
}

}  // namespace

int RasterLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
               int32_t pitch) {
    if (OnScreen(x0, y0) && OnScreen(x1, y1)) {
        SteppingLine(x0, y0, x1, y1, colour, buffer, pitch);
    } else {
        ClippedLine(x0, y0, x1, y1, colour, buffer, pitch);
    }
    return 1;
}

int RasterPixel(int32_t x, int32_t y, int colour, unsigned char* buffer, int32_t pitch) {
    if (OnScreen(x, y)) {
        Put(x, y, colour, buffer, pitch);
    }
    return 1;
}

void RasterCircle(double centreX, double centreY, double radius, int colour,
                  unsigned char* buffer) {
    double r2 = radius * radius;
    int32_t left = 0;
    if (!ToPixel(centreX - radius, left)) {
        return;
    }
    double right = centreX + radius;
    // Columns left of the screen are visited by the scan but show nothing.
    for (int32_t x = std::max<int32_t>(left, 0); x < ScreenWidth && x < right; ++x) {
        double offset = x - centreX;
        double inner = r2 - offset * offset;
        if (!(inner >= 0)) {
            continue;  // no real height in this column
        }
        double h = std::sqrt(inner);
        int32_t row = 0;
        if (ToPixel(centreY + h, row)) {
            RasterPixel(x, row, colour, buffer, lockedPitch);
        }
        if (ToPixel(centreY - h, row)) {
            RasterPixel(x, row, colour, buffer, lockedPitch);
        }
    }
}
