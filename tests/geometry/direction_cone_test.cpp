// Arcs and cones of line directions: what they hold, and when two of them
// are certainly clear of each other, the half turn's wrap-around and the
// margin asked included.
#include "geometry/direction_cone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using lines::Arc;
using lines::Cone;
using lines::Pi;

// The two arcs hold the same line angles: the same width, from the same
// angle modulo a half turn.
void ExpectSameArc(const Arc& got, const Arc& expected, const char* name) {
    EXPECT_NEAR(got.width, expected.width, 1e-12) << name;
    double apart = std::fabs(got.low - expected.low);
    EXPECT_NEAR(std::fmin(apart, Pi - apart), 0, 1e-12) << name;
}

TEST(DirectionCone, LineAnglesTakeADirectionAndItsOppositeAlike) {
    struct Case {
        const char* name;
        Vec2 start;
        Vec2 end;
        double angle;
    };
    const Case cases[] = {
        {"level", Vec2(0, 0), Vec2(2, 0), 0},
        {"level, backward", Vec2(2, 0), Vec2(0, 0), 0},
        {"backward from below the axis", Vec2(0, 0), Vec2(-1, -0.0), 0},
        {"a hair short of the half turn", Vec2(0, 0), Vec2(-1, 1e-300), 0},
        {"upright, down", Vec2(5, 5), Vec2(5, 9), Pi / 2},
        {"upright, up", Vec2(5, 9), Vec2(5, 5), Pi / 2},
        {"diagonal, backward", Vec2(1, 1), Vec2(0, 0), Pi / 4},
    };
    for (const Case& c : cases) {
        double angle = lines::LineAngle(c.start, c.end);
        EXPECT_GE(angle, 0) << c.name;
        EXPECT_LT(angle, Pi) << c.name;
        EXPECT_DOUBLE_EQ(angle, c.angle) << c.name;
    }
}

TEST(DirectionCone, ArcOfIsTheNarrowestArcHoldingEveryAngle) {
    struct Case {
        const char* name;
        std::vector<double> angles;
        Arc arc;
    };
    const Case cases[] = {
        {"one angle", {0.5}, {0.5, 0}},
        {"spread, in any order", {0.9, 0.2, 0.5}, {0.2, 0.7}},
        {"level and upright", {Pi / 2, 0}, {0, Pi / 2}},
        {"across the half turn", {0.1, Pi - 0.1}, {Pi - 0.1, 0.2}},
        {"across it, several each side", {0.05, 3.0, 0.2, 3.1}, {3.0, Pi - 2.8}},
    };
    for (const Case& c : cases) {
        std::vector<double> angles = c.angles;
        ExpectSameArc(lines::ArcOf(angles.data(), angles.size()), c.arc, c.name);
    }
}

TEST(DirectionCone, JoinIsTheNarrowestArcHoldingBoth) {
    struct Case {
        const char* name;
        Arc a;
        Arc b;
        Arc joined;
    };
    const Case cases[] = {
        {"one inside the other", {0.1, 0.5}, {0.2, 0.1}, {0.1, 0.5}},
        {"overlapping", {0.1, 0.3}, {0.3, 0.3}, {0.1, 0.5}},
        {"apart", {0.1, 0.1}, {0.5, 0.1}, {0.1, 0.5}},
        {"apart the short way round the half turn", {0.1, 0.1}, {2.9, 0.1}, {2.9, 0.1 + Pi - 2.8}},
        {"across the half turn", {Pi - 0.1, 0.05}, {0.02, 0.1}, {Pi - 0.1, 0.22}},
    };
    for (const Case& c : cases) {
        ExpectSameArc(lines::Join(c.a, c.b), c.joined, c.name);
        ExpectSameArc(lines::Join(c.b, c.a), c.joined, c.name);
    }
}

bool Clear(const Cone& cone, double angle) {
    return lines::ClearOfArc(cone.lowX, cone.lowY, cone.highX, cone.highY, 3 * std::cos(angle),
                             3 * std::sin(angle));
}

// Every direction of the arc, either way along its line, is in the cone;
// directions a little outside are clear of it.
TEST(DirectionCone, ConeOfHoldsItsArcAsLines) {
    const Arc arcs[] = {{0.3, 0.4}, {Pi - 0.1, 0.2}, {1.0, 0}, {0, Pi / 2}};
    for (const Arc& arc : arcs) {
        Cone cone = lines::ConeOf(arc);
        ASSERT_FALSE(cone.any) << arc.low;
        for (double turn : {0.0, Pi, -Pi}) {
            for (double along : {0.0, 0.5, 1.0}) {
                EXPECT_FALSE(Clear(cone, arc.low + along * arc.width + turn))
                    << arc.low << " " << along << " " << turn;
            }
            EXPECT_TRUE(Clear(cone, arc.low - 0.01 + turn)) << arc.low << " " << turn;
            EXPECT_TRUE(Clear(cone, arc.low + arc.width + 0.01 + turn)) << arc.low << " " << turn;
        }
    }
}

// A direction clear of the arc from (1, 0) to (0, 1) by less than the
// margin's sine is not clear.
TEST(DirectionCone, ClearOfArcOnlyBeyondTheMargin) {
    struct Case {
        const char* name;
        double vx;
        double vy;
        bool clear;
    };
    const Case cases[] = {
        {"inside", 1, 1, false},
        {"inside, backward", -1, -1, false},
        {"at an end", 1, 0, false},
        {"at an end, backward", 0, -2, false},
        {"between the arc's end and its start's opposite", -1, 1, true},
        {"the same line, backward", 1, -1, true},
        {"outside by a sine within the margin", 1, -1e-13, false},
        {"outside by a sine above the margin", 1, -1e-11, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines::ClearOfArc(1, 0, 0, 1, c.vx, c.vy), c.clear) << c.name;
    }
}

// Cones called apart are so by an angle whose sine is above the one asked;
// the test may take up to twice that to be sure, so the cones asked less
// are apart by well over twice it.
TEST(DirectionCone, ConesApartByMoreThanTheSineAsked) {
    struct Case {
        const char* name;
        Arc a;
        Arc b;
        double sine;
        bool apart;
    };
    const Case cases[] = {
        {"a tenth of a radian, asked less", {0.3, 0}, {0.4, 0}, 0.04, true},
        {"a tenth of a radian, asked more", {0.3, 0}, {0.4, 0}, 0.11, false},
        {"a tenth across the half turn, asked less", {0.05, 0}, {Pi - 0.05, 0}, 0.04, true},
        {"a tenth across the half turn, asked more", {0.05, 0}, {Pi - 0.05, 0}, 0.11, false},
        {"one line", {0.3, 0}, {0.3, 0}, 0, false},
        {"overlapping arcs", {0.2, 0.3}, {0.4, 0.3}, 0, false},
        {"arcs a fifth apart, asked less", {0.2, 0.1}, {0.5, 0.1}, 0.08, true},
        {"arcs a fifth apart, asked more", {0.2, 0.1}, {0.5, 0.1}, 0.25, false},
        {"at right angles", {0, 0}, {Pi / 2, 0}, 0.99, true},
        {"a cone of nearly a half turn", {0.2, Pi - 1e-9}, {1.8, 0}, 0, false},
    };
    for (const Case& c : cases) {
        Cone a = lines::ConeOf(c.a);
        Cone b = lines::ConeOf(c.b);
        EXPECT_EQ(lines::ConesApart(a, b, c.sine), c.apart) << c.name;
        EXPECT_EQ(lines::ConesApart(b, a, c.sine), c.apart) << c.name;
    }
}

}  // namespace
