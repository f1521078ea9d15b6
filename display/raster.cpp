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

// ceil(2^32 / b) for every extent of a line on the screen: a division per
// line would cost more than most lines' pixels. Filled when the program
// starts rather than stored in it, which keeps the page's download small.
struct ReciprocalTable {
    uint64_t of[ScreenWidth];
    ReciprocalTable() : of{} {
        for (uint64_t b = 1; b < ScreenWidth; ++b) {
            of[b] = ((uint64_t{1} << 32) + b - 1) / b;
        }
    }
};
const ReciprocalTable Reciprocals;

// The stepping loop, for lines whose end points are both on the screen.
// Rows and columns skip the error term; lines of at most one step never
// come here (RasterShortLine draws them).
void SteppingLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int colour, unsigned char* buffer,
                  int32_t pitch) {
    unsigned char* p = buffer + static_cast<int64_t>(y0) * pitch + x0;
    unsigned char value = static_cast<unsigned char>(colour);
    int32_t dx = x1 - x0;
    int32_t dy = y1 - y0;
    *p = value;
    int64_t xStep = 1;
    if (dx < 0) {
        xStep = -1;
        dx = -dx;
    }
    int64_t yStep = pitch;
    if (dy < 0) {
        yStep = -yStep;
        dy = -dy;
    }
    if (dy == 0 || dx == 0) {
        int64_t step = dy == 0 ? xStep : yStep;
        for (int32_t i = std::max(dx, dy); i > 0; --i) {
            p += step;
            *p = value;
        }
        return;
    }
    // Pixel k (1..n) lies k major steps and offset(k) minor steps from the
    // start, where offset(k) = floor((k * a - 1) / b) + bias is the count of
    // minor steps the error term of the stepping loop takes by then:
    //   x-major (error += dy; over dx it steps y): a = dy, b = dx, bias 0,
    //     n = dx, so the end point's row is never reached;
    //   y-major (error += dx; over 0 it steps x): a = dx, b = dy, bias 1,
    //     n = dy, ending on the end point.
    // The division is a multiplication by ceil(2^32 / b), exact here: the
    // dividend is below 2^19 and the reciprocal's excess below b < 2^10, so
    // their product stays under 2^32. With no branch on the error term the
    // loop runs at the same speed whatever the slope.
    int64_t majorStep = xStep;
    int64_t minorStep = yStep;
    uint32_t a = static_cast<uint32_t>(dy);
    uint32_t b = static_cast<uint32_t>(dx);
    int64_t bias = 0;
    if (dx <= dy) {
        majorStep = yStep;
        minorStep = xStep;
        a = static_cast<uint32_t>(dx);
        b = static_cast<uint32_t>(dy);
        bias = 1;
    }
    const uint64_t reciprocal = Reciprocals.of[b];
    unsigned char* q = p + bias * minorStep;
    uint64_t numerator = static_cast<uint64_t>(a) - 1;  // k * a - 1 for k = 1
    for (uint32_t k = 1; k <= b; ++k) {
        q += majorStep;
        int64_t offset = static_cast<int64_t>((numerator * reciprocal) >> 32);
        q[offset * minorStep] = value;
        numerator += a;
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
        if (!RasterShortLine(x0, y0, x1, y1, colour, buffer, pitch)) {
            SteppingLine(x0, y0, x1, y1, colour, buffer, pitch);
        }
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

// Columns whose rows are those of another: when the centre's x is a whole
// or half number, x - centreX is exact for every column, so the columns c
// and sum - c (sum = 2 centreX) have offsets of one magnitude, the same
// square root and the same rows. Only columns in [low, high] are so drawn;
// none when low > high.
struct Mirror {
    int64_t sum = 0;
    int64_t low = 1;
    int64_t high = 0;
};

// Columns from..to of the scan, all on the screen. In each column x the
// rows are centreY + h and centreY - h, h = sqrt(r2 - (x - centreX)^2),
// truncated toward zero; a row shows when it is in [0, 480), which is when
// its value is in (-1, 480). A column without a real height has a NaN h,
// and a NaN row value shows nowhere, as it has no pixel. Each value is
// rounded as in the one-column rule. With rowsShow the caller has shown
// that every row with a real height is on the screen, so only that is
// tested.
template <bool rowsShow>
void CircleColumns(int32_t from, int32_t to, double centreX, double centreY, double r2, int colour,
                   unsigned char* buffer, int32_t pitch) {
    unsigned char value = static_cast<unsigned char>(colour);
    for (int32_t x = from; x <= to; ++x) {
        double offset = x - centreX;
        double inner = r2 - offset * offset;
        if (!(inner >= 0)) {
            continue;  // no real height in this column
        }
        double h = std::sqrt(inner);
        double rows[2] = {centreY + h, centreY - h};
        for (double row : rows) {
            if (rowsShow || (row > -1 && row < ScreenHeight)) {
                buffer[static_cast<int64_t>(static_cast<int32_t>(row)) * pitch + x] = value;
            }
        }
    }
}

// Columns from..to, and with them the columns sum - c in mirror's range.
template <bool rowsShow>
void ScanColumns(int32_t from, int32_t to, double centreX, double centreY, double r2, int colour,
                 unsigned char* buffer, int32_t pitch, Mirror mirror = Mirror{}) {
    auto columns = CircleColumns<rowsShow>;
    columns(from, to, centreX, centreY, r2, colour, buffer, pitch);
    if (mirror.low <= mirror.high) {
        int64_t low = std::max<int64_t>(mirror.low, mirror.sum - to);
        int64_t high = std::min<int64_t>(mirror.high, mirror.sum - from);
        if (low <= high) {
            columns(static_cast<int32_t>(low), static_cast<int32_t>(high), centreX, centreY, r2,
                    colour, buffer, pitch);
        }
    }
}

// The last column of a run from x to last that lies left of right (the
// circle's right end, which the scan never reaches); below x when none.
int32_t LastColumnBefore(double right, int32_t x, int32_t last) {
    if (!(right > x)) {
        return x - 1;
    }
    if (right > last) {
        return last;
    }
    // x < right <= last: an integer column is left of right when it is
    // left of ceil(right).
    return static_cast<int32_t>(std::ceil(right)) - 1;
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
    if (first >= ScreenWidth) {
        return;
    }
    // No row's h exceeds reach (rounding keeps r2 - offset^2 <= r2, and the
    // square root and the sums are monotonic), so when both extreme rows
    // are on the screen every row with a real height is.
    double reach = std::sqrt(r2);
    if (centreY + reach < ScreenHeight && centreY - reach > -1) {
        int32_t last = LastColumnBefore(centreX + radius, first, ScreenWidth - 1);
        double twice = centreX * 2;
        if (twice == std::trunc(twice) && std::fabs(centreX) < 0x1p40) {
            // The columns left of the centre, each with its mirror image on
            // the right; then the right columns whose image is off the scan.
            Mirror mirror;
            mirror.sum = static_cast<int64_t>(twice);
            // In 64 bits: the centre may lie far beyond the int range.
            int64_t middle = static_cast<int64_t>(std::floor(centreX));
            int64_t leftEnd = std::min<int64_t>(last, middle);
            mirror.low = std::max<int64_t>(leftEnd + 1, first);
            mirror.high = last;
            if (first <= leftEnd) {
                ScanColumns<true>(first, static_cast<int32_t>(leftEnd), centreX, centreY, r2,
                                  colour, buffer, lockedPitch, mirror);
            }
            int64_t rightStart = std::max<int64_t>(mirror.low, mirror.sum - first + 1);
            if (rightStart <= last) {
                ScanColumns<true>(static_cast<int32_t>(rightStart), last, centreX, centreY, r2,
                                  colour, buffer, lockedPitch);
            }
            return;
        }
        ScanColumns<true>(first, last, centreX, centreY, r2, colour, buffer, lockedPitch);
        return;
    }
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
        int32_t stop = LastColumnBefore(right, x, last);
        ScanColumns<false>(x, stop, centreX, centreY, r2, colour, buffer, lockedPitch);
        x = std::max(x, stop + 1);
        if (!(x < right) || last >= ScreenWidth - 1) {
            return;
        }
        next = last + 1;
    }
}
