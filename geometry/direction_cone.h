// Directions of lines, a direction and its opposite alike: arcs of line
// angles, the cones of direction vectors that hold them, and whether two
// such sets are clear of each other. What the tests answer holds through
// their own rounding: a cone holds every direction of its arc, and "clear"
// means clear by an angle whose sine is above the margin asked; a case too
// close to tell is never called clear. The cone of an arc of nearly a half
// turn or more holds every direction and is clear of nothing.
#pragma once

#include <cmath>
#include <cstddef>

#include "geometry/vec2.h"

namespace lines {

constexpr double Pi = 3.14159265358979323846;
// A direction counts as clear of another only when the sine of the angle
// between them exceeds this (less a bound on the rounding of the cross
// product that measures it). Far above the orientation test's own
// rounding, about 6e-16 of the same sine.
constexpr double SineMargin = 1e-12;
constexpr double CrossRounding = 4.5e-16;

// An arc of line angles: from low, counter-clockwise, width.
struct Arc {
    double low;
    double width;
};

// Directions taken as lines: every one lies in the arc from low
// counter-clockwise to high, which is less than a half turn, or in its
// opposite.
struct Cone {
    double lowX;
    double lowY;
    double highX;
    double highY;
    bool any;  // no arc narrower than a half turn holds them
};

// The angle of the line from start to end, in [0, pi).
inline double LineAngle(const Vec2& start, const Vec2& end) {
    double angle = std::atan2(end.y - start.y, end.x - start.x);
    if (angle < 0) {
        angle += Pi;
    }
    return angle >= Pi ? angle - Pi : angle;
}

// A line angle taken into [0, pi).
inline double Wrap(double angle) {
    angle = std::fmod(angle, Pi);
    return angle < 0 ? angle + Pi : angle;
}

// The narrowest arc holding every angle, each in [0, pi) (sorted in place;
// count above 0).
Arc ArcOf(double* angles, size_t count);
// The narrowest arc holding both.
Arc Join(const Arc& a, const Arc& b);
// The cone of the arc's directions, widened so that it holds them whatever
// the rounding of the arc's angles and of the cone's ends, even kept in
// single precision.
Cone ConeOf(const Arc& arc);

inline double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

// Whether the cross product of a and b is certainly above margin, or
// certainly below -margin, given as a sine: +1, -1, or 0 when too close
// to tell.
inline int Side(double ax, double ay, double bx, double by, double sine) {
    double cross = Cross(ax, ay, bx, by);
    double scale = (std::fabs(ax) + std::fabs(ay)) * (std::fabs(bx) + std::fabs(by));
    double margin = scale * (sine + CrossRounding);
    return cross > margin ? 1 : (cross < -margin ? -1 : 0);
}

// Whether the line direction v lies clear of the arc from a to b (counter-
// clockwise, under a half turn) and of its opposite, by an angle whose sine
// is above `sine`: v then sits strictly between the arc's end and the
// opposite of its start, on both sides.
inline bool ClearOfArc(double ax, double ay, double bx, double by, double vx, double vy,
                       double sine = SineMargin) {
    int fromA = Side(ax, ay, vx, vy, sine);
    int toB = Side(vx, vy, bx, by, sine);
    return fromA != 0 && toB != 0 && fromA != toB;
}

// Whether two arcs (each from its low end counter-clockwise to its high
// end, under a half turn), taken as lines, lie clear of each other: both
// ends of each clear of the other, by ClearOfArc. Of the eight cross
// products that takes, four are the others negated (exactly so, margins
// and all), so four are computed: with P = Side(aLow, bLow), Q = Side(bLow,
// aHigh), R = Side(aLow, bHigh) and T = Side(bHigh, aHigh), all four tests
// hold when P is not 0, R = P and Q = T = -P.
inline bool ArcsClear(double aLowX, double aLowY, double aHighX, double aHighY, double bLowX,
                      double bLowY, double bHighX, double bHighY, double sine) {
    int p = Side(aLowX, aLowY, bLowX, bLowY, sine);
    return p != 0 && Side(bLowX, bLowY, aHighX, aHighY, sine) == -p &&
           Side(aLowX, aLowY, bHighX, bHighY, sine) == p &&
           Side(bHighX, bHighY, aHighX, aHighY, sine) == -p;
}

// Whether the two cones, taken as lines, are clear of each other by an
// angle whose sine is above `sine`.
inline bool ConesApart(const Cone& a, const Cone& b, double sine) {
    if (a.any || b.any) {
        return false;
    }
    return ArcsClear(a.lowX, a.lowY, a.highX, a.highY, b.lowX, b.lowY, b.highX, b.highY, sine);
}

}  // namespace lines
