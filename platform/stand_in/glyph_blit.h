// Drawing a line of text from glyphs rasterized once, in one palette
// index, clipped to the page: the part of the text overlay that every
// rasterizer of the stand-in shares.
#pragma once

#include <cstdint>

#include "platform/common/cpu_path.h"
#if defined(POLYHIT_X86_PATHS)
#include <emmintrin.h>
#endif

namespace platform {

// glyphOf(c) gives the glyph of the byte c: its width, height and advance,
// and Row(row), the row's pixels, 1 where the glyph is drawn, in at least
// 16 bytes with 0 past the width. A row wholly on the page is blended at
// once from those bytes; a clipped one pixel by pixel, without a branch
// each: which pixels a glyph inks follows no pattern a branch predictor
// could learn.
template <class GlyphOf>
void BlitText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height, GlyphOf glyphOf) {
#if defined(POLYHIT_X86_PATHS)
    const bool sse2 = CpuPathInUse() >= CpuPath::Sse2;
    const __m128i ink16 = _mm_set1_epi8(static_cast<char>(index));
#endif
    long penX = x;
    for (int i = 0; i < length; ++i) {
        const auto& glyph = glyphOf(static_cast<unsigned char>(text[i]));
        long first = penX < 0 ? -penX : 0;
        long last = width - penX < glyph.width ? width - penX : glyph.width;
#if defined(POLYHIT_X86_PATHS)
        // Sixteen bytes of the page from the row's start, the bytes past
        // the glyph kept as they were.
        const bool whole =
            sse2 && first == 0 && last == glyph.width && glyph.width <= 16 && penX + 16 <= width;
#endif
        for (int row = 0; row < glyph.height && first < last; ++row) {
            long py = static_cast<long>(y) + row;
            if (py < 0 || py >= height) {
                continue;
            }
            const uint8_t* ink = glyph.Row(row);
            uint8_t* out = pixels + py * pitch;
#if defined(POLYHIT_X86_PATHS)
            if (whole) {
                __m128i blank = _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink)), _mm_setzero_si128());
                auto* at = reinterpret_cast<__m128i*>(out + penX);
                __m128i old = _mm_loadu_si128(at);
                _mm_storeu_si128(
                    at, _mm_or_si128(_mm_and_si128(blank, old), _mm_andnot_si128(blank, ink16)));
                continue;
            }
#endif
            for (long column = first; column < last; ++column) {
                uint8_t& pixel = out[penX + column];
                pixel = ink[column] != 0 ? index : pixel;
            }
        }
        penX += glyph.advance;
    }
}

}  // namespace platform
