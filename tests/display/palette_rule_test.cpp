// The fixed palette: four ramps of 64 entries, each from black in steps of
// 4 up to 252.
#include "display/palette_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PaletteCase {
    int index;
    image::Rgb colour;
};

TEST(PaletteColour, RampEntries) {
    const std::vector<PaletteCase> cases = {
        {0, {0, 0, 0}},   {1, {4, 0, 0}},         {61, {244, 0, 0}},  {63, {252, 0, 0}},
        {64, {0, 0, 0}},  {65, {0, 4, 0}},        {120, {0, 224, 0}}, {127, {0, 252, 0}},
        {128, {0, 0, 0}}, {129, {0, 0, 4}},       {191, {0, 0, 252}}, {192, {0, 0, 0}},
        {193, {4, 4, 4}}, {255, {252, 252, 252}},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index);
        EXPECT_EQ(PaletteColour(c.index), c.colour);
    }
}

}  // namespace
