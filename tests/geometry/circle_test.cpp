// Circle: construction, overlap and drawing.
#include "geometry/circle.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"
#include "geometry/linear_solver.h"

namespace {

// Checks that a circle takes its centre and radius from the coefficients of x^2 + y^2 + D x + E y
// + F = 0 or from a given centre, that touching circles do not overlap, and that drawing matches a
// direct RasterCircle call. Tables of cases drive the coefficient and overlap tests, and another
// test feeds solver output straight into the constructor. The drawing test needs a fixture because
// it sets the global lockedPitch.
struct CoefficientCase {
    const char* name;
    double d, e, f;
    double cx, cy, radius;
};

TEST(CircleFromCoefficients, CentreAndRadius) {
    // The centre is (-D/2, -E/2) and the radius the root of cx^2 + cy^2 - F: for -30, -20, 300
    // that gives (15, 10) and sqrt(225 + 100 - 300) = 5.
    const std::vector<CoefficientCase> cases = {
        {"whole-number circle", -30, -20, 300, 15, 10, 5},
        {"through (0, 0), (2, 0), (0, 2)", -2, -2, 0, 1, 1, 1.4142135623730951},
    };
    for (const CoefficientCase& c : cases) {
        SCOPED_TRACE(c.name);
        Circle circle(c.d, c.e, c.f);
        ASSERT_NE(circle.centre, nullptr);
        EXPECT_EQ(circle.centre->x, c.cx);
        EXPECT_EQ(circle.centre->y, c.cy);
        EXPECT_EQ(circle.radius, c.radius);
    }
}

TEST(CircleFromCoefficients, SolverOutputForThreePoints) {
    // The points (0, 0), (2, 0), (0, 2); the solver exchanges rows twice.
    double m[3][4] = {{0, 0, 1, 0}, {2, 0, 1, -4}, {0, 2, 1, -4}};
    double def[3];
    SolveLinear3(m, def);
    // The rows read F = 0, 2D + F = -4 and 2E + F = -4, so def is (-2, -2, 0), the same circle as
    // the table's second case.
    Circle circle(def[0], def[1], def[2]);
    EXPECT_EQ(circle.centre->x, 1.0);
    EXPECT_EQ(circle.centre->y, 1.0);
    EXPECT_EQ(circle.radius, 1.4142135623730951);
}

TEST(CircleFromCentre, KeepsItsOwnCopyOfTheCentre) {
    Vec2 given(12.5, -3);
    Circle circle(given, 7.25);
    ASSERT_NE(circle.centre, nullptr);
    EXPECT_NE(circle.centre, &given);
    // Changing the source after construction shows that the centre does not alias it.
    given.x = 99;
    EXPECT_EQ(circle.centre->x, 12.5);
    EXPECT_EQ(circle.centre->y, -3.0);
    EXPECT_EQ(circle.radius, 7.25);
}

struct OverlapCase {
    const char* name;
    double radiusA;
    double radiusB;
    bool overlap;
};

TEST(CircleOverlaps, TouchingIsNotOverlapping) {
    // Centres (0, 0) and (30, 40) are 50 apart.
    const std::vector<OverlapCase> cases = {
        {"radii sum to the distance", 20, 30, false},
        {"radii sum just beyond the distance", 20, 30.5, true},
        {"radii sum short of the distance", 10, 10, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Circle a(Vec2(0, 0), c.radiusA);
        Circle b(Vec2(30, 40), c.radiusB);
        EXPECT_EQ(a.Overlaps(b), c.overlap);
        EXPECT_EQ(b.Overlaps(a), c.overlap);
    }
}

class CircleDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPitch = lockedPitch;
        // The test's buffers hold rows of exactly ScreenWidth bytes, so the pitch has to match;
        // TearDown puts the old value back for later tests.
        lockedPitch = ScreenWidth;
    }
    void TearDown() override { lockedPitch = savedPitch; }

    int32_t savedPitch = 0;
};

TEST_F(CircleDraw, DrawsItsOutlineWithRasterCircle) {
    // An off-pixel centre and radius: Draw must pass them on as they are.
    Circle circle(Vec2(320.75, 240.5), 50.25);
    circle.colour = 61;
    std::vector<unsigned char> drawn(ScreenWidth * ScreenHeight, 0);
    std::vector<unsigned char> expected(ScreenWidth * ScreenHeight, 0);
    circle.Draw(drawn.data());
    RasterCircle(320.75, 240.5, 50.25, 61, expected.data());
    EXPECT_EQ(drawn, expected);

    int coloured = 0;
    for (unsigned char pixel : drawn) {
        if (pixel == 61) {
            ++coloured;
        } else {
            EXPECT_EQ(pixel, 0);
        }
    }
    // Two blank buffers would also compare equal, so a minimum of coloured pixels shows that
    // something was drawn.
    EXPECT_GT(coloured, 100);
}

}  // namespace
