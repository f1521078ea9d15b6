#include "app/pointer_grab.h"

#include <cmath>

#include "geometry/circle.h"
#include "scene/border_lines.h"
#include "scene/edge.h"
#include "scene/node_list.h"
#include "scene/polygon.h"
#include "scene/world.h"

namespace {

// Whether (x, y) is within reach of the segment from a to b; false for an
// end point that is not a number.
bool NearSegment(const Vec2& a, const Vec2& b, double x, double y, double reach) {
    // Most edges are far off: their box, widened by reach, leaves the
    // point out (and so does a NaN, which no comparison holds for).
    if (!(x >= (a.x < b.x ? a.x : b.x) - reach && x <= (a.x < b.x ? b.x : a.x) + reach &&
          y >= (a.y < b.y ? a.y : b.y) - reach && y <= (a.y < b.y ? b.y : a.y) + reach)) {
        return false;
    }
    double dx = b.x - a.x;
    double dy = b.y - a.y;
    double px = x - a.x;
    double py = y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? (px * dx + py * dy) / lengthSquared : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    double ex = px - t * dx;
    double ey = py - t * dy;
    return ex * ex + ey * ey <= reach * reach;
}

// Whether the ray from (x, y) to the right crosses the segment from a to b,
// counted once for a vertex on it (the half-open rule on y).
bool CrossesRightward(const Vec2& a, const Vec2& b, double x, double y) {
    if ((a.y > y) == (b.y > y)) {
        return false;
    }
    double crossing = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    return x < crossing;
}

}  // namespace

bool PolygonUnder(class Polygon& polygon, double x, double y) {
    bool inside = false;
    bool near = false;
    Visit<Edge>(polygon.edges, [&](Edge* edge) {
        if (CrossesRightward(edge->start, edge->end, x, y)) {
            inside = !inside;
        }
        near = near || NearSegment(edge->start, edge->end, x, y, GrabReach);
    });
    return inside || near;
}

int PlaceUnder(World& world, double x, double y) {
    int place = 0;
    int under = 0;
    Visit<class Polygon>(world.polygons, [&](class Polygon* polygon) {
        ++place;
        if (PolygonUnder(*polygon, x, y)) {
            under = place;
        }
    });
    return under;
}

namespace {

// Polygon place (1 to 8) of the World; null when it has none there.
class Polygon* AtPlace(World& world, int place) {
    class Polygon* found = nullptr;
    int i = 0;
    Visit<class Polygon>(world.polygons, [&](class Polygon* polygon) {
        if (++i == place) {
            found = polygon;
        }
    });
    return found;
}

// One axis of the held polygon's step: wanted, the whole step the pointer
// asks for from at (where the frame's motion left the circle's centre), cut
// so that the circle stops where it meets the axis's border line low or
// high, and the bounce, which turns back every frame a circle reaching a
// line, leaves it alone once let go. A centre that was past a line already
// at before (where it was as the frame began) moves only inward on the
// axis, never jumping. A circle wider than the gap between the two lines
// has no place short of both: it is not held back. reaches(centre, line)
// is the bounce's own test, whose rounding decides the last pixel.
template <typename Reaches>
double AxisStep(double at, double before, double wanted, double radius, double low, double high,
                Reaches reaches) {
    const double least = low + radius;  // the centres short of both lines
    const double most = high - radius;
    if (!(least <= most)) {
        return wanted;
    }
    const bool pastLow = before < least;
    const bool pastHigh = before > most;
    double step = wanted;
    if (at + step < (pastLow ? before : least)) {
        step = std::ceil((pastLow ? before : least) - at);
    }
    if (at + step > (pastHigh ? before : most)) {
        step = std::floor((pastHigh ? before : most) - at);
    }
    for (int pixel = 0; pixel < 2; ++pixel) {
        bool lowReached = !pastLow && reaches(at + step, low);
        bool highReached = !pastHigh && reaches(at + step, high);
        if (!lowReached && !highReached) {
            return step;
        }
        step += lowReached ? 1 : -1;
    }
    // Only centres far off the page round so coarsely: it stays put.
    return std::round(before - at);
}

}  // namespace

void PointerGrab::BeforeUpdate(World& world, const PagePointer& pointer) {
    pointer_ = Vec2(pointer.x, pointer.y);
    if (pointer.pressed) {
        place_ = PlaceUnder(world, pointer.x, pointer.y);
        if (class Polygon* polygon = AtPlace(world, place_)) {
            pressedAt_ = pointer_;
            centreAt_ = *polygon->boundingCircle->centre;
        }
    }
    if (!pointer.held) {
        place_ = 0;
    }
    if (class Polygon* polygon = place_ != 0 ? AtPlace(world, place_) : nullptr) {
        before_ = *polygon->boundingCircle->centre;
    }
}

void PointerGrab::AfterUpdate(World& world) {
    // Found again each frame (eight at most): a World made anew while the
    // button is held leaves nothing dangling.
    class Polygon* polygon = place_ != 0 ? AtPlace(world, place_) : nullptr;
    if (polygon == nullptr) {
        place_ = 0;
        return;
    }
    const Vec2& centre = *polygon->boundingCircle->centre;
    // Whole pixels: the centre is off the noted one only by whole steps
    // (velocities and pointer moves are whole), up to the rounding of the
    // additions that moved it.
    Vec2 step(std::round(centreAt_.x + (pointer_.x - pressedAt_.x) - centre.x),
              std::round(centreAt_.y + (pointer_.y - pressedAt_.y) - centre.y));
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) {
        return;
    }
    const double r = polygon->boundingCircle->radius;
    step.x = AxisStep(centre.x, before_.x, step.x, r, LeftLine, RightLine,
                      [r](double x, double line) { return ReachesLineX(Vec2(x, 0), r, line); });
    step.y = AxisStep(centre.y, before_.y, step.y, r, TopLine, BottomLine,
                      [r](double y, double line) { return ReachesLineY(Vec2(0, y), r, line); });
    if (step.x == 0 && step.y == 0) {
        return;
    }
    world.Shift(place_, step);
}
