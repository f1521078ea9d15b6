/*
 * Carries out a frame in passes over one vector of polygons: ordered pairs are tested and, on a
 * hit, reversed and moved; then each polygon takes its regular step; then the edges catch up. A
 * step reaches the circle's centre at once but waits in a pending list for the edges, and the
 * outline image and collision cache are told of it. During an update the edges can therefore lag
 * behind the circle, so code that reads them must settle that polygon first. Drawing relies on
 * edges that are already settled.
 */
#include "accel/acceleration.h"

#include "geometry/heap.h"
#include "scene/collision_test.h"
#include "scene/edge.h"
#include "scene/node_list.h"
#include "scene/outline_arena.h"
#include "scene/polygon.h"
#include "scene/scene_observer.h"
#include "scene/world.h"

namespace {

std::vector<Polygon*> Listed(NodeList& polygons) {
    std::vector<Polygon*> listed;
    Visit<Polygon>(polygons, [&](Polygon* polygon) { listed.push_back(polygon); });
    return listed;
}

}  // namespace

void Accelerate(World& world, bool on) {
    if (!on || world.polygons.count == 0) {
        return;
    }
    // Built before the old layer is deleted, so an exception during construction leaves the World
    // with the layer it had.
    Acceleration* layer = HeapNew<Acceleration>(world.polygons);
    delete world.acceleration;
    world.acceleration = layer;
}

Acceleration::Acceleration(NodeList& polygons)
    : collisions_(Listed(polygons)), readsEdges_(collisions_.ReadsEdges()) {
    // Walks the same list as collisions_ did, so index i means the same polygon in both.
    for (Polygon* polygon : Listed(polygons)) {
        tracked_.push_back(Tracked{polygon, {}, {}, {}, *polygon->velocity, false});
    }
}

void Acceleration::Update(SceneObserver* observer) {
    observer_ = observer;
    if (observer_ != nullptr) {
        for (Tracked& tracked : tracked_) {
            tracked.before = *tracked.polygon->velocity;
            tracked.touched = false;
        }
    }
    // The ordered pairs in the order the World's two lists give them.
    for (size_t i = 0; i < tracked_.size(); ++i) {
        // Three polygons give (0,1), (0,2), (1,0), (1,2), (2,0), (2,1). Each pair is asked twice,
        // and the second answer may differ because a hit moves both polygons at once.
        for (size_t j = 0; j < tracked_.size(); ++j) {
            if (j != i) {
                Collide(i, j);
            }
        }
    }
    // Told before the regular moves, so the velocity reported does not include their bounces. A
    // polygon hit twice may report the velocity it began with.
    if (observer_ != nullptr) {
        for (size_t i = 0; i < tracked_.size(); ++i) {
            const Tracked& tracked = tracked_[i];
            if (tracked.touched) {
                observer_->VelocityAfterCollisions(static_cast<int>(i) + 1, tracked.before,
                                                   *tracked.polygon->velocity);
            }
        }
    }
    // This step comes on top of those taken in collisions: a polygon hit once moves twice in this
    // frame.
    for (size_t i = 0; i < tracked_.size(); ++i) {
        Move(i);
    }
    for (size_t i = 0; i < tracked_.size(); ++i) {
        Settle(i);
    }
    observer_ = nullptr;
}

// Moves polygon i without reading or changing its velocity, and settles at once because no later
// pass would do it. An index past the end is ignored.
void Acceleration::Shift(size_t i, const Vec2& step) {
    if (i >= tracked_.size()) {
        return;
    }
    Tracked& tracked = tracked_[i];
    if (tracked.pending.Full()) {
        Settle(i);
    }
    tracked.pending.Add(step);
    tracked.polygon->boundingCircle->centre->Add(step);
    tracked.outline.NoteStep(step);
    collisions_.NoteMove(i);
    Settle(i);
}

void Acceleration::Collide(size_t i, size_t j) {
    if (readsEdges_) {
        // Earlier pairs may have left steps pending. Only i and j are settled, since the test
        // concerns no other polygon.
        for (size_t k : {i, j}) {
            if (tracked_[k].pending.Count() != 0) {
                Settle(k);
            }
        }
    }
    if (!collisions_.Collides(i, j)) {
        return;
    }
    Polygon& p = *tracked_[i].polygon;
    Polygon& q = *tracked_[j].polygon;
    if (observer_ != nullptr) {
        // The edges hold their end points here under the edge test (settled
        // above); the circle test's finding reads only the circles.
        TellCollision(*observer_, p, q, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
        tracked_[i].touched = true;
        tracked_[j].touched = true;
    }
    // Both velocities turn before either polygon moves: (3, -2) becomes (-3, 2), and that is the
    // step Move starts from.
    p.velocity->x = -p.velocity->x;
    p.velocity->y = -p.velocity->y;
    q.velocity->x = -q.velocity->x;
    q.velocity->y = -q.velocity->y;
    Move(i);
    Move(j);
}

void Acceleration::Move(size_t i) {
    // Polygon::Move, with the edges' step held back.
    Tracked& tracked = tracked_[i];
    Polygon& polygon = *tracked.polygon;
    if (observer_ == nullptr) {
        polygon.Bounce();
    } else {
        const Vec2 before = *polygon.velocity;
        polygon.Bounce();
        if (polygon.velocity->x != before.x) {
            observer_->Reversed(static_cast<int>(i) + 1, 'x');
        }
        if (polygon.velocity->y != before.y) {
            observer_->Reversed(static_cast<int>(i) + 1, 'y');
        }
    }
    // Read after Bounce, which may have changed the velocity; the edges, centre and outline must
    // all get this same step.
    const Vec2 step = *polygon.velocity;
    // Makes room before adding, so that no step is lost when many collisions fill the list.
    if (tracked.pending.Full()) {
        Settle(i);
    }
    tracked.pending.Add(step);
    polygon.boundingCircle->centre->Add(step);
    tracked.outline.NoteStep(step);
    collisions_.NoteMove(i);
}

void Acceleration::Settle(size_t i) {
    Tracked& tracked = tracked_[i];
    OutlineArena* outline = tracked.polygon->outline;
    if (tracked.pending.Count() != 0 && outline != nullptr) {
        // Every edge takes the same steps, whatever the order of the
        // edges: they are taken straight through the outline's storage.
        Edge* first = outline->edges();
        tracked.pending.ApplyTo(first, first + outline->edgeCount());
    }
    // Cleared even without an outline, or the list of such a polygon would stay full.
    tracked.pending.Clear();
}

void Acceleration::Draw(unsigned char* buffer) {
    // Outline then circle, polygon by polygon: where shapes overlap, the later one is drawn last.
    for (Tracked& tracked : tracked_) {
        DrawEdges(tracked, buffer);
        const Circle& circle = *tracked.polygon->boundingCircle;
        tracked.circle.Draw(circle.centre->x, circle.centre->y, circle.radius, circle.colour,
                            buffer);
    }
}

void Acceleration::DrawEdges(Tracked& tracked, unsigned char* buffer) {
    // The pixels come from the image while it holds, and make a new one
    // when it does not.
    OutlineImage& image = tracked.outline;
    if (image.Holds()) {
        image.Stamp(buffer);
    } else if (image.WorthMaking()) {
        // Begin, one Take for each edge, then Finish: the image is complete only after all three.
        image.Begin();
        Visit<Edge>(tracked.polygon->edges, [&](Edge* edge) { image.Take(*edge, buffer); });
        image.Finish(buffer);
    } else {
        tracked.polygon->DrawEdges(buffer);
    }
}
