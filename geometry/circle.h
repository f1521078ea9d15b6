// Circle: the bounding circle a polygon carries. It owns its centre.
#pragma once

#include <cstdint>

#include "geometry/vec2.h"

class Circle {
  public:
    Vec2* centre;
    double radius;
    int32_t colour;

    // The circle x^2 + y^2 + D x + E y + F = 0.
    Circle(double d, double e, double f);
    // A circle with a copy of the given centre.
    Circle(const Vec2& centre, double radius);
    ~Circle();
    Circle(const Circle&) = delete;
    Circle& operator=(const Circle&) = delete;

    // True unless the centres are at least the sum of the radii apart:
    // circles that just touch do not overlap.
    bool Overlaps(const Circle& other) const;
    // The outline, into the locked buffer (pitch: the drawing target's).
    // Defined with the raster primitives it draws with, so that the
    // geometry depends on nothing outside itself.
    void Draw(unsigned char* buffer) const;
};

// The circle on p and q as a diameter: centre their midpoint, radius half
// their distance. A new heap circle; the caller owns it.
Circle* TwoPointCircle(const Vec2& p, const Vec2& q);
// The circle through p, q and r, from the rows x, y, 1, -(x^2 + y^2) of
// the three in this order, solved with SolveLinear3. A new heap circle;
// the caller owns it.
Circle* ThreePointCircle(const Vec2& p, const Vec2& q, const Vec2& r);
