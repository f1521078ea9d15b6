// A colour of 8 bits a channel: a palette entry of the display, of a PNG or
// GIF written, or of an image read back. It lives here, at the bottom, as
// everything that names a colour may include image/: the display's palette
// rule, the capture backend, the tools and the tests. This header needs no
// library.
#pragma once

#include <cstdint>

namespace image {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;

    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

}  // namespace image
