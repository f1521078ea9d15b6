// The fixed palette: four ramps of 64 entries (red, green, blue, grey),
// each rising from black in steps of 4 to 252.
#pragma once

#include "image/rgb.h"

image::Rgb PaletteColour(int index);
