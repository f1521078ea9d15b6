// Text from rasterized glyphs: inked pixels only, in the one index, and
// clipped to the page on every side without touching a byte beyond it.
#include "platform/glyph_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 3 x 4 glyph that inks an irregular pattern, with an advance of 4.
struct TestGlyph {
    int width = 3;
    int height = 4;
    int advance = 4;
    uint8_t ink[12] = {1, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1};
    const uint8_t* Row(int row) const { return ink + row * width; }
};

TEST(BlitText, InksTheGlyphsPixelsClippedToThePage) {
    constexpr int Width = 7;
    constexpr int Height = 5;
    constexpr int Pitch = 9;  // two guard bytes after every row
    constexpr uint8_t Background = 3;
    constexpr uint8_t Index = 200;
    const TestGlyph glyph;
    const struct {
        int x, y;
    } places[] = {{0, 0}, {-2, -1}, {-5, 0}, {5, 3}, {6, 4}, {7, 0}, {-9, 0}, {2, -4}, {1, 5}};
    for (const auto& at : places) {
        SCOPED_TRACE(::testing::Message() << "text at " << at.x << ", " << at.y);
        std::vector<uint8_t> page(Pitch * Height, Background);
        platform::BlitText("ab", 2, at.x, at.y, Index, page.data(), Pitch, Width, Height,
                           [&](unsigned char) -> const TestGlyph& { return glyph; });
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Pitch; ++x) {
                bool inked = false;
                for (int g = 0; g < 2; ++g) {
                    int column = x - at.x - g * glyph.advance;
                    int row = y - at.y;
                    inked =
                        inked || (x < Width && column >= 0 && column < glyph.width && row >= 0 &&
                                  row < glyph.height && glyph.Row(row)[column] != 0);
                }
                EXPECT_EQ(page[y * Pitch + x], inked ? Index : Background)
                    << "pixel " << x << ", " << y;
            }
        }
    }
}

}  // namespace
