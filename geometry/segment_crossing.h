// Orientation of three points and the proper crossing of two segments.
// Only the edge-crossing program links this.
#pragma once

#include "geometry/vec2.h"

// Half the cross product of (b - a) and (c - a), as Orientation computes it;
// positive when a, b, c turn clockwise on the screen (y grows downward).
double SignedArea(const Vec2& a, const Vec2& b, const Vec2& c);
bool AreaIsPositive(const Vec2& a, const Vec2& b, const Vec2& c);
bool AreaIsZero(const Vec2& a, const Vec2& b, const Vec2& c);

// True when segment a1-a2 and segment b1-b2 cross properly: each has its end
// points strictly on opposite sides of the other's line. Touching, an end
// point on the other's line and collinear overlap never count.
bool SegmentsCross(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2);
