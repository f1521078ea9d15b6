// A 640 x 480 page (pitch 640) with guard bytes before and after it, made
// the drawing target. Any guard byte a frame changed ends the run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"

class GuardedPage {
  public:
    static constexpr size_t GuardSize = 4096;
    static constexpr size_t PageSize = static_cast<size_t>(ScreenWidth) * ScreenHeight;

    GuardedPage() : bytes_(GuardSize + PageSize + GuardSize) {
        for (size_t i = 0; i < GuardSize; ++i) {
            bytes_[i] = Pattern(i);
            bytes_[GuardSize + PageSize + i] = Pattern(i);
        }
    }

    unsigned char* pixels() { return bytes_.data() + GuardSize; }

    // Locks the page as the raster primitives' target.
    void Lock() {
        lockedPixels = pixels();
        lockedPitch = ScreenWidth;
    }

    void Unlock() { lockedPixels = nullptr; }

    // Aborts, naming the first changed byte, when a guard was written.
    void CheckGuards(const char* when) const {
        for (size_t i = 0; i < GuardSize; ++i) {
            if (bytes_[i] != Pattern(i)) {
                Report(when, "before", GuardSize - i);
            }
            if (bytes_[GuardSize + PageSize + i] != Pattern(i)) {
                Report(when, "after", i + 1);
            }
        }
    }

  private:
    // A pattern no palette index run would leave by chance.
    static unsigned char Pattern(size_t i) { return static_cast<unsigned char>(0xA5 ^ (i * 37)); }

    [[noreturn]] static void Report(const char* when, const char* side, size_t distance) {
        std::fprintf(stderr, "guard byte %zu bytes %s the page changed %s\n", distance, side, when);
        std::abort();
    }

    std::vector<unsigned char> bytes_;
};
