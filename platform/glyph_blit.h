// Drawing a line of text from glyphs rasterized once, in one palette
// index, clipped to the page: the part of the text overlay that every
// rasterizer of the stand-in shares.
#pragma once

#include <cstdint>

namespace platform {

// glyphOf(c) gives the glyph of the byte c: its width, height and advance,
// and Inked(row, column), true where the glyph is drawn.
template <class GlyphOf>
void BlitText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height, GlyphOf glyphOf) {
    long penX = x;
    for (int i = 0; i < length; ++i) {
        const auto& glyph = glyphOf(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < glyph.height; ++row) {
            long py = static_cast<long>(y) + row;
            if (py < 0 || py >= height) {
                continue;
            }
            for (int column = 0; column < glyph.width; ++column) {
                long px = penX + column;
                if (px >= 0 && px < width && glyph.Inked(row, column)) {
                    pixels[py * pitch + px] = index;
                }
            }
        }
        penX += glyph.advance;
    }
}

}  // namespace platform
