/*
 * Lengths and the vertex angle both go through Dot; midpoints are allocated through HeapNew.
 */
#include "geometry/vec2.h"

#include <cmath>

#include "geometry/heap.h"

double Vec2::Length() const {
    return std::sqrt(Dot(*this));
}

double Vec2::Distance(const Vec2& other) const {
    double dx = x - other.x;
    double dy = y - other.y;
    return std::sqrt(dx * dx + dy * dy);
}

Vec2* Vec2::Midpoint(const Vec2& other) const {
    return HeapNew<Vec2>((x + other.x) * 0.5, (y + other.y) * 0.5);
}

double AngleAt(Vec2& a, Vec2& apex, Vec2& b) {
    a.Subtract(apex);
    b.Subtract(apex);
    double d = a.Dot(b);
    double la = a.Length();
    double lb = b.Length();
    // Offsets (3, 0) and (0, 4) give 0 / 12 and so pi/2; a zero length gives 0 / 0, hence NaN.
    double r = d / (lb * la);
    double angle = std::acos(r);
    a.Add(apex);
    b.Add(apex);
    return angle;
}
