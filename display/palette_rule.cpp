/*
 * Computes a colour from its index alone: bits 6 and 7 pick the ramp, the low six the level.
 */
#include "display/palette_rule.h"

PaletteRgb PaletteColour(int index) {
    unsigned char level = static_cast<unsigned char>(4 * (index & 63));
    // Index 130 gives level 8 in ramp 2, so {0, 0, 8}; the mask makes 256 wrap to entry 0.
    switch ((index >> 6) & 3) {
        case 0:
            return {level, 0, 0};
        case 1:
            return {0, level, 0};
        case 2:
            return {0, 0, level};
        default:
            return {level, level, level};
    }
}
