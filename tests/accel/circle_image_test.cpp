// Circle images against drawing the circle again: every frame of a path,
// stamped or drawn, gives exactly the pixels RasterCircle gives, also for
// circles fitted through whole-pixel points (rows a rounding away from a
// whole number) moving across every power of two, leaving the screen and
// coming back, and moving by amounts that are not whole or not exact.
// Each processor path is held to its own RasterCircle, which the raster
// tests hold to the column scan.
#include "accel/circle_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display/drawing_target.h"
#include "display/raster.h"
#include "tests/support/each_cpu_path.h"

namespace {

struct Step {
    double x;
    double y;
    double radius;
};

using Path = std::vector<Step>;

// The circle through three whole-pixel points, computed in doubles as a
// bounding circle is: its rows at the points' columns lie within a few
// ulps of the points' rows.
Step ThroughPoints(double ax, double ay, double bx, double by, double cx, double cy) {
    double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    double a2 = ax * ax + ay * ay;
    double b2 = bx * bx + by * by;
    double c2 = cx * cx + cy * cy;
    double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    return {ux, uy, std::sqrt((ax - ux) * (ax - ux) + (ay - uy) * (ay - uy))};
}

// Moves start by (dx, dy) a frame, count times.
Path Moving(Step start, double dx, double dy, int count) {
    Path path;
    for (int i = 0; i < count; ++i) {
        path.push_back({start.x + i * dx, start.y + i * dy, start.radius});
    }
    return path;
}

// Whole-pixel moves from where the circle is to each border of the
// screen in turn and back: its rows and columns cross the powers of two
// both ways, from an image made above them and from one made below.
Path Swept(Step circle) {
    Path path = {circle};
    const double reach = circle.radius + 2;
    // count moves by (dx, dy), each from the last centre, as the scene
    // moves its circles.
    auto go = [&](double dx, double dy, double count) {
        for (double i = 0; i < count; ++i) {
            Step at = path.back();
            path.push_back({at.x + dx, at.y + dy, at.radius});
        }
    };
    const double up = std::floor(circle.y - reach);
    const double down = std::floor(ScreenHeight - reach - circle.y);
    const double leftwards = std::floor(circle.x - reach);
    const double rightwards = std::floor(ScreenWidth - reach - circle.x);
    go(0, -1, up);
    go(0, 1, up + down);
    go(0, -1, down);
    go(-1, 0, leftwards);
    go(1, 0, leftwards + rightwards);
    go(-1, 0, rightwards);
    return path;
}

// Random whole moves of up to 3 pixels, turned back at the borders, as
// the scene's circles move; sometimes past the borders.
Path Wandering(Step start, std::mt19937& random, int count) {
    Path path;
    Step at = start;
    std::uniform_int_distribution<int> step(-3, 3);
    for (int i = 0; i < count; ++i) {
        path.push_back(at);
        at.x += step(random);
        at.y += step(random);
    }
    return path;
}

class CircleImageTest : public ::testing::Test {
  protected:
    void SetUp() override { savedPitch = lockedPitch; }
    void TearDown() override { lockedPitch = savedPitch; }

    // Draws the path through one image and, again, by RasterCircle, into
    // pages of exactly the screen's rows at this pitch, and compares them
    // every frame.
    void ExpectSameAsDrawing(CircleImage& image, const Path& path, int32_t pitch,
                             const std::string& name) {
        lockedPitch = pitch;
        std::vector<unsigned char> stamped(static_cast<size_t>(pitch) * ScreenHeight);
        std::vector<unsigned char> drawn(stamped.size());
        for (size_t i = 0; i < path.size(); ++i) {
            const Step& s = path[i];
            image.Draw(s.x, s.y, s.radius, 7, stamped.data());
            RasterCircle(s.x, s.y, s.radius, 7, drawn.data());
            if (stamped != drawn) {
                ADD_FAILURE() << name << ": frame " << i << " differs, circle (" << s.x << ", "
                              << s.y << ") radius " << s.radius;
                return;
            }
            // The same pixels in both: drawing them in 0 blanks both pages.
            RasterCircle(s.x, s.y, s.radius, 0, stamped.data());
            RasterCircle(s.x, s.y, s.radius, 0, drawn.data());
        }
    }

    int32_t savedPitch = 0;
};

TEST_F(CircleImageTest, CirclesThroughWholePixelPointsSweptAcrossThePowersOfTwo) {
    struct Case {
        const char* name;
        Step circle;
    };
    const Case cases[] = {
        {"three points", ThroughPoints(60, 100, 110, 60, 140, 130)},
        {"three points, small", ThroughPoints(300, 200, 307, 195, 310, 204)},
        {"three points, wide", ThroughPoints(100, 200, 200, 150, 190, 290)},
        {"two points, half-pixel centre", {100.5, 77.5, std::sqrt(13.0 * 13 + 9 * 9) / 2}},
        {"leftmost point whole", ThroughPoints(300, 200, 340, 170, 341, 229)},
        // 300.1 + 79.9 is 380 + 2^-45, rounded onto 380; 2^-45 further
        // out it is not. Which columns lie left of the sum changes where
        // the spacing of doubles does.
        {"right bound just above whole, rounded onto it", {300.1, 200, 79.9}},
        {"right bound just above whole, not onto it", {300.1, 200, 79.90000000000002}},
        {"rows near whole below the middle", ThroughPoints(300, 340, 350, 300, 380, 390)},
        {"whole centre, whole radius", {200, 200, 30}},
        {"whole centre, fractional radius", {200, 200, 30.25}},
    };
    ForEachCpuPath([&](CpuPath) {
        for (const Case& c : cases) {
            CircleImage image;
            ExpectSameAsDrawing(image, Swept(c.circle), ScreenWidth, c.name);
        }
    });
}

TEST_F(CircleImageTest, RandomCirclesWanderingWithWholeMoves) {
    ForEachCpuPath([&](CpuPath) {
        std::mt19937 random(20261225);
        std::uniform_real_distribution<double> x(-40, ScreenWidth + 40);
        std::uniform_real_distribution<double> y(-40, ScreenHeight + 40);
        std::uniform_real_distribution<double> radius(0.5, 70);
        std::uniform_int_distribution<int> whole(0, 3);
        for (int k = 0; k < 150; ++k) {
            Step start = {x(random), y(random), radius(random)};
            if (whole(random) == 0) {
                start = {std::floor(start.x), std::floor(start.y), std::floor(start.radius)};
            } else if (whole(random) == 0) {
                int ax = static_cast<int>(start.x);
                int ay = static_cast<int>(start.y);
                start = ThroughPoints(ax, ay, ax + whole(random) * 9 + 5, ay - 20,
                                      ax + whole(random) * 7 - 30, ay + 25);
            }
            CircleImage image;
            ExpectSameAsDrawing(image, Wandering(start, random, 120), ScreenWidth,
                                "random circle " + std::to_string(k));
        }
    });
}

TEST_F(CircleImageTest, MovesThatAreNotWholeOrNotExactAndChangesOfCircle) {
    const Step circle = ThroughPoints(200, 200, 240, 180, 230, 260);
    struct Case {
        const char* name;
        Path path;
    };
    Path changing = Moving(circle, 1, 2, 20);
    for (const Step& s : Moving({circle.x + 20, circle.y + 40, circle.radius + 0.5}, -2, 1, 20)) {
        changing.push_back(s);
    }
    const Case cases[] = {
        {"half pixels", Moving(circle, 0.5, -0.5, 60)},
        {"tenths, never exact", Moving(circle, 0.1, 0.3, 60)},
        {"whole moves from a far, inexact centre", Moving({100 + 0x1p-30, 100, 20}, 1, 1, 60)},
        {"radius changes on the way", changing},
        {"into the left border and out", Moving({80.25, 240.75, 50}, -3, 0, 60)},
        {"past the bottom and back", Moving({320.5, 470.5, 20}, 0, 1, 30)},
    };
    ForEachCpuPath([&](CpuPath) {
        for (const Case& c : cases) {
            CircleImage image;
            ExpectSameAsDrawing(image, c.path, ScreenWidth, c.name);
        }
    });
}

TEST_F(CircleImageTest, AnImageFollowsThePitchOfTheTarget) {
    const Step circle = ThroughPoints(60, 100, 110, 60, 140, 130);
    ForEachCpuPath([&](CpuPath) {
        CircleImage image;
        ExpectSameAsDrawing(image, Moving(circle, 1, 1, 30), ScreenWidth, "pitch 640");
        ExpectSameAsDrawing(image, Moving({circle.x + 30, circle.y + 30, circle.radius}, 1, 1, 30),
                            700, "pitch 700");
        ExpectSameAsDrawing(image, Moving({circle.x + 60, circle.y + 60, circle.radius}, 1, 1, 30),
                            ScreenWidth, "pitch 640 again");
    });
}

}  // namespace
