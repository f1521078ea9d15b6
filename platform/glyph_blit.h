// Drawing a line of text from glyphs rasterized once, in one palette
// index, clipped to the page: the part of the text overlay that every
// rasterizer of the stand-in shares.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            long column = first;
#if defined(__SSE2__)
            // A row of at most sixteen pixels with sixteen bytes of the
            // page from its start: one blend, the bytes past the glyph
            // kept as they were.
            if (last - first <= 16 && penX + first + 16 <= width) {
                uint8_t inkRow[16] = {};
                std::memcpy(inkRow, ink + first, static_cast<size_t>(last - first));
                __m128i blank = _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(inkRow)), _mm_setzero_si128());
                auto* at = reinterpret_cast<__m128i*>(out + penX + first);
                __m128i old = _mm_loadu_si128(at);
                __m128i ink16 = _mm_set1_epi8(static_cast<char>(index));
                _mm_storeu_si128(
                    at, _mm_or_si128(_mm_and_si128(blank, old), _mm_andnot_si128(blank, ink16)));
                column = last;
            }
#endif
            for (; column < last; ++column) {
                uint8_t& pixel = out[penX + column];
                pixel = ink[column] != 0 ? index : pixel;
            }
        }
        penX += glyph.advance;
    }
}

}  // namespace platform
