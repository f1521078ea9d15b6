// PixelStamp: the pixels of one colour that a drawing covered, kept so
// that a later frame can put them down again, moved by whole pixels, for
// about a store a pixel instead of drawing again. When that gives exactly
// the pixels drawing again would is for the owner to decide.
//
// Sparse drawings (outlines, circles) are kept as one offset a pixel, in
// row order; dense ones as a mask of their box, blended sixteen pixels at
// a time. Either way, a stamp never holds more bytes than its box has.
#pragma once

#include <cstdint>
#include <vector>

#include "display/raster.h"

class PixelStamp {
  public:
    // A blank page (all 0) of the screen's size and pitch, shared by every
    // stamp, to draw a recording into in any other value: one recording
    // is made at a time, and taking it blanks the page again.
    static unsigned char* RecordingPage();

    // Whether buffers of this pitch can be stamped: offsets are 32-bit.
    static bool Fits(int32_t pitch) { return pitch >= ScreenWidth && pitch <= (1 << 22); }

    // Empties the stamp, for buffers of the given pitch (one that fits).
    void Clear(int32_t pitch);
    // Adds pixel (x, y), on the screen; the same pixel twice is harmless.
    void Add(int32_t x, int32_t y);
    // Adds the recording page's drawn pixels within the box (inclusive,
    // on the screen) and blanks the page there. A stamp takes one box.
    void TakeFromPage(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // The pitch of the buffers the stamp is for.
    int32_t Pitch() const { return pitch_; }
    // Whether every kept pixel, moved by (dx, dy), is on the screen (so
    // when none is kept).
    bool OnScreenAt(int64_t dx, int64_t dy) const {
        return left_ > right_ || (left_ + dx >= 0 && right_ + dx < ScreenWidth && top_ + dy >= 0 &&
                                  bottom_ + dy < ScreenHeight);
    }

    // Puts colour at every kept pixel, moved by (dx, dy), into buffer,
    // which has the stamp's pitch. Every moved pixel must be on the screen.
    void Put(unsigned char* buffer, int64_t dx, int64_t dy, uint8_t colour) const;

  private:
    uint32_t OffsetOf(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(static_cast<int64_t>(y) * pitch_ + x);
    }
    // Widens the bounds to the box.
    void Cover(int32_t left, int32_t top, int32_t right, int32_t bottom);

    int32_t pitch_ = 0;
    // The bounds of the kept pixels, inclusive; none when left > right.
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = -1;
    int32_t bottom_ = -1;
    // Sparse: y * pitch + x of each pixel.
    std::vector<uint32_t> offsets_;
    // Dense: the box's rows, 0xFF where covered, width bytes each.
    std::vector<uint8_t> mask_;
    int32_t maskLeft_ = 0;
    int32_t maskTop_ = 0;
    int32_t maskWidth_ = 0;
    int32_t maskHeight_ = 0;
};
