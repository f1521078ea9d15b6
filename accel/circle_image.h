// CircleImage: the pixels a circle's outline covered when it was last
// drawn, kept so that later frames can stamp them where the circle has
// moved to instead of taking a square root for every column again.
//
// That is exact while the centre has moved by whole pixels, exactly, and
// the radius is the same: every column's offset from the centre, and with
// it the column's height, is then what it was, and every row, as well as
// the first and the last column, is its old value plus the move unless
// rounding that sum carries it across a whole number. Only a value lying
// within rounding's reach of a whole number can be carried, and whether
// it is depends only on the power of two the moved value lies under; the
// image keeps the range of moves within which every such value keeps its
// pixel. It is made only where the whole circle is on the screen, at or
// above 0, where truncation is the floor.
#pragma once

#include <cstdint>

#include "display/pixel_stamp.h"

// The whole moves, least to most, after which an image still holds.
struct MoveRange {
    int64_t least = -(int64_t{1} << 20);
    int64_t most = int64_t{1} << 20;
    bool Holds(int64_t move) const { return move >= least && move <= most; }
};

class CircleImage {
  public:
    // RasterCircle(centreX, centreY, radius, colour, buffer), to the
    // pixel, with the drawing target's pitch: stamped while the image
    // holds; otherwise drawn, making a new image when one can be made.
    void Draw(double centreX, double centreY, double radius, int colour, unsigned char* buffer);

  private:
    // A new image of the circle, or false when none can be made.
    bool Make(double centreX, double centreY, double radius);

    PixelStamp stamp;
    bool made = false;
    // The circle the image was made of.
    double madeX = 0;
    double madeY = 0;
    double madeRadius = 0;
    // The moves of the centre, per axis, within which every value lying
    // at rounding's reach of a whole number keeps its pixel.
    MoveRange xMoves;
    MoveRange yMoves;
    // Frames left to draw without an image after one could not be made:
    // making one costs a few drawings, and the next frames would most
    // likely fail the same way.
    int32_t restFrames = 0;
};
