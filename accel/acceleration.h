// Acceleration: the faster ways of the World's frame, kept beside the
// plain polygons, which know nothing of it. It runs World::Update and
// World::Draw over the same polygons with exactly the results of the plain
// way (every velocity, end point, centre and pixel), keeping between
// frames what makes them cheaper: the collision test's indices and
// answers, and each polygon's outline and circle pixels for stamping
// where the polygon has moved. Within Update it holds back the steps of
// each polygon's edges and applies them all in one walk over the outline's
// storage before Update returns, so that the edges hold their current end
// points whenever anything else can see them.
//
// It assumes that only it moves the polygons from its making on, and that
// the list of polygons does not change.
#pragma once

#include <cstddef>
#include <vector>

#include "accel/circle_image.h"
#include "accel/collision_cache.h"
#include "accel/outline_image.h"
#include "accel/pending_moves.h"

class NodeList;
class Polygon;
class SceneObserver;
class Vec2;

class Acceleration {
  public:
    // For the polygons of the list, in its order.
    explicit Acceleration(NodeList& polygons);
    Acceleration(const Acceleration&) = delete;
    Acceleration& operator=(const Acceleration&) = delete;

    // The collision pass over the ordered pairs, then the motion pass,
    // each collision and reversal told to observer (when not null).
    void Update(SceneObserver* observer);
    // Polygon i moved by step with no bounce, settled before returning.
    void Shift(size_t i, const Vec2& step);
    // Every polygon's edges and then its bounding circle, first to last.
    void Draw(unsigned char* buffer);

  private:
    struct Tracked {
        Polygon* polygon;
        PendingMoves pending;
        OutlineImage outline;
        CircleImage circle;
    };

    // Polygon::Collide and Polygon::Move of polygon i, each move told to
    // what is kept about it.
    void Collide(size_t i, size_t j);
    void Move(size_t i);
    // The held-back steps, applied to every edge of polygon i.
    void Settle(size_t i);
    void DrawEdges(Tracked& tracked, unsigned char* buffer);

    std::vector<Tracked> tracked_;
    CollisionCache collisions_;
    bool readsEdges_;
    SceneObserver* observer_ = nullptr;  // while Update runs
};
