/*
 * Feeds the rasterizer's glyphs to the shared blitter, once they are loaded.
 */
#include "platform/stand_in/glyph_text.h"

#include "platform/stand_in/glyph_blit.h"

namespace platform {

bool DrawText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height) {
    // A failed load leaves the page untouched.
    if (!LoadGlyphs()) {
        return false;
    }
    BlitText(text, length, x, y, index, pixels, pitch, width, height, GlyphOf);
    return true;
}

}  // namespace platform
