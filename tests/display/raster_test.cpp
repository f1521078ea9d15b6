// The raster primitives: the exact pixels of the line and circle rules,
// the pitch, and clipping to the 640 x 480 page with no byte outside it
// touched, also for end points anywhere in the 32-bit range.
#include "display/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "display/drawing_target.h"
#include "display/pixel_coordinate.h"

namespace {

constexpr int32_t Min = std::numeric_limits<int32_t>::min();
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

struct Pixel {
    int64_t x;
    int64_t y;
    bool operator==(const Pixel& other) const { return x == other.x && y == other.y; }
    // Row by row, as a page is scanned.
    bool operator<(const Pixel& other) const { return y != other.y ? y < other.y : x < other.x; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.x << "," << p.y << ")";
}

using Pixels = std::vector<Pixel>;

bool Visible(const Pixel& p) {
    return p.x >= 0 && p.x < ScreenWidth && p.y >= 0 && p.y < ScreenHeight;
}

// The on-screen pixels of a set, sorted and without repeats.
Pixels OnScreen(Pixels pixels) {
    pixels.erase(
        std::remove_if(pixels.begin(), pixels.end(), [](const Pixel& p) { return !Visible(p); }),
        pixels.end());
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    return pixels;
}

Pixels Shifted(const Pixels& pixels, int32_t dx, int32_t dy) {
    Pixels moved;
    for (const Pixel& p : pixels) {
        moved.push_back({p.x + dx, p.y + dy});
    }
    return moved;
}

// n pixels from (x, y) in steps of (sx, sy).
Pixels Stride(int64_t x, int64_t y, int sx, int sy, int n) {
    Pixels run;
    for (int i = 0; i < n; ++i) {
        run.push_back({x + sx * i, y + sy * i});
    }
    return run;
}

Pixels Join(Pixels a, const Pixels& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A 640 x 480 page inside guard bytes: whole guard rows above and below,
// and with a pitch above 640 the bytes between rows are guards too. With a
// negative pitch the rows run bottom-up in memory.
class Page {
  public:
    static constexpr unsigned char Background = 0x5A;
    static constexpr int GuardRows = 2;

    explicit Page(int32_t pitch)
        : pitch_(pitch),
          rowBytes_(std::abs(pitch)),
          memory_(static_cast<size_t>(ScreenHeight + 2 * GuardRows) * rowBytes_, Background),
          blankRow_(rowBytes_, Background) {}

    int32_t pitch() const { return pitch_; }
    unsigned char* Origin() { return memory_.data() + Index(0, 0); }
    void Clear() { std::fill(memory_.begin(), memory_.end(), Background); }

    // Every screen pixel that is not background, row by row.
    Pixels Written() const {
        Pixels written;
        for (int32_t y = 0; y < ScreenHeight; ++y) {
            const unsigned char* row = memory_.data() + Index(0, y);
            if (std::memcmp(row, blankRow_.data(), ScreenWidth) == 0) {
                continue;
            }
            for (int32_t x = 0; x < ScreenWidth; ++x) {
                if (row[x] != Background) {
                    written.push_back({x, y});
                }
            }
        }
        return written;
    }
    unsigned char At(const Pixel& p) const { return memory_[Index(p.x, p.y)]; }

    // Bytes outside the screen area that are no longer background: the
    // guard rows, and the bytes past column 639 of every screen row.
    int GuardsTouched() const {
        int touched = 0;
        for (int64_t row = 0; row < ScreenHeight + 2 * GuardRows; ++row) {
            bool screenRow = row >= GuardRows && row < GuardRows + ScreenHeight;
            const unsigned char* bytes = memory_.data() + row * rowBytes_;
            int64_t from = screenRow ? ScreenWidth : 0;
            if (std::memcmp(bytes + from, blankRow_.data(), rowBytes_ - from) == 0) {
                continue;
            }
            for (int64_t i = from; i < rowBytes_; ++i) {
                touched += bytes[i] != Background;
            }
        }
        return touched;
    }

  private:
    size_t Index(int64_t x, int64_t y) const {
        int64_t row = pitch_ > 0 ? GuardRows + y : GuardRows + (ScreenHeight - 1 - y);
        return static_cast<size_t>(row * rowBytes_ + x);
    }

    int32_t pitch_;
    int64_t rowBytes_;
    std::vector<unsigned char> memory_;
    std::vector<unsigned char> blankRow_;
};

// Checks that exactly the expected pixels were written, each in colour,
// and nothing outside the screen.
void ExpectDrawn(const Page& page, const Pixels& expected, unsigned char colour) {
    Pixels written = page.Written();
    EXPECT_EQ(written, OnScreen(expected));
    for (const Pixel& p : written) {
        EXPECT_EQ(page.At(p), colour) << p;
    }
    EXPECT_EQ(page.GuardsTouched(), 0);
}

// The line rule run step by step with no bounds, as pixel coordinates.
Pixels SteppedLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    int64_t dx = x1 - x0;
    int64_t dy = y1 - y0;
    int64_t xStep = dx >= 0 ? 1 : -1;
    int64_t yStep = dy >= 0 ? 1 : -1;
    dx = std::llabs(dx);
    dy = std::llabs(dy);
    int64_t x = x0;
    int64_t y = y0;
    int64_t error = 0;
    Pixels pixels;
    if (dx > dy) {
        for (int64_t i = 0; i <= dx; ++i) {
            pixels.push_back({x, y});
            error += dy;
            if (error > dx) {
                error -= dx;
                y += yStep;
            }
            x += xStep;
        }
    } else {
        for (int64_t i = 0; i <= dy; ++i) {
            pixels.push_back({x, y});
            error += dx;
            if (error > 0) {
                error -= dy;
                x += xStep;
            }
            y += yStep;
        }
    }
    return pixels;
}

// The column scan of the circle with no bounds; a column without a real
// height gives nothing.
Pixels ScannedCircle(double cx, double cy, double radius, int64_t fromColumn = INT64_MIN,
                     int64_t toColumn = INT64_MAX) {
    Pixels pixels;
    double r2 = radius * radius;
    for (int64_t x = std::max(fromColumn, static_cast<int64_t>(std::trunc(cx - radius)));
         static_cast<double>(x) < cx + radius && x <= toColumn; ++x) {
        double offset = static_cast<double>(x) - cx;
        double inner = r2 - offset * offset;
        if (inner < 0) {
            continue;
        }
        double h = std::sqrt(inner);
        pixels.push_back({x, static_cast<int64_t>(std::trunc(cy + h))});
        pixels.push_back({x, static_cast<int64_t>(std::trunc(cy - h))});
    }
    return pixels;
}

// Pitches: the plain width, a wider one (bytes between rows) and a
// negative one (rows bottom-up).
const int32_t Pitches[] = {ScreenWidth, 1024, -700};

struct LineCase {
    const char* name;
    int32_t x0, y0, x1, y1;
    Pixels drawn;
};

TEST(RasterLine, PixelsOfTheSteppingRule) {
    const std::vector<LineCase> cases = {
        {"x-major, end point's row never reached",
         0,
         0,
         10,
         5,
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        {"x-major reversed lights other pixels",
         10,
         5,
         0,
         0,
         {{10, 5}, {9, 5}, {8, 5}, {7, 4}, {6, 4}, {5, 3}, {4, 3}, {3, 2}, {2, 2}, {1, 1}, {0, 1}}},
        {"y-major ends on its end point",
         0,
         0,
         5,
         10,
         {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}, {5, 9}, {5, 10}}},
        {"y-major reversed",
         5,
         10,
         0,
         0,
         {{5, 10}, {4, 9}, {4, 8}, {3, 7}, {3, 6}, {2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        {"diagonal through the y-major branch", 0, 0, 5, 5, Stride(0, 0, 1, 1, 6)},
        {"single point", 3, 3, 3, 3, {{3, 3}}},
        {"row", 0, 0, 10, 0, Stride(0, 0, 1, 0, 11)},
        {"column", 0, 0, 0, 4, Stride(0, 0, 0, 1, 5)},
        {"leftward x-major", 6, 0, 0, 2, {{6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {"one row of rise stays in the start row", 0, 0, 10, 1, Stride(0, 0, 1, 0, 11)},
        {"one column of run steps right after the start", 0, 0, 1, 10,
         Join({{0, 0}}, Stride(1, 1, 0, 1, 10))},
    };
    // Unshifted the lines lie on the screen; shifted they cross its top-left
    // or bottom-right corner and are clipped.
    const Pixel offsets[] = {{0, 0}, {-4, -3}, {634, 476}};
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (const Pixel& offset : offsets) {
            for (const LineCase& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", pitch " << pitch << ", offset " << offset);
                page.Clear();
                int32_t ox = static_cast<int32_t>(offset.x);
                int32_t oy = static_cast<int32_t>(offset.y);
                EXPECT_EQ(RasterLine(c.x0 + ox, c.y0 + oy, c.x1 + ox, c.y1 + oy, 0x1AB,
                                     page.Origin(), pitch),
                          1);
                ExpectDrawn(page, Shifted(c.drawn, ox, oy), 0xAB);
            }
        }
    }
}

TEST(RasterLine, EndPointsAnywhereInTheIntRange) {
    const std::vector<LineCase> cases = {
        {"row across the whole range", Min, 240, Max, 240, Stride(0, 240, 1, 0, 640)},
        {"the same row reversed", Max, 240, Min, 240, Stride(0, 240, 1, 0, 640)},
        {"column across the whole range", 320, Min, 320, Max, Stride(320, 0, 0, 1, 480)},
        {"diagonal of the whole range", Min, Min, Max, Max, Stride(0, 0, 1, 1, 480)},
        {"anti-diagonal x + y = -1 misses the screen", Max, Min, Min, Max, {}},
        {"one row of rise over 2^31 columns", 0, 0, Max, 1, Stride(0, 0, 1, 0, 640)},
        {"one column of run over 2^32 rows", 0, Min, 1, Max, Stride(1, 0, 0, 1, 480)},
        {"the same reversed steps at once to column 0", 1, Max, 0, Min, Stride(0, 0, 0, 1, 480)},
        // dy = dx - 10: every pixel after the first is one row short.
        {"from the screen to the far corner", 10, 20, Max, Max,
         Join({{10, 20}}, Stride(11, 20, 1, 1, 460))},
        {"from far off to the top-left pixel", Min, Min, 0, 0, {{0, 0}}},
        {"from far off, y-major, ends on the bottom-right pixel", Max, Max, 639, 479, {{639, 479}}},
        {"from far off, x-major, stops a row short of row 479", Max, Max, 0, 479, {}},
        {"left of the screen all along", -5, Min, -1, Max, {}},
        {"below the screen all along", Min, 480, Max, 1000, {}},
    };
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (const LineCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pitch " << pitch);
            page.Clear();
            EXPECT_EQ(RasterLine(c.x0, c.y0, c.x1, c.y1, 7, page.Origin(), pitch), 1);
            ExpectDrawn(page, c.drawn, 7);
        }
    }
}

// Random lines with end points on and off the screen: the clipped line is
// the stepping rule's line cropped to the screen.
TEST(RasterLine, ClippedLineIsTheCroppedSteppingLine) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> coordinate(-1500, 2100);
    std::uniform_int_distribution<int32_t> near(-20, 20);
    std::uniform_int_distribution<int32_t> onScreenX(0, ScreenWidth - 1);
    std::uniform_int_distribution<int32_t> onScreenY(0, ScreenHeight - 1);
    std::uniform_int_distribution<int32_t> step(-2, 2);
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (int i = 0; i < 600; ++i) {
            int32_t x0 = coordinate(random);
            int32_t y0 = coordinate(random);
            int32_t x1 = coordinate(random);
            int32_t y1 = coordinate(random);
            if (i >= 400) {
                // Lines of at most two steps on the screen, many of them one
                // pixel, a row or a column: the short cuts of the stepping.
                x0 = onScreenX(random);
                y0 = onScreenY(random);
                x1 = std::clamp(x0 + step(random), 0, ScreenWidth - 1);
                y1 = std::clamp(y0 + step(random), 0, ScreenHeight - 1);
            } else if (i % 4 == 0) {
                // Short lines at a border, where off-by-one clipping shows.
                x0 = (i % 8 == 0 ? 0 : ScreenWidth) + near(random);
                y0 = (i % 16 < 8 ? 0 : ScreenHeight) + near(random);
                x1 = x0 + near(random);
                y1 = y0 + near(random);
            } else if (i % 4 == 2 && i % 8 == 2) {
                // Long lines from far off, where the walk starts late on
                // both axes and the remainder carries over many steps.
                std::uniform_int_distribution<int32_t> far(-40000, 40000);
                x0 = far(random);
                y0 = far(random);
                x1 = ScreenWidth - x0 + near(random);
                y1 = ScreenHeight - y0 + near(random);
            } else if (i % 4 == 1) {
                // Wholly on the screen.
                x0 = onScreenX(random);
                y0 = onScreenY(random);
                x1 = onScreenX(random);
                y1 = onScreenY(random);
            }
            SCOPED_TRACE(::testing::Message() << "(" << x0 << "," << y0 << ") -> (" << x1 << ","
                                              << y1 << "), pitch " << pitch);
            page.Clear();
            RasterLine(x0, y0, x1, y1, 120, page.Origin(), pitch);
            ASSERT_EQ(page.Written(), OnScreen(SteppedLine(x0, y0, x1, y1)));
            ASSERT_EQ(page.GuardsTouched(), 0);
        }
    }
}

struct PixelCase {
    const char* name;
    int32_t x, y;
    bool written;
};

TEST(RasterPixel, WritesOneByteAtRowTimesPitchOnTheScreenOnly) {
    const std::vector<PixelCase> cases = {
        {"top-left", 0, 0, true},
        {"bottom-right", 639, 479, true},
        {"inside", 17, 3, true},
        {"left of the screen", -1, 10, false},
        {"right of the screen", 640, 10, false},
        {"above the screen", 10, -1, false},
        {"below the screen", 10, 480, false},
        {"far corner", Max, Max, false},
        {"far other corner", Min, Min, false},
        {"past the last pixel of the last row", 640, 479, false},
    };
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (const PixelCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pitch " << pitch);
            page.Clear();
            EXPECT_EQ(RasterPixel(c.x, c.y, 0x33D, page.Origin(), pitch), 1);
            ExpectDrawn(page, c.written ? Pixels{{c.x, c.y}} : Pixels{}, 0x3D);
        }
    }
}

TEST(RasterPixel, PitchNotWidthSpacesTheRows) {
    std::vector<unsigned char> buffer(1024 * ScreenHeight, 0);
    RasterPixel(5, 3, 9, buffer.data(), 1024);
    for (size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], i == 3 * 1024 + 5 ? 9 : 0) << "byte " << i;
    }
}

// Sets the drawing target's pitch to the page's for RasterCircle.
class RasterCircleTest : public ::testing::Test {
  protected:
    void SetUp() override { savedPitch = lockedPitch; }
    void TearDown() override { lockedPitch = savedPitch; }

    void Draw(Page& page, double cx, double cy, double radius, int colour) {
        lockedPitch = page.pitch();
        page.Clear();
        RasterCircle(cx, cy, radius, colour, page.Origin());
    }

    int32_t savedPitch = 0;
};

struct ColumnRows {
    int32_t x;
    int32_t lower;  // the centre y + h row
    int32_t upper;  // the centre y - h row
};

Pixels FromColumns(const std::vector<ColumnRows>& columns) {
    Pixels pixels;
    for (const ColumnRows& c : columns) {
        pixels.push_back({c.x, c.lower});
        pixels.push_back({c.x, c.upper});
    }
    return pixels;
}

TEST_F(RasterCircleTest, WholeNumberCircleVisitsItsLeftColumnButNotItsRight) {
    std::vector<ColumnRows> columns = {
        {90, 100, 100}, {91, 104, 95},  {92, 106, 94},  {93, 107, 92},
        {94, 108, 92},  {95, 108, 91},  {100, 110, 90}, {105, 108, 91},
        {106, 108, 92}, {107, 107, 92}, {108, 106, 94}, {109, 104, 95},
    };
    for (int32_t x : {96, 97, 98, 99, 101, 102, 103, 104}) {
        columns.push_back({x, 109, 90});
    }
    for (int32_t pitch : Pitches) {
        SCOPED_TRACE(::testing::Message() << "pitch " << pitch);
        Page page(pitch);
        Draw(page, 100, 100, 10, 0x13D);
        ExpectDrawn(page, FromColumns(columns), 0x3D);
    }
}

TEST_F(RasterCircleTest, ColumnWithoutRealHeightGetsNothing) {
    // trunc(90.5) = 90 lies left of the circle: column 90 has no height.
    const std::vector<ColumnRows> columns = {
        {91, 103, 96},  {92, 105, 94},  {93, 106, 93},  {94, 107, 92},  {95, 108, 91},
        {96, 108, 91},  {97, 109, 90},  {98, 109, 90},  {99, 109, 90},  {100, 109, 90},
        {101, 109, 90}, {102, 109, 90}, {103, 109, 90}, {104, 109, 90}, {105, 108, 91},
        {106, 108, 91}, {107, 107, 92}, {108, 106, 93}, {109, 105, 94}, {110, 103, 96},
    };
    Page page(ScreenWidth);
    Draw(page, 100.5, 100, 10, 61);
    ExpectDrawn(page, FromColumns(columns), 61);
}

struct CircleCase {
    const char* name;
    double cx, cy, radius;
    Pixels drawn;
};

TEST_F(RasterCircleTest, ClipsToTheScreen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<CircleCase> cases = {
        {"cut by the left border",
         0,
         100,
         3,
         {{0, 97}, {0, 103}, {1, 97}, {1, 102}, {2, 97}, {2, 102}}},
        // 0.5 - 1 truncates toward zero to row 0, not to row -1.
        {"upper row just above the screen truncates to row 0",
         50,
         0.5,
         1,
         {{49, 0}, {50, 0}, {50, 1}}},
        {"bottom-right corner, first column without height",
         639.5,
         479.5,
         2,
         {{638, 478}, {639, 477}}},
        {"wholly left of the screen", -50, 240, 20, {}},
        {"wholly below the screen", 320, 600, 100, {}},
        {"huge radius: every row off the screen", 320, 240, 1e6, {}},
        {"infinite radius", 320, 240, inf, {}},
        {"centre far to the right", 1e300, 240, 10, {}},
        {"centre far to the left with a reaching radius", -1e300, 240, 1e300, {}},
        {"centre far above", 320, -1e300, 10, {}},
        {"NaN centre x", nan, 240, 10, {}},
        {"NaN centre y", 320, nan, 10, {}},
        {"NaN radius", 320, 240, nan, {}},
        {"negative radius draws nothing", 320, 240, -10, {}},
        // Whole-number centres far beyond the int range (a fuzz finding:
        // the centre's column once went through an int).
        {"whole-number centre far to the left, a point", -4e10, 22, 0, {}},
        {"whole-number centre far to the left", -4e10, 240, 200, {}},
        {"half-number centre far to the right", 4e10 + 0.5, 240, 200, {}},
    };
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (const CircleCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", pitch " << pitch);
            Draw(page, c.cx, c.cy, c.radius, 61);
            ExpectDrawn(page, c.drawn, 61);
        }
    }
}

// Random circles on and off the screen: the clipped circle is the column
// scan's circle cropped to the screen. Beyond the first 150, circles of the
// default scene's size and smaller, wholly within the screen's height (every
// row shows) or just reaching past its top or bottom, and circles of a
// radius below two pixels, where the first column often has no height;
// their column counts cover every remainder of the scan's batches.
TEST_F(RasterCircleTest, ClippedCircleIsTheCroppedColumnScan) {
    std::mt19937 random(7331);
    std::uniform_real_distribution<double> x(-500, 1140);
    std::uniform_real_distribution<double> y(-500, 980);
    std::uniform_real_distribution<double> radius(0, 600);
    std::uniform_real_distribution<double> small(0, 100);
    std::uniform_real_distribution<double> tiny(0, 2);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int32_t pitch : Pitches) {
        Page page(pitch);
        for (int i = 0; i < 450; ++i) {
            double cx = x(random);
            double cy = y(random);
            double r = radius(random);
            if (i >= 150) {
                r = i % 3 == 0 ? tiny(random) : small(random);
                cx = -r + (ScreenWidth + 2 * r) * unit(random);
                // Rows from r - 1 to 480 - r keep the circle within the
                // screen's height; a little beyond, its extreme rows leave.
                cy = (r - 1.5) + (ScreenHeight + 2 - 2 * r) * unit(random);
            }
            if (i % 3 == 0) {
                // Whole-number centres and radii, where the scan's ends are
                // exact.
                cx = std::trunc(cx);
                cy = std::trunc(cy);
                r = std::trunc(r);
            } else if (i % 3 == 1) {
                // Half-number centres, whose columns pair up about the centre.
                cx = std::trunc(cx) + 0.5;
            }
            SCOPED_TRACE(::testing::Message() << "centre (" << cx << "," << cy << ") radius " << r
                                              << ", pitch " << pitch);
            Draw(page, cx, cy, r, 61);
            ASSERT_EQ(page.Written(), OnScreen(ScannedCircle(cx, cy, r)));
            ASSERT_EQ(page.GuardsTouched(), 0);
        }
    }
}

// Huge circles whose arcs cross the screen, where only the columns that can
// show a row are scanned: the pixels must still be exactly the full scan's
// (which here runs over the screen's columns only, as nothing beyond them
// shows).
TEST_F(RasterCircleTest, HugeCircleArcsAreTheCroppedColumnScan) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> unit(0, 1);
    Page page(ScreenWidth);
    for (int i = 0; i < 300; ++i) {
        double r = std::pow(10.0, 2.5 + 6.5 * unit(random));
        double angle = 6.283185307179586 * unit(random);
        // The arc passes near a random point on or just off the screen.
        double px = -50 + 740 * unit(random);
        double py = -50 + 580 * unit(random);
        double cx = px - r * std::cos(angle);
        double cy = py - r * std::sin(angle);
        if (i % 4 == 0) {
            cx = std::trunc(cx);
            cy = std::trunc(cy);
            r = std::trunc(r);
        }
        SCOPED_TRACE(::testing::Message()
                     << std::setprecision(17) << "centre (" << cx << "," << cy << ") radius " << r);
        Draw(page, cx, cy, r, 61);
        Pixels expected;
        if (cx + r > 0 && cx - r < ScreenWidth) {
            expected = OnScreen(ScannedCircle(cx, cy, r, 0, ScreenWidth - 1));
        }
        ASSERT_EQ(page.Written(), expected);
        ASSERT_EQ(page.GuardsTouched(), 0);
    }
}

struct ConversionCase {
    double value;
    bool hasPixel;
    int32_t pixel;
};

TEST(ToPixel, TruncatesTowardZeroAndSaturates) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<ConversionCase> cases = {
        {10.9, true, 10},
        {-0.7, true, 0},
        {-1.5, true, -1},
        {3.99, true, 3},
        {2147483646.9, true, 2147483646},
        {2147483647.0, true, Max},
        {2147483647.5, true, Max},
        {2147483648.0, true, Max},
        {1e300, true, Max},
        {inf, true, Max},
        {-2147483647.5, true, -2147483647},
        {-2147483648.0, true, Min},
        {-2147483648.9, true, Min},
        {-2147483649.0, true, Min},
        {-inf, true, Min},
        {std::numeric_limits<double>::quiet_NaN(), false, 12345},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << c.value);
        int32_t pixel = 12345;
        EXPECT_EQ(ToPixel(c.value, pixel), c.hasPixel);
        EXPECT_EQ(pixel, c.pixel);
    }
}

}  // namespace
