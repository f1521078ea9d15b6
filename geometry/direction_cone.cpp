#include "geometry/direction_cone.h"

#include <algorithm>

namespace lines {

namespace {

// A cone is widened by this angle on both sides, so that it holds every
// direction of its arc whatever the rounding of atan2, cos and sin, and of
// keeping its ends in single precision (about 6e-8).
constexpr double ConeWidening = 1e-6;

}  // namespace

Arc ArcOf(double* angles, size_t count) {
    std::sort(angles, angles + count);
    double widestGap = angles[0] + Pi - angles[count - 1];
    size_t after = 0;
    for (size_t i = 1; i < count; ++i) {
        if (angles[i] - angles[i - 1] > widestGap) {
            widestGap = angles[i] - angles[i - 1];
            after = i;
        }
    }
    return Arc{angles[after], Pi - widestGap};
}

// It starts where one of the two starts.
Arc Join(const Arc& a, const Arc& b) {
    double fromA = std::max(a.width, Wrap(b.low - a.low) + b.width);
    double fromB = std::max(b.width, Wrap(a.low - b.low) + a.width);
    return fromA <= fromB ? Arc{a.low, fromA} : Arc{b.low, fromB};
}

Cone ConeOf(const Arc& arc) {
    double low = arc.low - ConeWidening;
    double high = arc.low + arc.width + ConeWidening;
    if (!(high - low < Pi * 0.999)) {
        return Cone{0, 0, 0, 0, true};
    }
    return Cone{std::cos(low), std::sin(low), std::cos(high), std::sin(high), false};
}

}  // namespace lines
