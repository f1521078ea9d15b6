// Acceleration: the faster ways of the World's frame, kept beside the
// plain polygons, which know nothing of it. It runs World::Update,
// World::Shift and World::Draw over the same polygons with exactly the
// results of the plain way (every velocity, end point, centre and pixel),
// keeping between frames what makes them cheaper: the collision test's
// indices and answers, and each polygon's outline and circle pixels for
// stamping where the polygon has moved. Within Update it holds back the
// steps of each polygon's edges and applies them all in one walk over the
// outline's storage before Update returns, so that the edges hold their
// current end points whenever anything else can see them.
//
// It assumes that only it moves the polygons from its making on, and that
// the list of polygons does not change. Accelerate builds it over a World
// and gives it to the World, which owns it from then on.
#pragma once

#include <cstddef>
#include <vector>

#include "accel/acceleration_switch.h"
#include "accel/circle_image.h"
#include "accel/collision_cache.h"
#include "accel/outline_image.h"
#include "accel/pending_moves.h"
#include "geometry/vec2.h"
#include "scene/scene_acceleration.h"

class NodeList;
class Polygon;
class SceneObserver;
class World;

// With on, builds the layer over world's polygons and gives it to the
// World, in place of any it had; with on false, or for a World that holds
// no polygon (it refused its files), leaves the World as it is. For a World
// just made, before it updates or anything moves its polygons.
void Accelerate(World& world, bool on = AccelerationEnabled());

class Acceleration final : public SceneAcceleration {
  public:
    // For the polygons of the list, in its order.
    explicit Acceleration(NodeList& polygons);
    Acceleration(const Acceleration&) = delete;
    Acceleration& operator=(const Acceleration&) = delete;

    void Update(SceneObserver* observer) override;
    void Shift(size_t i, const Vec2& step) override;
    void Draw(unsigned char* buffer) override;

  private:
    struct Tracked {
        Polygon* polygon;
        PendingMoves pending;
        OutlineImage outline;
        CircleImage circle;
        // While an observed Update runs: the velocity it began with, and
        // whether a collision has reversed it.
        Vec2 before;
        bool touched;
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
