#include "accel/circle_image.h"

#include <algorithm>
#include <cmath>

#include "display/drawing_target.h"
#include "display/raster.h"

namespace {

// The rounding error of sum = a + b, exactly (the two-sum of Knuth): as
// long as nothing overflows, a + b = sum + error.
double SumError(double a, double b, double sum) {
    double bPart = sum - a;
    double aPart = sum - bPart;
    return (a - aPart) + (b - bPart);
}

// Narrows range to the whole moves of a after which value, the rounded
// a + b, keeps its pixel: truncates to its old pixel plus the move, and,
// with columnsLeft, also keeps which whole columns lie left of it (is a
// whole number after the move exactly when it was one before). Values
// stay in [0, 1024) on the screen, where rounding moves a sum by at most
// 2^-44 and never across a whole number (those are doubles). The two-sum
// gives the exact sum, which moves by the move exactly; only a sum within
// rounding's reach of a whole number n, on the side where rounding onto n
// changes the pixel, depends on where it moves to. Rows through a vertex
// the circle was fitted to are such sums. Rounding lands on the moved n'
// when the sum lies within half the spacing of doubles on that side of
// n', p 2^-53 for the power of two p next below n' (at or below, for the
// side above n'): it does from some p on, and not below it. False when
// the value lies too close to 0 for that.
bool NarrowMoves(double a, double b, double value, bool columnsLeft, MoveRange& range) {
    double error = SumError(a, b, value);
    double whole = std::nearbyint(value);
    double offset = value - whole;  // exact: the two are within a factor of 2, or whole is 0
    double side = offset != 0 ? offset : error;  // the exact sum's side of whole
    bool changes = columnsLeft ? side > 0 : side < 0;
    if (!changes || std::fabs(offset + error) > 0x1p-43) {
        return true;
    }
    if (whole < 2) {
        return false;
    }
    const int64_t n = static_cast<int64_t>(whole);
    range.least = std::max<int64_t>(range.least, 2 - n);
    // The least p at which the exact distance, offset + error, is at most
    // half a spacing; each bound is exact, offset and half being a few
    // bits wide at most 2^-42.
    int64_t onto = 0;
    for (int64_t p = 1; p <= 512 && onto == 0; p *= 2) {
        double half = std::ldexp(static_cast<double>(p), -53);
        if (error <= half - offset && error >= -half - offset) {
            onto = p;
        }
    }
    if (onto == 0) {
        return true;  // never rounded onto a whole number below 1024
    }
    // n' lies next to onto or above (n' >= onto for the side above n',
    // n' > onto below it) exactly where rounding lands on n'; it did on n
    // exactly when value is whole.
    int64_t firstOnto = columnsLeft ? onto : onto + 1;
    if (offset == 0) {
        range.least = std::max(range.least, firstOnto - n);
    } else {
        range.most = std::min(range.most, firstOnto - 1 - n);
    }
    return true;
}

// Whether to is exactly from plus a whole number of at most 2^20, into
// move.
bool WholeMove(double from, double to, int64_t& move) {
    double d = to - from;
    if (!(std::fabs(d) <= 0x1p20) || d != std::trunc(d)) {
        return false;
    }
    if (from + d != to || SumError(from, d, to) != 0) {
        return false;
    }
    move = static_cast<int64_t>(d);
    return true;
}

}  // namespace

void CircleImage::Draw(double centreX, double centreY, double radius, int colour,
                       unsigned char* buffer) {
    const uint8_t value = static_cast<uint8_t>(colour);
    int64_t dx = 0;
    int64_t dy = 0;
    if (made && radius == madeRadius && stamp.Pitch() == lockedPitch &&
        WholeMove(madeX, centreX, dx) && WholeMove(madeY, centreY, dy) && xMoves.Holds(dx) &&
        yMoves.Holds(dy) && stamp.OnScreenAt(dx, dy)) {
        stamp.Put(buffer, dx, dy, value);
        return;
    }
    if (restFrames > 0) {
        --restFrames;
    } else if (Make(centreX, centreY, radius)) {
        stamp.Put(buffer, 0, 0, value);
        return;
    } else {
        restFrames = 30;
    }
    RasterCircle(centreX, centreY, radius, colour, buffer);
}

bool CircleImage::Make(double centreX, double centreY, double radius) {
    made = false;
    xMoves = MoveRange{};
    yMoves = MoveRange{};
    if (!PixelStamp::Fits(lockedPitch)) {
        return false;
    }
    // The scan of RasterCircle, value for value. No row's height exceeds
    // reach, so the rows lie between the two extremes.
    const double r2 = radius * radius;
    const double reach = std::sqrt(r2);
    const double low = centreX - radius;
    const double high = centreX + radius;
    if (!(low >= 0 && high <= ScreenWidth && centreY - reach >= 0 &&
          centreY + reach < ScreenHeight) ||
        !NarrowMoves(centreX, -radius, low, false, xMoves) ||
        !NarrowMoves(centreX, radius, high, true, xMoves)) {
        return false;
    }
    stamp.Clear(lockedPitch);
    for (int32_t x = static_cast<int32_t>(low); x < high; ++x) {
        double offset = x - centreX;
        double inner = r2 - offset * offset;
        if (!(inner >= 0)) {
            continue;  // no real height in this column
        }
        double h = std::sqrt(inner);
        double lower = centreY + h;
        double upper = centreY - h;
        if (!NarrowMoves(centreY, h, lower, false, yMoves) ||
            !NarrowMoves(centreY, -h, upper, false, yMoves)) {
            return false;
        }
        stamp.Add(x, static_cast<int32_t>(lower));
        stamp.Add(x, static_cast<int32_t>(upper));
    }
    madeX = centreX;
    madeY = centreY;
    madeRadius = radius;
    made = true;
    return true;
}
