// Drawing text with the glyphs of the stand-in's rasterizer: SDL2_ttf's on
// Linux (text_ttf.cpp), the browser's in a web page
// (platform/web/backend_web.cpp). Each rasterizer keeps its glyphs in the
// one form below and supplies LoadGlyphs and GlyphOf; the drawing itself is
// the same for both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The bytes a rasterizer has glyphs for: printable ASCII.
constexpr int FirstGlyph = 32;
constexpr int LastGlyph = 126;
constexpr int GlyphCount = LastGlyph - FirstGlyph + 1;

// Where the glyph of the byte c is among them: a byte with none is drawn as
// a space.
inline int GlyphSlot(unsigned char c) {
    return (c >= FirstGlyph && c <= LastGlyph) ? c - FirstGlyph : 0;
}

// Rows of at least 16 bytes, 0 past the width, as BlitText reads them.
constexpr int MinimumGlyphStride = 16;

// One glyph rasterized once: 1 where it is drawn, in rows of stride bytes.
struct Glyph {
    std::vector<uint8_t> ink;
    int width = 0;
    int height = 0;
    int advance = 0;
    int stride = MinimumGlyphStride;

    const uint8_t* Row(int row) const { return ink.data() + static_cast<size_t>(row) * stride; }
};

// The rasterizer's part: whether it has glyphs at all (tried once), and,
// once it has, the glyph of the byte c.
bool LoadGlyphs();
const Glyph& GlyphOf(unsigned char c);

// Draws the text's glyphs into an 8-bit page in one palette index, clipped
// to width x height; false when no font could be loaded.
bool DrawText(const char* text, int length, int x, int y, uint8_t index, uint8_t* pixels, int pitch,
              int width, int height);

}  // namespace platform
