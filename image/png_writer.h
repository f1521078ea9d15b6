// Writes one 8-bit page as an indexed PNG with a 256-entry palette, for
// the capture backend and the simulation tools alike.
// Depends on: libpng.
#pragma once

#include <cstdint>
#include <string>

#include "image/rgb.h"

namespace image {

// False, with a reason in error, when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const uint8_t* page, int width, int height, int pitch,
                     const Rgb palette[256], std::string& error);

}  // namespace image
