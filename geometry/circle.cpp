/*
 * Builds circles from equation coefficients or from two or three points, each circle owning a heap
 * centre, and tests pairs for overlap.
 */
#include "geometry/circle.h"

#include <cmath>

#include "geometry/heap.h"
#include "geometry/linear_solver.h"

Circle::Circle(double d, double e, double f) : centre(nullptr), radius(0), colour(0) {
    double cx = d * (-0.5);
    double cy = e * (-0.5);
    // The squared radius: D = -2, E = -4, F = -4 give centre (1, 2) and 1 + 4 + 4 = 9, radius 3. A
    // negative value makes the radius NaN.
    double squared = (cx * cx + cy * cy) + (-f);
    centre = HeapNew<Vec2>(cx, cy);
    radius = std::sqrt(squared);
}

Circle::Circle(const Vec2& c, double r) : centre(HeapNew<Vec2>(c)), radius(r), colour(0) {}

Circle::~Circle() {
    delete centre;
}

bool Circle::Overlaps(const Circle& other) const {
    double s = radius + other.radius;
    double d = centre->Distance(*other.centre);
    // Negated so that a NaN radius or distance counts as overlapping, which d < s would not.
    return !(d >= s);
}

Circle* TwoPointCircle(const Vec2& p, const Vec2& q) {
    Vec2* middle = p.Midpoint(q);
    Circle* circle = HeapNew<Circle>(*middle, p.Distance(q) * 0.5);
    // The circle copied the midpoint, so this one is freed here.
    delete middle;
    return circle;
}

Circle* ThreePointCircle(const Vec2& p, const Vec2& q, const Vec2& r) {
    double m[3][4];
    const Vec2* points[3] = {&p, &q, &r};
    for (int i = 0; i < 3; ++i) {
        double x = points[i]->x;
        double y = points[i]->y;
        m[i][0] = x;
        m[i][1] = y;
        m[i][2] = 1.0;
        m[i][3] = -(x * x + y * y);
    }
    double def[3];
    SolveLinear3(m, def);
    return HeapNew<Circle>(def[0], def[1], def[2]);
}
