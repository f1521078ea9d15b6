// Text from rasterized glyphs: inked pixels only, in the one index, and
// clipped to the page on every side without touching a byte beyond it,
// on every processor path.
#include "platform/stand_in/glyph_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/each_cpu_path.h"

namespace {

// A 3 x 4 glyph that inks an irregular pattern, with an advance of 4, in
// rows of sixteen bytes as a rasterizer keeps them.
struct TestGlyph {
    int width = 3;
    int height = 4;
    int advance = 4;
    uint8_t ink[4][16] = {{1, 0, 1}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}};
    const uint8_t* Row(int row) const { return ink[row]; }
};

TEST(BlitText, InksTheGlyphsPixelsClippedToThePage) {
    // A page narrower than sixteen pixels, and pages wide enough for
    // whole glyph rows to be blended at once: with two guard bytes after
    // every row, and with none, where a blend past the last row's end
    // would leave the buffer (as the sanitizer build sees).
    const std::vector<std::pair<int, int>> widePlaces = {
        {0, 0}, {-2, 1}, {17, 2}, {20, 0}, {24, 3}, {25, 0}, {26, 2}, {33, 5}, {39, -3}};
    const struct {
        int width, height, guard;
        std::vector<std::pair<int, int>> places;
    } pages[] = {
        {7, 5, 2, {{0, 0}, {-2, -1}, {-5, 0}, {5, 3}, {6, 4}, {7, 0}, {-9, 0}, {2, -4}, {1, 5}}},
        {40, 6, 2, widePlaces},
        {40, 6, 0, widePlaces},
    };
    constexpr uint8_t Background = 3;
    constexpr uint8_t Index = 200;
    const TestGlyph glyph;
    ForEachCpuPath([&](CpuPath) {
        for (const auto& sheet : pages) {
            const int Width = sheet.width;
            const int Height = sheet.height;
            const int Pitch = Width + sheet.guard;
            for (const auto& [atX, atY] : sheet.places) {
                SCOPED_TRACE(::testing::Message()
                             << Width << " wide, text at " << atX << ", " << atY);
                std::vector<uint8_t> page(static_cast<size_t>(Pitch * Height), Background);
                platform::BlitText("ab", 2, atX, atY, Index, page.data(), Pitch, Width, Height,
                                   [&](unsigned char) -> const TestGlyph& { return glyph; });
                for (int y = 0; y < Height; ++y) {
                    for (int x = 0; x < Pitch; ++x) {
                        bool inked = false;
                        for (int g = 0; g < 2; ++g) {
                            int column = x - atX - g * glyph.advance;
                            int row = y - atY;
                            inked = inked ||
                                    (x < Width && column >= 0 && column < glyph.width && row >= 0 &&
                                     row < glyph.height && glyph.Row(row)[column] != 0);
                        }
                        EXPECT_EQ(page[static_cast<size_t>(y * Pitch + x)],
                                  inked ? Index : Background)
                            << "pixel " << x << ", " << y;
                    }
                }
            }
        }
    });
}

}  // namespace
