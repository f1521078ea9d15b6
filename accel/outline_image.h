// OutlineImage: the pixels a polygon's edges covered when they were last
// drawn, kept so that later frames can stamp them where the polygon has
// moved to instead of drawing every edge again.
//
// That is exact only while every edge's truncated end points have moved by
// the same whole pixels as the polygon. Velocities are whole, so a move
// adds whole numbers to every coordinate; such an addition is exact, or
// rounds by at most half an ulp of the sum. The image keeps, for each
// axis, how close a coordinate that is not a whole number lay to a whole
// number when the image was drawn, and adds up a bound on the rounding of
// every move since: while the bound stays below that distance, no
// truncation can differ from its old value plus the move. Whole-number
// coordinates never round, as long as they stay far below 2^53.
//
// Only the drawing itself differs: the edges' end points still take every
// move, one addition at a time, as without the image.
#pragma once

#include <cstdint>

#include "display/pixel_stamp.h"
#include "geometry/vec2.h"
#include "scene/edge.h"

class OutlineImage {
  public:
    // A move of the polygon by step, made after the image was drawn.
    void NoteStep(const Vec2& step);

    // True when stamping the image where the moves since have taken it
    // gives exactly the pixels that drawing every edge now would, into a
    // buffer of the drawing target's pitch.
    bool Holds() const;
    // False for a while after an image could not be made whole (an edge
    // off the screen), as the next frames would most likely fail as well:
    // the edges are then drawn without one.
    bool WorthMaking();
    // The image, moved, into buffer with the drawing target's pitch, as
    // the edges themselves are drawn.
    void Stamp(unsigned char* buffer) const;

    // Drawing every edge again, in list order, makes a new image: Begin,
    // then Take for each edge once its end points are up to date, then
    // Finish. The edges are drawn into the image while they can be and
    // straight into buffer after the first that cannot (an end off the
    // screen or below 0, or another colour), with the image so far put
    // into buffer first, so the order of the colours is kept. The image is
    // drawn on the shared recording page, so no other recording may come
    // between Begin and Finish.
    void Begin();
    void Take(const Edge& edge, unsigned char* buffer);
    void Finish(unsigned char* buffer);

  private:
    // Puts the image drawn so far into buffer and sends the rest of the
    // edges there.
    void Flush(unsigned char* buffer);

    // The covered pixels, in screen positions at the time of drawing.
    PixelStamp stamp;
    // The bounds of the pixels being recorded, inclusive; none when left
    // > right.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;
    uint8_t colour = 0;
    // While the edges go into the image, between Begin and Finish.
    bool intoImage = false;
    // Whether the image can be stamped, and the whole pixels it has moved.
    bool holds = false;
    int64_t shiftX = 0;
    int64_t shiftY = 0;
    // The nearest any coordinate that is not a whole number came to one,
    // per axis (2 when there is none), and the bound on the rounding since.
    double roomX = 2;
    double roomY = 2;
    double driftX = 0;
    double driftY = 0;
    // Frames left to draw without an image after one could not be made.
    int32_t restFrames = 0;
};
