// The border lines a polygon bounces off, 5 pixels inside the 640 x 480
// screen, and the test Polygon::Bounce makes of them: a circle reaches a
// line when its centre is nearer the line than its radius. Shared with
// whoever must keep a circle short of them (the shell's pointer grab).
#pragma once

#include "geometry/vec2.h"

constexpr double TopLine = 5.0;
constexpr double BottomLine = 475.0;
constexpr double LeftLine = 5.0;
constexpr double RightLine = 635.0;

// Whether the circle at centre of radius reaches the vertical line x = line
// (the left or right one), as the bounce tests it.
inline bool ReachesLineX(const Vec2& centre, double radius, double line) {
    return centre.Distance(Vec2(line, centre.y)) < radius;
}

// Whether it reaches the horizontal line y = line (the top or bottom one).
inline bool ReachesLineY(const Vec2& centre, double radius, double line) {
    return centre.Distance(Vec2(centre.x, line)) < radius;
}
