// How a double becomes a pixel coordinate: truncation toward zero,
// saturated to the signed 32-bit range so that no value is undefined
// behaviour. NaN has no pixel.
#pragma once

#include <cstdint>

inline bool ToPixel(double value, int32_t& pixel) {
    if (value != value) {
        return false;
    }
    if (value >= 2147483647.0) {
        pixel = INT32_MAX;
    } else if (value <= -2147483648.0) {
        pixel = INT32_MIN;
    } else {
        pixel = static_cast<int32_t>(value);
    }
    return true;
}
