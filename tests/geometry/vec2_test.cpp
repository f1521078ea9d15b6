// Vec2 arithmetic and the angle at a triangle's vertex.
#include "geometry/vec2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Checks exact comparison, measuring, midpoint and in-place arithmetic of Vec2, then the angle
// that two points form at an apex. Results are compared with exact equality, so the inputs are
// chosen to come out without visible rounding. The angle tests also compare the points before and
// after the call, because AngleAt works on the caller's objects.
struct EqualsCase {
    const char* name;
    Vec2 a;
    Vec2 b;
    bool equal;
};

TEST(Vec2Equals, ComparesBothCoordinatesExactly) {
    const std::vector<EqualsCase> cases = {
        {"same position", {1, 2}, {1, 2}, true},
        {"y differs in the last digits", {1, 2}, {1, 2.0000001}, false},
        {"x differs", {1, 2}, {1.5, 2}, false},
        {"zero and negative zero", {0, 5}, {-0.0, 5}, true},
    };
    for (const EqualsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.b.Equals(c.a), c.equal);
    }
}

TEST(Vec2Measure, LengthDistanceAndDot) {
    EXPECT_EQ(Vec2(3, 4).Length(), 5.0);
    EXPECT_EQ(Vec2(0, 0).Distance(Vec2(3, 4)), 5.0);
    EXPECT_EQ(Vec2(3, 4).Distance(Vec2(0, 0)), 5.0);
    EXPECT_EQ(Vec2(1, 0).Dot(Vec2(0, 1)), 0.0);
    // 2 * 4 + 3 * -5 = 8 - 15 = -7, so the sign of the product is kept.
    EXPECT_EQ(Vec2(2, 3).Dot(Vec2(4, -5)), -7.0);
}

TEST(Vec2Midpoint, IsANewObjectAndLeavesInputsAlone) {
    Vec2 a(1, 2);
    Vec2 b(4, 7);
    // Midpoint returns a heap object that the caller owns; the unique_ptr frees it even when the
    // assertion below ends the test early.
    std::unique_ptr<Vec2> middle(a.Midpoint(b));
    ASSERT_NE(middle, nullptr);
    EXPECT_NE(middle.get(), &a);
    EXPECT_NE(middle.get(), &b);
    EXPECT_EQ(middle->x, 2.5);
    EXPECT_EQ(middle->y, 4.5);
    EXPECT_EQ(a.x, 1.0);
    EXPECT_EQ(a.y, 2.0);
    EXPECT_EQ(b.x, 4.0);
    EXPECT_EQ(b.y, 7.0);
}

TEST(Vec2InPlace, SubtractThenAddRestores) {
    Vec2 v(5, 3);
    const Vec2 one(1, 1);
    v.Subtract(one);
    EXPECT_EQ(v.x, 4.0);
    EXPECT_EQ(v.y, 2.0);
    // Small whole numbers are added and subtracted exactly, so the round trip can be compared
    // without a tolerance.
    v.Add(one);
    EXPECT_EQ(v.x, 5.0);
    EXPECT_EQ(v.y, 3.0);
    EXPECT_EQ(one.x, 1.0);
    EXPECT_EQ(one.y, 1.0);
}

struct AngleCase {
    const char* name;
    Vec2 a;
    Vec2 apex;
    Vec2 b;
    double angle;
};

TEST(AngleAt, AngleBetweenTheTwoDirections) {
    const double pi = 3.141592653589793;
    const std::vector<AngleCase> cases = {
        {"right angle at the origin", {1, 0}, {0, 0}, {0, 1}, 1.5707963267948966},
        {"opposite rays", {1, 0}, {0, 0}, {-1, 0}, pi},
        {"same ray", {1, 0}, {0, 0}, {2, 0}, 0.0},
        {"right angle away from the origin",
         {200, 100},
         {100, 100},
         {100, 200},
         1.5707963267948966},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Working copies leave the table entry untouched as the reference for the checks after the
        // call.
        Vec2 a(c.a);
        Vec2 apex(c.apex);
        Vec2 b(c.b);
        // In the last case, moving the apex to the origin turns the points into (100, 0) and (0,
        // 100), so the angle is again a quarter turn.
        EXPECT_EQ(AngleAt(a, apex, b), c.angle);
        // The points are translated in place and must come back unchanged.
        EXPECT_EQ(a.x, c.a.x);
        EXPECT_EQ(a.y, c.a.y);
        EXPECT_EQ(b.x, c.b.x);
        EXPECT_EQ(b.y, c.b.y);
        EXPECT_EQ(apex.x, c.apex.x);
        EXPECT_EQ(apex.y, c.apex.y);
    }
}

// A point on the apex leaves a direction of length zero, for which no angle exists. The 0 in the
// angle column only fills the field and is not read here.
TEST(AngleAt, PointOnTheApexGivesNaNAndRestoresThePoints) {
    const std::vector<AngleCase> cases = {
        {"a on the apex", {7, 9}, {7, 9}, {20, 30}, 0},
        {"b on the apex", {20, 30}, {7, 9}, {7, 9}, 0},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 a(c.a);
        Vec2 apex(c.apex);
        Vec2 b(c.b);
        // NaN is unequal even to itself, so the result has to be tested with isnan and not with
        // EXPECT_EQ.
        EXPECT_TRUE(std::isnan(AngleAt(a, apex, b)));
        EXPECT_EQ(a.x, c.a.x);
        EXPECT_EQ(a.y, c.a.y);
        EXPECT_EQ(b.x, c.b.x);
        EXPECT_EQ(b.y, c.b.y);
        EXPECT_EQ(apex.x, c.apex.x);
        EXPECT_EQ(apex.y, c.apex.y);
    }
}

}  // namespace
