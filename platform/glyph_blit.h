// Drawing a line of text from glyphs rasterized once, in one palette
// index, clipped to the page: the part of the text overlay that every
// rasterizer of the stand-in shares.
#pragma once

#include <cstdint>

namespace platform {

// glyphOf(c) gives the glyph of the byte c: its width, height and advance,
// and Row(row), the row's width bytes, 1 where the glyph is drawn. A row
// is clipped once, and its pixels are chosen without a branch each: which
// pixels a glyph inks follows no pattern a branch predictor could learn.
template <class GlyphOf>
void BlitText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height, GlyphOf glyphOf) {
    long penX = x;
    for (int i = 0; i < length; ++i) {
        const auto& glyph = glyphOf(static_cast<unsigned char>(text[i]));
        long first = penX < 0 ? -penX : 0;
        long last = width - penX < glyph.width ? width - penX : glyph.width;
        for (int row = 0; row < glyph.height && first < last; ++row) {
            long py = static_cast<long>(y) + row;
            if (py < 0 || py >= height) {
                continue;
            }
            const uint8_t* ink = glyph.Row(row);
            uint8_t* out = pixels + py * pitch;
            for (long column = first; column < last; ++column) {
                uint8_t& pixel = out[penX + column];
                pixel = ink[column] != 0 ? index : pixel;
            }
        }
        penX += glyph.advance;
    }
}

}  // namespace platform
