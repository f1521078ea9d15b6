/*
 * Derives a colour from the index's low eight bits alone, so 256 wraps to entry 0.
 */
#include "display/palette_rule.h"

image::Rgb PaletteColour(int index) {
    uint8_t level = static_cast<uint8_t>(4 * (index & 63));
    // Index 70 gives ramp 1 and level 4 * 6 = 24, so {0, 24, 0}.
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
