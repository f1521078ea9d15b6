// Orientation of three points and the proper crossing of two segments.
#include "geometry/segment_crossing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pins down the sign and the zero of the area spanned by three points, and when two segments
// cross. The area is positive when the turn looks clockwise on a screen whose y axis points down,
// and swapping the last two points flips its sign. Only segments that pass through each other's
// interior count as crossing; touching, collinear and parallel pairs do not.
TEST(SignedArea, SignFollowsTheTurnOnScreen) {
    const Vec2 o(0, 0);
    const Vec2 right(1, 0);
    const Vec2 down(0, 1);
    EXPECT_EQ(SignedArea(o, right, down), 0.5);
    EXPECT_EQ(SignedArea(o, down, right), -0.5);
    EXPECT_TRUE(AreaIsPositive(o, right, down));
    EXPECT_FALSE(AreaIsPositive(o, down, right));
    EXPECT_FALSE(AreaIsZero(o, right, down));
}

TEST(SignedArea, CollinearPointsHaveZeroArea) {
    const Vec2 a(0, 0);
    const Vec2 b(1, 1);
    const Vec2 c(2, 2);
    // The cross product is 1 * 2 - 1 * 2 = 0 with no rounding, and a zero area must not count as
    // positive either.
    EXPECT_TRUE(AreaIsZero(a, b, c));
    EXPECT_FALSE(AreaIsPositive(a, b, c));
}

struct CrossCase {
    const char* name;
    Vec2 a1;
    Vec2 a2;
    Vec2 b1;
    Vec2 b2;
    bool cross;
};

// A crossing is a property of the two segments, so the answer must not
// depend on which segment comes first or on the direction of either.
TEST(SegmentsCross, OnlyProperCrossingsCount) {
    const std::vector<CrossCase> cases = {
        {"diagonals of a square", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"perpendicular through the middle", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true},
        {"T-junction", {0, 0}, {10, 0}, {5, 0}, {5, 10}, false},
        {"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, false},
        {"collinear and overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"end point on the extension", {0, 0}, {10, 0}, {20, 0}, {20, 10}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"zero-length second segment", {0, 0}, {10, 0}, {3, 3}, {3, 3}, false},
        {"lines cross beyond the second segment", {0, 0}, {10, 0}, {5, 2}, {5, 8}, false},
    };
    // Two directions for each segment and two orders of the pair make eight calls that must agree.
    // In the last case (5, 2) and (5, 8) lie on the same side of the first segment, so the answer
    // is false although the lines meet at (5, 0).
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b1, c.b2), c.cross);
        EXPECT_EQ(SegmentsCross(c.a2, c.a1, c.b1, c.b2), c.cross);
        EXPECT_EQ(SegmentsCross(c.a1, c.a2, c.b2, c.b1), c.cross);
        EXPECT_EQ(SegmentsCross(c.a2, c.a1, c.b2, c.b1), c.cross);
        EXPECT_EQ(SegmentsCross(c.b1, c.b2, c.a1, c.a2), c.cross);
        EXPECT_EQ(SegmentsCross(c.b2, c.b1, c.a1, c.a2), c.cross);
        EXPECT_EQ(SegmentsCross(c.b1, c.b2, c.a2, c.a1), c.cross);
        EXPECT_EQ(SegmentsCross(c.b2, c.b1, c.a2, c.a1), c.cross);
    }
}

}  // namespace
