// A polygon's motion, collision response and drawing, run every frame.
#include <cmath>

#include "display/drawing_target.h"
#include "geometry/heap.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/outline_arena.h"
#include "scene/outline_image.h"
#include "scene/polygon.h"

namespace {

// The border lines of the bounce, 5 pixels inside the 640 x 480 screen.
constexpr double TopLine = 5.0;
constexpr double BottomLine = 475.0;
constexpr double LeftLine = 5.0;
constexpr double RightLine = 635.0;

// Vec2::Distance from c to a point that shares one of its coordinates,
// without the square root where it changes nothing: sqrt(0 * 0 + d * d)
// is |d| exactly while d * d is a normal number.
double DistanceOnLine(const Vec2& c, const Vec2& point) {
    double dx = c.x - point.x;
    double dy = c.y - point.y;
    double d = dx == 0 ? std::fabs(dy) : (dy == 0 ? std::fabs(dx) : -1.0);
    if (d >= 0x1p-500 && d <= 0x1p500) {
        return d;
    }
    return c.Distance(point);
}

// take(edge) for each edge forEach gives, once the edge has taken the
// pending moves. One move a frame is the rule, so it has a loop of its own
// that keeps the step in registers.
template <class ForEach, class Take>
void TakingMoves(const PendingMoves& pending, ForEach forEach, Take take) {
    if (pending.Count() == 1) {
        const Vec2 step = pending.Step(0);
        forEach([&](Edge* edge) {
            edge->Translate(step);
            take(edge);
        });
    } else if (pending.Count() > 1) {
        const PendingMoves steps = pending;
        forEach([&](Edge* edge) {
            steps.ApplyTo(*edge);
            take(edge);
        });
    } else {
        forEach(take);
    }
}

}  // namespace

bool Polygon::Collide(Polygon& other) {
    if (&other == this || !PolygonsCollide(*this, other)) {
        return false;
    }
    velocity->x = -velocity->x;
    velocity->y = -velocity->y;
    other.velocity->x = -other.velocity->x;
    other.velocity->y = -other.velocity->y;
    Move();
    other.Move();
    return true;
}

void Polygon::Move() {
    Vec2& c = *boundingCircle->centre;
    double r = boundingCircle->radius;
    bool vertical = DistanceOnLine(c, Vec2(c.x, TopLine)) < r;
    vertical = (DistanceOnLine(c, Vec2(c.x, BottomLine)) < r) || vertical;
    bool horizontal = DistanceOnLine(c, Vec2(LeftLine, c.y)) < r;
    horizontal = (DistanceOnLine(c, Vec2(RightLine, c.y)) < r) || horizontal;
    if (horizontal) {
        velocity->x = velocity->x * -1.0;
    }
    if (vertical) {
        velocity->y = velocity->y * -1.0;
    }
    // A copy: no edge point is the velocity, and a later bounce must not
    // change a step already made.
    const Vec2 step = *velocity;
    if (pending.Full()) {
        Settle();
    }
    pending.Add(step);
    if (image != nullptr) {
        image->NoteStep(step);
    }
    c.Add(step);
    ++moveCount;
}

void Polygon::Settle() {
    // Every edge takes the same steps whatever the order, so they are
    // taken straight through the outline's storage.
    if (pending.Count() != 0 && outline != nullptr) {
        Edge* first = outline->edges();
        Edge* last = first + outline->edgeCount();
        auto eachStored = [&](auto body) {
            for (Edge* edge = first; edge != last; ++edge) {
                body(edge);
            }
        };
        TakingMoves(pending, eachStored, [](Edge*) {});
    }
    pending.Clear();
}

void Polygon::DrawEdges(unsigned char* buffer) {
    auto eachListed = [&](auto body) { Visit<Edge>(edges, body); };
    // The end points take the moves either way; the pixels come from the
    // image while it holds, and make a new one when it does not.
    if (image == nullptr) {
        image = HeapNew<OutlineImage>();
    }
    if (image->Holds()) {
        Settle();
        image->Stamp(buffer);
        return;
    }
    if (image->WorthMaking()) {
        image->Begin();
        TakingMoves(pending, eachListed, [&](Edge* edge) { image->Take(*edge, buffer); });
        image->Finish(buffer);
    } else {
        TakingMoves(pending, eachListed, [&](Edge* edge) { edge->Draw(buffer); });
    }
    pending.Clear();
}
