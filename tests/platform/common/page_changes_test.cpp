// What changed on the page is found in runs of whole 8-pixel words over
// the band's changed rows, nothing changed is missed, and what was found
// is not found again.
#include "platform/common/page_changes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::PageChanges;
using platform::PageHeight;
using platform::PageWidth;
using platform::PixelArea;

struct Pixel {
    int x, y;
};

struct Case {
    const char* name;
    std::vector<Pixel> changed;
    // {band, x0, y0, x1, y1} of every run expected, in order.
    std::vector<std::vector<int>> runs;
};

const Case Cases[] = {
    {"top left corner", {{0, 0}}, {{0, 0, 0, 8, 1}}},
    {"bottom right corner", {{639, 479}}, {{59, 632, 479, 640, 480}}},
    {"two pixels of neighbouring words make one run", {{7, 3}, {8, 5}}, {{0, 0, 3, 16, 6}}},
    {"a word between makes two runs", {{0, 9}, {16, 9}}, {{1, 0, 9, 8, 10}, {1, 16, 9, 24, 10}}},
    {"rows either side of a band line",
     {{100, 7}, {100, 8}},
     {{0, 96, 7, 104, 8}, {1, 96, 8, 104, 9}}},
};

class PageChangesTest : public ::testing::TestWithParam<Case> {};

TEST_P(PageChangesTest, FindsEachChangeOnce) {
    std::vector<uint8_t> page(static_cast<size_t>(PageWidth) * PageHeight, 3);
    PageChanges changes;
    changes.Keep(page.data(), PageWidth);
    for (const Pixel& p : GetParam().changed) {
        page[static_cast<size_t>(p.y) * PageWidth + p.x] = 9;
    }
    std::vector<std::vector<int>> found;
    for (int band = 0; band < PageChanges::Bands; ++band) {
        const PageChanges::Runs& runs = changes.Compare(band, page.data(), PageWidth);
        for (int i = 0; i < runs.count; ++i) {
            const PixelArea& a = runs.areas[i];
            found.push_back({band, a.x0, a.y0, a.x1, a.y1});
        }
    }
    EXPECT_EQ(found, GetParam().runs);
    for (int band = 0; band < PageChanges::Bands; ++band) {
        EXPECT_EQ(changes.Compare(band, page.data(), PageWidth).count, 0) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, PageChangesTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// The rows a whole-row backend draws again: a changed row once.
TEST(PageChangesRows, ChangedRowOnce) {
    std::vector<uint8_t> page(static_cast<size_t>(PageWidth) * PageHeight, 0);
    PageChanges changes;
    changes.Keep(page.data(), PageWidth);
    page[static_cast<size_t>(200) * PageWidth + 639] = 1;
    EXPECT_FALSE(changes.CompareRow(199, page.data() + 199 * PageWidth));
    EXPECT_TRUE(changes.CompareRow(200, page.data() + 200 * PageWidth));
    EXPECT_FALSE(changes.CompareRow(200, page.data() + 200 * PageWidth));
}

}  // namespace
