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

// One line's pixels k = first..last, for the clipped case. Pixel k lies
// at (x0, y0) + k * major + offset(k) * minor, where offset(k) is
// floor((k * a - 1) / b) + bias when k * a > 0 and 0 when it is 0
// (a <= b): the stepping loop's closed form. Offsets never fall as k
// grows, and only those in [lowOffset, highOffset] put the minor axis on
// the screen.
struct LineWalk {
    int64_t x0, y0;
    int64_t majorX, majorY;
    int64_t minorX, minorY;
    uint64_t a, b;
    int64_t bias;
    int64_t lowOffset, highOffset;
};

int64_t OffsetAt(const LineWalk& w, int64_t k) {
    uint64_t ka = static_cast<uint64_t>(k) * w.a;
    return ka == 0 ? 0 : static_cast<int64_t>((ka - 1) / w.b) + w.bias;
}

void PutIfOnScreen(int64_t x, int64_t y, int colour, unsigned char* buffer, int32_t pitch) {
    if (OnScreen(x, y)) {
        Put(x, y, colour, buffer, pitch);
    }
}

// Steps before the minor axis reaches the screen are skipped by bisection
// and the walk ends where it leaves, so only visible pixels are walked.
// Only the first offset needs a division; the rest follow from the
// remainder, as the stepping loop's error term does. Products stay below
// 2^64: k and both extents are below 2^32. The walk is taken by value so
// its fields stay in registers through the loop.
void WalkLine(const LineWalk w, int64_t first, int64_t last, int colour, unsigned char* buffer,
              int32_t pitch) {
    if (OffsetAt(w, first) < w.lowOffset) {
        int64_t below = first;     // offset still short of the screen
        int64_t above = last + 1;  // offset on or past it, or past the end
        while (above - below > 1) {
            int64_t middle = below + (above - below) / 2;
            if (OffsetAt(w, middle) >= w.lowOffset) {
                above = middle;
            } else {
                below = middle;
            }
        }
        first = above;
    }
    // Pixel 0 stands apart: the remainder below describes k * a - 1, which
    // exists only for k >= 1. Its offset 0 is on the screen's side here.
    int64_t k = first;
    if (k == 0) {
        PutIfOnScreen(w.x0, w.y0, colour, buffer, pitch);
        ++k;
    }
    if (k > last) {
        return;
    }
    // With a == 0 every offset is 0: rest stays 0, below b (b >= 1 here).
    int64_t offset = OffsetAt(w, k);
    uint64_t rest = w.a != 0 ? (static_cast<uint64_t>(k) * w.a - 1) % w.b : 0;
    int64_t x = w.x0 + k * w.majorX + offset * w.minorX;
    int64_t y = w.y0 + k * w.majorY + offset * w.minorY;
    for (int64_t steps = last - k; steps >= 0 && offset <= w.highOffset; --steps) {
        PutIfOnScreen(x, y, colour, buffer, pitch);
        x += w.majorX;
        y += w.majorY;
        rest += w.a;  // below 2 * b, as a <= b
        if (rest >= w.b) {
            rest -= w.b;
            x += w.minorX;
            y += w.minorY;
            ++offset;
        }
    }
}

// The same pixels as the stepping loop, found from the loop's closed form,
// so only the visible part is walked.
void ClippedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
                 int32_t pitch) {
    int64_t dx = static_cast<int64_t>(x1) - x0;
    int64_t dy = static_cast<int64_t>(y1) - y0;
    int xStep = dx >= 0 ? 1 : -1;
    int yStep = dy >= 0 ? 1 : -1;
    int64_t adx = dx >= 0 ? dx : -dx;
    int64_t ady = dy >= 0 ? dy : -dy;
    int64_t first = 0;
    int64_t last = 0;
    int64_t low = 0;
    int64_t high = 0;
    if (adx > ady) {
        // Row offset: the count of j >= 1 with j * dx < k * dy.
        if (!VisibleSteps(x0, xStep, adx, ScreenWidth, first, last) ||
            !VisibleSteps(y0, yStep, ady, ScreenHeight, low, high)) {
            return;
        }
        WalkLine({x0, y0, xStep, 0, 0, yStep, static_cast<uint64_t>(ady),
                  static_cast<uint64_t>(adx), 0, low, high},
                 first, last, colour, buffer, pitch);
    } else {
        // Column offset: ceil(k * dx / dy).
        if (!VisibleSteps(y0, yStep, ady, ScreenHeight, first, last) ||
            !VisibleSteps(x0, xStep, adx, ScreenWidth, low, high)) {
            return;
        }
        WalkLine({x0, y0, 0, yStep, xStep, 0, static_cast<uint64_t>(adx),
                  static_cast<uint64_t>(ady), 1, low, high},
                 first, last, colour, buffer, pitch);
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

namespace {

// One column of the scan: its two rows, when they are on the screen.
void CircleColumn(int32_t x, double centreX, double centreY, double r2, int colour,
                  unsigned char* buffer) {
    double offset = x - centreX;
    double inner = r2 - offset * offset;
    if (!(inner >= 0)) {
        return;  // no real height in this column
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

struct ColumnSpan {
    double from;
    double to;
};

// Adds the columns whose height h can fall within [low, high] to spans: h
// falls as |x - centreX| grows, so they form two runs, one on each side.
// The runs are widened well beyond what rounding can move a column.
int HeightBandColumns(double centreX, double radius, double r2, double low, double high,
                      double slack, ColumnSpan* spans) {
    low = std::max(low, 0.0);
    high = std::min(high, radius);
    if (!(low <= high)) {
        return 0;
    }
    double nearest = std::sqrt(std::max(0.0, r2 - high * high)) - slack;
    double farthest = std::sqrt(std::max(0.0, r2 - low * low)) + slack;
    nearest = std::max(nearest, 0.0);
    spans[0] = {centreX - farthest, centreX - nearest};
    spans[1] = {centreX + nearest, centreX + farthest};
    return 2;
}

}  // namespace

void RasterCircle(double centreX, double centreY, double radius, int colour,
                  unsigned char* buffer) {
    double r2 = radius * radius;
    int32_t left = 0;
    if (!ToPixel(centreX - radius, left)) {
        return;
    }
    double right = centreX + radius;
    int32_t first = std::max<int32_t>(left, 0);
    // Only the columns whose rows can reach the screen are scanned: a row
    // centreY + h is visible for h in (-1 - centreY, 480 - centreY), a row
    // centreY - h for h in (centreY - 480, centreY + 1). So a huge circle
    // costs what shows of it.
    ColumnSpan spans[4];
    double slack = 4 + 1e-6 * (std::fabs(radius) + std::fabs(centreY));
    int count = HeightBandColumns(centreX, radius, r2, -1 - centreY - slack,
                                  ScreenHeight - centreY + slack, slack, spans);
    count += HeightBandColumns(centreX, radius, r2, centreY - ScreenHeight - slack,
                               centreY + 1 + slack, slack, spans + count);
    bool exact = true;
    for (int i = 0; i < count; ++i) {
        exact = exact && spans[i].from == spans[i].from && spans[i].to == spans[i].to;
    }
    if (!exact) {
        count = 1;  // a bound that is not a number: scan every column
        spans[0] = {-1.0, static_cast<double>(ScreenWidth)};
    }
    // Each column once, in order, over the union of the spans.
    int32_t next = first;
    for (;;) {
        double start = ScreenWidth;
        for (int i = 0; i < count; ++i) {
            if (spans[i].to >= next && spans[i].from < start) {
                start = std::max(spans[i].from, static_cast<double>(next));
            }
        }
        if (!(start < ScreenWidth)) {
            return;
        }
        int32_t x = std::max(next, static_cast<int32_t>(std::floor(start)));
        double end = start;
        for (int i = 0; i < count; ++i) {
            if (spans[i].from <= end + 1 && spans[i].to > end) {
                end = spans[i].to;
                i = -1;  // a wider end may join another span: look again
            }
        }
        int32_t last = static_cast<int32_t>(std::min(std::ceil(end), ScreenWidth - 1.0));
        for (; x <= last && x < right; ++x) {
            CircleColumn(x, centreX, centreY, r2, colour, buffer);
        }
        if (!(x < right) || last >= ScreenWidth - 1) {
            return;
        }
        next = last + 1;
    }
}
