/*
 * Holds the one drawing target all drawing shares, null until a buffer is locked.
 */
#include "display/drawing_target.h"

unsigned char* lockedPixels = nullptr;
int32_t lockedPitch = 0;
