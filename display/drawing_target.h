// The drawing target: the buffer currently open for drawing. The display
// sets both when it locks the back buffer and clears lockedPixels when it
// unlocks; the raster primitives and the scene only read them.
#pragma once

#include <cstdint>

extern unsigned char* lockedPixels;
extern int32_t lockedPitch;
