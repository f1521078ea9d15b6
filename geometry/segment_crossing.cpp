#include "geometry/segment_crossing.h"

#include "geometry/orientation.h"

double SignedArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return Orientation(a, b, c);
}

bool AreaIsPositive(const Vec2& a, const Vec2& b, const Vec2& c) {
    return SignedArea(a, b, c) > 0;
}

bool AreaIsZero(const Vec2& a, const Vec2& b, const Vec2& c) {
    return SignedArea(a, b, c) == 0;
}

bool SegmentsCross(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2) {
    // The four triangles are computed once and serve both the collinear exit
    // and the two straddle tests; the exit order does not change the result.
    double ab1 = SignedArea(a1, a2, b1);
    double ab2 = SignedArea(a1, a2, b2);
    double ba1 = SignedArea(b1, b2, a1);
    double ba2 = SignedArea(b1, b2, a2);
    if (ab1 == 0 || ab2 == 0 || ba1 == 0 || ba2 == 0) {
        return false;
    }
    if ((ab1 > 0) == (ab2 > 0)) {
        return false;
    }
    if ((ba2 > 0) == (ba1 > 0)) {
        return false;
    }
    return true;
}
