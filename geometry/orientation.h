// The orientation of three points, the one arithmetic behind SegmentsCross.
// Every test whose sign must agree with SegmentsCross computes it here, so
// that all of them round alike: half the cross product of (b - a) and
// (c - a), positive when a, b, c turn clockwise on the screen (y grows
// downward), in plain double arithmetic in the order written.
#pragma once

#include "geometry/vec2.h"

inline double Orientation(double ax, double ay, double bx, double by, double cx, double cy) {
    return ((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) * 0.5;
}

inline double Orientation(const Vec2& a, const Vec2& b, const Vec2& c) {
    return Orientation(a.x, a.y, b.x, b.y, c.x, c.y);
}
