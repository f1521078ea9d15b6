// Pixel stamps: what is taken from the recording page, kept sparse or
// dense, is put down moved, in one colour, over whatever the target held,
// touching no other byte; taking blanks the page again. On every
// processor path.
#include "display/pixel_stamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/each_cpu_path.h"

namespace {

// Draws points on the shared recording page, takes them into a stamp, puts the stamp on a target
// and compares every byte with a target worked out point by point. The order is fixed: Clear sets
// the pitch, TakeFromPage or Add fills the stamp, and Put writes it. The page is shared by all
// stamps, so each test has to leave it blank for the next.
struct Point {
    int32_t x;
    int32_t y;
};

// All four edges belong to the box: left 10 and right 73 make 64 columns.
struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The pixels of a box, every one (solid) or every nth in scan order.
std::vector<Point> Every(Box box, int32_t nth) {
    std::vector<Point> points;
    int32_t i = 0;
    for (int32_t y = box.top; y <= box.bottom; ++y) {
        for (int32_t x = box.left; x <= box.right; ++x) {
            // The count runs on from row to row, so for most widths the points shift sideways
            // between rows instead of forming columns.
            if (i++ % nth == 0) {
                points.push_back({x, y});
            }
        }
    }
    return points;
}

bool PageIsBlank() {
    const unsigned char* page = PixelStamp::RecordingPage();
    // The check goes sixteen bytes past the last row, so a stray mark just behind the page is
    // found as well.
    for (size_t i = 0; i < static_cast<size_t>(ScreenWidth) * ScreenHeight + 16; ++i) {
        if (page[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(PixelStamp, PutsWhatWasTakenMovedOverTheTargetAndBlanksThePage) {
    struct Case {
        const char* name;
        Box box;
        int32_t nth;  // 1 solid; above 8, kept as offsets
        int32_t pitch;
        int32_t dx;
        int32_t dy;
    };
    // The widths are chosen around sixteen: 200 to 210 is 11 columns, and 200 to 236 is 37, two
    // sixteens and 5 more.
    const Case cases[] = {
        {"sparse", {100, 50, 180, 90}, 13, 640, 3, -2},
        {"dense", {100, 50, 180, 90}, 3, 640, -7, 5},
        {"solid", {10, 10, 73, 40}, 1, 640, 0, 0},
        {"dense, narrower than sixteen", {200, 300, 210, 310}, 2, 640, 1, 1},
        {"dense, a width past a multiple of sixteen", {200, 300, 236, 310}, 2, 640, -1, -1},
        {"sparse, at the page's last column and row", {600, 440, 639, 479}, 11, 640, -30, -30},
        {"dense, at the page's last column and row", {600, 440, 639, 479}, 2, 640, -30, -30},
        {"the whole page, dense", {0, 0, 639, 479}, 4, 640, 0, 0},
        {"sparse, wider pitch", {300, 200, 400, 260}, 17, 700, 40, 20},
        {"dense, wider pitch", {300, 200, 400, 260}, 5, 700, -40, 20},
    };
    ForEachCpuPath([&](CpuPath) {
        // Seeded anew for each path, so every path meets the same noise.
        std::mt19937 random(7);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            unsigned char* page = PixelStamp::RecordingPage();
            const std::vector<Point> drawn = Every(c.box, c.nth);
            for (const Point& p : drawn) {
                // Rows of the page are ScreenWidth apart whatever the target's pitch. The mark 9
                // differs from the colour put later, so a copied mark would show.
                page[p.y * ScreenWidth + p.x] = 9;
            }
            PixelStamp stamp;
            stamp.Clear(c.pitch);
            stamp.TakeFromPage(c.box.left, c.box.top, c.box.right, c.box.bottom);
            EXPECT_TRUE(PageIsBlank());
            EXPECT_EQ(stamp.Pitch(), c.pitch);

            // Noise where nothing is put, the colour where something is.
            std::vector<unsigned char> target(static_cast<size_t>(c.pitch) * ScreenHeight);
            for (unsigned char& byte : target) {
                // Noise stays below 200, so a 250 in the target can come only from Put.
                byte = static_cast<unsigned char>(random() % 200);
            }
            std::vector<unsigned char> expected = target;
            for (const Point& p : drawn) {
                // In the first case the point (100, 50) moves by (3, -2) to (103, 48), which is
                // byte 48 * 640 + 103 = 30823.
                expected[static_cast<size_t>(p.y + c.dy) * c.pitch + p.x + c.dx] = 250;
            }
            stamp.Put(target.data(), c.dx, c.dy, 250);
            EXPECT_EQ(target, expected);
        }
    });
}

TEST(PixelStamp, TakesOnlyTheBoxAndBlanksOnlyIt) {
    ForEachCpuPath([&](CpuPath) {
        unsigned char* page = PixelStamp::RecordingPage();
        const int32_t inside = 20 * ScreenWidth + 100;
        const int32_t right = 20 * ScreenWidth + 105;  // within the sixteen bytes read at 100
        page[inside] = 9;
        page[right] = 9;
        PixelStamp stamp;
        stamp.Clear(640);
        // The right edge is 104, so the mark at 105 is just outside and must be neither taken nor
        // blanked.
        stamp.TakeFromPage(90, 10, 104, 30);
        EXPECT_EQ(page[right], 9);
        // The test removes its own leftover mark; only then can the page be wholly blank.
        page[right] = 0;
        EXPECT_TRUE(PageIsBlank());
        std::vector<unsigned char> target(640 * 480, 0);
        stamp.Put(target.data(), 0, 0, 3);
        std::vector<unsigned char> expected(640 * 480, 0);
        expected[inside] = 3;
        EXPECT_EQ(target, expected);
    });
}

TEST(PixelStamp, AddedPixelsAndRepeatsAreLikeTakenOnes) {
    PixelStamp stamp;
    stamp.Clear(640);
    stamp.Add(5, 6);
    // A pixel added twice is written twice in the same colour, which changes nothing.
    stamp.Add(5, 6);
    stamp.Add(639, 479);
    stamp.Add(0, 0);
    std::vector<unsigned char> target(640 * 480, 1);
    stamp.Put(target.data(), 0, 0, 3);
    std::vector<unsigned char> expected(640 * 480, 1);
    expected[6 * 640 + 5] = 3;
    expected[479 * 640 + 639] = 3;
    expected[0] = 3;
    EXPECT_EQ(target, expected);

    // Cleared for another pitch, nothing of the old stamp is left.
    stamp.Clear(700);
    std::vector<unsigned char> wide(700 * 480, 1);
    stamp.Put(wide.data(), 4, 4, 3);
    EXPECT_EQ(wide, std::vector<unsigned char>(700 * 480, 1));
}

}  // namespace
