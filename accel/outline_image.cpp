#include "accel/outline_image.h"

#include <algorithm>
#include <cmath>

#include "display/drawing_target.h"
#include "display/raster.h"

namespace {

constexpr uint8_t Covered = 0xFF;

// A bound on the rounding of a sum of magnitude at most m (m >= 1): half
// an ulp of the largest double of m's binade.
double HalfUlpBound(double m) {
    int exponent = 0;
    std::frexp(m, &exponent);
    return std::ldexp(1.0, exponent - 54);
}

// How near c, on the screen and at or above 0, lies to a whole number,
// into room, if it is not one. c - trunc(c) is exact there.
void NoteRoom(double c, int32_t truncated, double& room) {
    double fraction = c - truncated;
    if (fraction != 0) {
        room = std::min(room, std::min(fraction, 1.0 - fraction));
    }
}

}  // namespace

void OutlineImage::NoteStep(const Vec2& step) {
    if (!holds) {
        return;
    }
    constexpr double Largest = 0x1p20;
    if (!(std::fabs(step.x) <= Largest && std::fabs(step.y) <= Largest) ||
        step.x != std::trunc(step.x) || step.y != std::trunc(step.y)) {
        holds = false;
        return;
    }
    shiftX += static_cast<int64_t>(step.x);
    shiftY += static_cast<int64_t>(step.y);
    // Every coordinate was on the screen, within 640 of 0, when the image
    // was drawn, and has moved by the shift since, give or take less than
    // 1: its sum has at most this magnitude.
    if (roomX < 1) {
        driftX += HalfUlpBound(641.0 + std::fabs(static_cast<double>(shiftX)));
    }
    if (roomY < 1) {
        driftY += HalfUlpBound(641.0 + std::fabs(static_cast<double>(shiftY)));
    }
    if (driftX >= roomX || driftY >= roomY) {
        holds = false;
    }
}

bool OutlineImage::Holds() const {
    return holds && stamp.Pitch() == lockedPitch && stamp.OnScreenAt(shiftX, shiftY);
}

bool OutlineImage::WorthMaking() {
    if (restFrames > 0) {
        --restFrames;
        return false;
    }
    return true;
}

void OutlineImage::Stamp(unsigned char* buffer) const {
    stamp.Put(buffer, shiftX, shiftY, colour);
}

void OutlineImage::Begin() {
    left = ScreenWidth;
    top = ScreenHeight;
    right = -1;
    bottom = -1;
    roomX = 2;
    roomY = 2;
    driftX = 0;
    driftY = 0;
    shiftX = 0;
    shiftY = 0;
    holds = false;
    intoImage = PixelStamp::Fits(lockedPitch);
}

void OutlineImage::Take(const Edge& edge, unsigned char* buffer) {
    if (intoImage) {
        if (left > right) {
            colour = edge.colour;
        }
        const double x0 = edge.start.x;
        const double y0 = edge.start.y;
        const double x1 = edge.end.x;
        const double y1 = edge.end.y;
        // At or above 0, truncation is the floor, which moves with whole
        // steps; a NaN fails every test.
        if (edge.colour == colour && x0 >= 0 && x0 < ScreenWidth && y0 >= 0 && y0 < ScreenHeight &&
            x1 >= 0 && x1 < ScreenWidth && y1 >= 0 && y1 < ScreenHeight) {
            int32_t px0 = static_cast<int32_t>(x0);
            int32_t py0 = static_cast<int32_t>(y0);
            int32_t px1 = static_cast<int32_t>(x1);
            int32_t py1 = static_cast<int32_t>(y1);
            NoteRoom(x0, px0, roomX);
            NoteRoom(x1, px1, roomX);
            NoteRoom(y0, py0, roomY);
            NoteRoom(y1, py1, roomY);
            left = std::min({left, px0, px1});
            right = std::max({right, px0, px1});
            top = std::min({top, py0, py1});
            bottom = std::max({bottom, py0, py1});
            RasterLine(px0, py0, px1, py1, Covered, PixelStamp::RecordingPage(), ScreenWidth);
            return;
        }
        Flush(buffer);
    }
    edge.Draw(buffer);
}

void OutlineImage::Flush(unsigned char* buffer) {
    if (left <= right) {
        stamp.Clear(lockedPitch);
        stamp.TakeFromPage(left, top, right, bottom);
        stamp.Put(buffer, 0, 0, colour);
    }
    intoImage = false;
}

// Ten frames is long enough that trying costs little beside drawing, and
// short enough that an outline back on the screen soon has its image.
void OutlineImage::Finish(unsigned char* buffer) {
    if (intoImage) {
        Flush(buffer);
        holds = left <= right;
    } else {
        restFrames = 10;
    }
}
