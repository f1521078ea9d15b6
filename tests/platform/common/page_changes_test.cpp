// What changed on the page is found in runs of whole 8-pixel words over
// the band's changed rows, or as one area to the pixel, nothing changed is
// missed, and what was found is not found again.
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
    // {x0, y0, x1, y1} of the whole page's area.
    std::vector<int> whole;
};

const Case Cases[] = {
    {"nothing", {}, {}, {0, 0, 0, 0}},
    {"top left corner", {{0, 0}}, {{0, 0, 0, 8, 1}}, {0, 0, 1, 1}},
    {"bottom right corner", {{639, 479}}, {{59, 632, 479, 640, 480}}, {639, 479, 640, 480}},
    {"two pixels of neighbouring words make one run",
     {{7, 3}, {8, 5}},
     {{0, 0, 3, 16, 6}},
     {7, 3, 9, 6}},
    {"a word between makes two runs",
     {{0, 9}, {16, 9}},
     {{1, 0, 9, 8, 10}, {1, 16, 9, 24, 10}},
     {0, 9, 17, 10}},
    {"rows either side of a band line",
     {{100, 7}, {100, 8}},
     {{0, 96, 7, 104, 8}, {1, 96, 8, 104, 9}},
     {100, 7, 101, 9}},
    {"a later row further left, an earlier one further right",
     {{600, 20}, {5, 300}},
     {{2, 600, 20, 608, 21}, {37, 0, 300, 8, 301}},
     {5, 20, 601, 301}},
};

// The copy holds a page of 3s; page is that page with the case's pixels
// changed to 9.
class PageChangesTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        page.assign(static_cast<size_t>(PageWidth) * PageHeight, 3);
        changes.Keep(page.data(), PageWidth);
        for (const Pixel& p : GetParam().changed) {
            page[static_cast<size_t>(p.y) * PageWidth + p.x] = 9;
        }
    }

    std::vector<uint8_t> page;
    PageChanges changes;
};

TEST_P(PageChangesTest, FindsEachChangeOnce) {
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

TEST_P(PageChangesTest, FindsTheWholeAreaOnce) {
    PixelArea a = changes.CompareWhole(page.data(), PageWidth);
    EXPECT_EQ((std::vector<int>{a.x0, a.y0, a.x1, a.y1}), GetParam().whole);
    a = changes.CompareWhole(page.data(), PageWidth);
    EXPECT_EQ((std::vector<int>{a.x0, a.y0, a.x1, a.y1}), (std::vector<int>{0, 0, 0, 0}));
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
