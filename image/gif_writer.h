// Writes an animated GIF of 8-bit pages that loops forever, for the capture
// backend: one palette, and each frame only a rectangle of the page (the
// part that changed), drawn over the frame before. Every failure closes the
// file; a writer that is not open takes frames and writes nothing.
// Depends on: giflib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/rgb.h"

struct GifFileType;

namespace image {

class GifWriter {
  public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    // Makes path, or empties it, with the permissions of any new file
    // (which giflib's own open would narrow to the owner). False, with a
    // reason in error, when it cannot.
    bool Open(const std::string& path, std::string& error);

    // Writes the screen: width x height pixels in the palette, looping
    // forever. Once, before the first frame; false, with a reason in error,
    // when it cannot be written.
    bool Start(int width, int height, const Rgb palette[256], std::string& error);

    // Adds the rectangle at (left, top) of width x height of the page (rows
    // of pitch bytes, from its top left pixel), shown for delay hundredths
    // of a second. False, with a reason in error, when it cannot be
    // written.
    bool AddFrame(const uint8_t* page, ptrdiff_t pitch, int left, int top, int width, int height,
                  int delay, std::string& error);

    // Ends the file; false, with a reason in error, when it cannot be ended.
    bool Close(std::string& error);

  private:
    bool Failed(std::string& error);

    std::string path_;
    GifFileType* gif_ = nullptr;
};

}  // namespace image
